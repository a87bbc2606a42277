// A picture on the stage: a texture, or a piece of one from a sprite frame. Its content size is the
// picture's (untrimmed) size.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite that draws nothing until it gets a texture.
    static Sprite* create();
    // From a picture file (PNG or JPEG); null, with one log line, when it cannot be loaded.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite-frame cache, or the picture file of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // A new picture file, shown whole; a missing one leaves the sprite empty (with one log line).
    void setTexture(const std::string& fileName);
    // Another texture under the same rectangle.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // The piece of the texture shown, in its pixels from the top left; sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    // By name, as createWithSpriteFrameName finds it; an unknown name leaves the sprite as it is.
    void setSpriteFrame(const std::string& name);
    // The frame shown now (made from the texture and rectangle when the sprite has none).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == _spriteFrame.get(); }

    // Mirrors the picture inside the node; unlike a negative scale it leaves the transform alone.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }

    // The picture keeps its size and stays centred in the new box.
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Sprite() = default;
    void updateQuad();

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;  // the piece's centre from the untrimmed centre, y up
    bool _flippedX = false;
    bool _flippedY = false;
    BlendMode _blendMode = BlendMode::Normal;
    Vertex _quad[4];  // positions and texture coordinates; colours are filled when drawn
};

}  // namespace engine
