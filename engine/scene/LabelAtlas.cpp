// Digit-strip labels.
#include "engine/scene/LabelAtlas.h"

#include "engine/scene/TextureCache.h"

namespace engine {

// Draws text as one textured quad per character, cut from a grid of equal cells. Both create
// overloads end in initWithString, which refuses a null texture or a cell size of zero or less
// before updateQuads divides by it. updateQuads builds the vertices and indices when the text is
// set, and draw submits the stored arrays, touching them only when the displayed colour has
// changed.
LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    return texture ? create(text, texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* label = new LabelAtlas();
    if (label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) return false;
    _texture = texture;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    _text = text;
    updateQuads();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateQuads();
}

void LabelAtlas::updateQuads() {
    _vertices.clear();
    _indices.clear();
    // The width counts each byte of the text, with or without a glyph: 5 bytes at 12 wide give 60.
    setContentSize(Size(static_cast<float>(_itemWidth * _text.size()), static_cast<float>(_itemHeight)));
    if (!_texture) return;
    const int columns = _texture->getPixelsWide() / _itemWidth;
    const int rows = _texture->getPixelsHigh() / _itemHeight;
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    const float w = static_cast<float>(_itemWidth);
    const float h = static_cast<float>(_itemHeight);
    _vertices.reserve(_text.size() * 4);
    _indices.reserve(_text.size() * 6);
    // Indices are 16 bits wide, so building stops at 65536 vertices, which is 16384 quads.
    for (size_t i = 0; i < _text.size() && _vertices.size() + 4 <= 65536; ++i) {
        // The unsigned cast keeps bytes above 127 from turning negative. With a start of 48, '7'
        // (byte 55) is glyph 7; in a 4-column picture that is column 3, row 1.
        const int glyph = static_cast<unsigned char>(_text[i]) - _startChar;
        if (glyph < 0 || glyph >= columns * rows) continue;
        const float u0 = static_cast<float>(glyph % columns) * w / texW;
        const float v0 = static_cast<float>(glyph / columns) * h / texH;
        const float u1 = u0 + w / texW;
        const float v1 = v0 + h / texH;
        const float x = static_cast<float>(i) * w;
        const auto base = static_cast<uint16_t>(_vertices.size());
        // Picture rows count down from the top while y grows upwards, so the quad's lower edge
        // takes the larger v1.
        _vertices.push_back({Vec2(x, 0), _drawnColor, Vec2(u0, v1)});
        _vertices.push_back({Vec2(x + w, 0), _drawnColor, Vec2(u1, v1)});
        _vertices.push_back({Vec2(x + w, h), _drawnColor, Vec2(u1, v0)});
        _vertices.push_back({Vec2(x, h), _drawnColor, Vec2(u0, v0)});
        for (uint16_t k : {0, 1, 3, 1, 2, 3}) _indices.push_back(static_cast<uint16_t>(base + k));
    }
}

void LabelAtlas::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_vertices.empty()) return;
    const Color4B color(_visitColor, _visitOpacity);
    if (color.a == 0 && !renderer->isDrawingStencil()) return;
    // The colour is stored in each vertex. updateQuads reuses _drawnColor, so rebuilt quads still
    // match this check.
    if (color != _drawnColor) {
        _drawnColor = color;
        for (Vertex& v : _vertices) v.color = color;
    }
    renderer->drawTriangles(_vertices.data(), _vertices.size(), _indices.data(), _indices.size(), _texture.get(),
                            transform, BlendMode::Normal);
}

}  // namespace engine
