// Draws nodes into a picture of its own (one design unit per pixel, origin bottom left), saves it
// as PNG or JPEG at once, and shows it through its sprite.
//
//     RenderTexture* target = RenderTexture::create(720, 500);
//     target->beginWithClear(0, 0, 0, 0);
//     target->drawNode(card);          // with the node's own transform
//     target->end();
//     target->saveToFile("image.jpg");
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Image.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Null when the size is not drawable or no off-screen renderer is installed.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    // Starts drawing; the picture is cleared to the colour (components 0..1) or kept as it is.
    void beginWithClear(float r, float g, float b, float a);
    void begin();
    // Draws the node and its children as visit does, from the node's own position in its parent.
    void drawNode(Node* node);
    // The renderer to draw with between begin and end (null outside).
    Renderer* getRenderer() const { return _drawing ? _renderer.get() : nullptr; }
    // Finishes drawing and takes the picture.
    void end();

    // The picture as of the last end().
    const Image& getImage() const { return _image; }
    // Writes the picture into the writable folder, as the name's extension asks (".png", ".jpg"),
    // before returning; JPEG (or isRGBA false) drops the alpha. False, with a log line, on failure.
    bool saveToFile(const std::string& fileName, bool isRGBA = true);
    bool saveToFile(const std::string& fileName, ImageFormat format, bool isRGBA = true);

    // Shows the picture; a child of this node at its lower left corner.
    Sprite* getSprite() const { return _sprite; }

protected:
    RenderTexture() = default;

    std::unique_ptr<Renderer> _renderer;
    Image _image;
    Sprite* _sprite = nullptr;
    bool _drawing = false;
};

}  // namespace engine
