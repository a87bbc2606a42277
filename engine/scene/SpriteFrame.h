// A piece of a texture to show as a sprite: its rectangle, whether the sheet stores it turned a
// quarter clockwise, and where the trimmed piece sits in the untrimmed picture.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole picture file, or a rectangle of it; null when the file cannot be loaded.
    static SpriteFrame* create(const std::string& fileName);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // `rect` is in texture pixels from the top left, with the width and height of the piece as it
    // is shown (a rotated piece covers rect.height x rect.width in the sheet). `offset` moves the
    // piece's centre from the centre of `originalSize`, y up.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
