// Render textures.
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// Pairs an off-screen renderer with a picture and a child sprite that shows it. A drawing pass
// opens with begin or beginWithClear, takes nodes through drawNode and closes with end, which
// moves the renderer's pixels into _image and updates the sprite's texture from it. saveToFile
// encodes _image, so it writes the last completed pass, not one still open.
RenderTexture* RenderTexture::create(int width, int height) {
    auto renderer = Renderer::createOffscreen(width, height);
    if (!renderer) {
        log("RenderTexture: no off-screen renderer for %d x %d", width, height);
        return nullptr;
    }
    auto* target = new RenderTexture();
    if (!target->init()) {
        delete target;
        return nullptr;
    }
    target->_renderer = std::move(renderer);
    target->_image = Image(width, height);
    target->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    target->_sprite = Sprite::createWithTexture(Texture2D::createWithImage(target->_image));
    target->_sprite->setAnchorPoint(Vec2::ZERO);
    target->addChild(target->_sprite);
    target->autorelease();
    return target;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    _renderer->setClearColor(Color4F(r, g, b, a).toColor4B());
    _renderer->beginFrame(getContentSize());
    _drawing = true;
}

void RenderTexture::begin() {
    // Without a clear colour the frame starts from what the target holds, so this pass adds to the
    // earlier ones.
    _renderer->setClearColor(std::nullopt);
    _renderer->beginFrame(getContentSize());
    _drawing = true;
}

void RenderTexture::drawNode(Node* node) {
    if (!_drawing || !node) return;
    // The visit starts at full opacity and white, so the node takes no fading or tint from its
    // parents.
    node->visit(_renderer.get(), AffineTransform::IDENTITY, 255, Color3B::WHITE);
}

void RenderTexture::end() {
    if (!_drawing) return;
    _drawing = false;
    _renderer->endFrame();
    // Reading must follow endFrame, because readPixels gives the last finished frame. When it
    // gives nothing, _image and the texture keep the earlier picture.
    if (auto image = _renderer->readPixels()) {
        _image = std::move(*image);
        _sprite->getTexture()->updateWithImage(_image);
    }
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) {
    const auto format = ImageCodec::formatForFileName(fileName);
    if (!format) {
        log("RenderTexture: %s is neither .png nor .jpg; not saved", fileName.c_str());
        return false;
    }
    return saveToFile(fileName, *format, isRGBA);
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool isRGBA) {
    ImageCodec* codec = ImageCodec::get();
    if (!codec) {
        log("RenderTexture: no picture codec installed; %s not saved", fileName.c_str());
        return false;
    }
    Image opaque;
    const Image* picture = &_image;
    // JPEG carries no alpha, so only PNG needs this step. It works on a copy to leave _image
    // transparent: a pixel (200, 10, 10, 0) is written as (200, 10, 10, 255).
    if (!isRGBA && format == ImageFormat::Png) {
        opaque = _image;
        for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
        picture = &opaque;
    }
    const auto bytes = codec->encode(*picture, format, 90);
    if (!bytes) return false;
    return FileUtils::getInstance().writeToWritablePath(fileName, *bytes);
}

}  // namespace engine
