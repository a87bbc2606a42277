// Sprites.
#include "engine/scene/Sprite.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Builds sprites from files, textures or frames and keeps a ready quad for drawing. The factories
// look up a texture or frame, give up with null if there is none, and hand the new sprite through
// autoreleased, which deletes it when its init failed. The setters change the texture, rectangle,
// offset, flips or content size and then call updateQuad, which turns that state into corner
// positions and texture coordinates. draw only adds the colour, so a change that skips updateQuad
// would show the old geometry.
Sprite* autoreleased(Sprite* sprite, bool ok) {
    if (ok) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return autoreleased(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    return autoreleased(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    return autoreleased(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // An unknown name comes back as a null frame, which createWithSpriteFrame turns into a null
    // sprite.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    _spriteFrame.reset();
    _texture = texture;
    _frameOffset = Vec2::ZERO;
    // Without a texture the rectangle is empty, so the content size becomes zero and draw returns
    // early.
    const Rect rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture.get()) return;
    // The old frame describes another texture; once it is dropped, getSpriteFrame builds one from
    // the current state.
    _spriteFrame.reset();
    _texture = texture;
    // The rectangle stays the same in pixels, but its texture coordinates depend on the size of
    // the new texture.
    updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // The rectangle is stored first because the setContentSize override already rebuilds the quad
    // from it.
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds a reference for the whole call, whatever the assignments below release.
    RefPtr<SpriteFrame> keep(frame);
    _spriteFrame = frame;
    _texture = frame->getTexture();
    _frameOffset = frame->getOffset();
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    setContentSize(frame->getOriginalSize());
    updateQuad();
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame) return _spriteFrame.get();
    // Each call makes another frame that the sprite does not keep, so isFrameDisplayed is false
    // for it.
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _frameOffset, _contentSize);
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuad();
}

void Sprite::updateQuad() {
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    // Centres the piece in the untrimmed box, then shifts it. A 60 x 40 piece in a 100 x 80 box
    // with offset (5, -10) starts at x = 20 + 5 = 25 and y = 20 - 10 = 10.
    const float x0 = (_contentSize.width - w) / 2 + _frameOffset.x;
    const float y0 = (_contentSize.height - h) / 2 + _frameOffset.y;
    _quad[0].position = Vec2(x0, y0);
    _quad[1].position = Vec2(x0 + w, y0);
    _quad[2].position = Vec2(x0 + w, y0 + h);
    _quad[3].position = Vec2(x0, y0 + h);
    // Positions are valid without a texture; the coordinates wait, as they need its size to divide
    // by.
    if (!_texture) return;
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    // (u, v): a point of the shown picture from its top left; flips mirror it first.
    auto texAt = [&](float u, float v) {
        if (_flippedX) u = w - u;
        if (_flippedY) v = h - v;
        // A rotated piece is stored turned a quarter clockwise: its top edge is the sheet's right edge.
        const Vec2 sheet = _rectRotated ? Vec2(_rect.origin.x + h - v, _rect.origin.y + u)
                                        : Vec2(_rect.origin.x + u, _rect.origin.y + v);
        // For a rotated piece, w and h are the upright size, so it fills h across and w down on
        // the sheet. With origin (200, 100), w = 60 and h = 40, the shown top left reads from
        // (240, 100) and the top right from (240, 160).
        return Vec2(sheet.x / texW, sheet.y / texH);
    };
    // Positions run upwards but v runs down, so the bottom corners take v = h.
    _quad[0].texCoord = texAt(0, h);
    _quad[1].texCoord = texAt(w, h);
    _quad[2].texCoord = texAt(w, 0);
    _quad[3].texCoord = texAt(0, 0);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    const Color4B color(_visitColor, _visitOpacity);
    // A fully transparent sprite still matters in two cases: BlendMode::None overwrites the
    // target's alpha, and a stencil counts the shape whatever its colour.
    if (color.a == 0 && _blendMode != BlendMode::None && !renderer->isDrawingStencil()) return;
    Vertex quad[4] = {_quad[0], _quad[1], _quad[2], _quad[3]};
    for (Vertex& v : quad) v.color = color;
    renderer->drawQuad(quad, _texture.get(), transform, _blendMode);
}

}  // namespace engine
