// Sprite frames.
#include "engine/scene/SpriteFrame.h"

#include "engine/scene/TextureCache.h"

namespace engine {

// Builds sprite frames from a picture file or an existing texture. File names go through
// TextureCache, so frames cut from one picture share its texture. Every factory ends in the
// five-argument createWithTexture, which alone allocates and fills a frame.
SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    // The creating reference goes to the autorelease pool, so a caller that keeps the frame must
    // retain it.
    frame->autorelease();
    return frame;
}

}  // namespace engine
