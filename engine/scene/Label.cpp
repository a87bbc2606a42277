// TrueType labels and the shared cache of rasterised texts.
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Renderer.h"

namespace engine {

namespace {
// Rasterised texts by everything that shapes them. It holds no references: a text stays while a
// label shows it, and leaves the cache with its texture.
class TextCache : public Texture2D::Observer {
public:
    // Made on first use, which is when a label first has text to show.
    static TextCache& instance() {
        static TextCache cache;
        return cache;
    }

    // Looks the text up and rasterises it only on a miss. The cache does not retain what it
    // returns, so the caller has to hold the texture. Null means that there is nothing to draw.
    Texture2D* get(const std::string& text, const TextStyle& style) {
        _key.clear();
        _key += style.fontName;
        // The separator keeps neighbouring fields apart: without it, wrap width 1 with text "2x"
        // would give the same key as width 12 with text "x".
        _key += '\x1f';
        _key += std::to_string(std::lround(style.fontSize));
        _key += '\x1f';
        _key += std::to_string(static_cast<int>(style.alignment));
        _key += '\x1f';
        _key += std::to_string(style.wrapWidth);
        _key += '\x1f';
        _key += text;
        auto it = _textures.find(_key);
        if (it != _textures.end()) return it->second;
        FontRasterizer* fonts = FontRasterizer::get();
        if (!fonts) {
            logOnce("fonts", "Label: no font rasterizer installed; texts are not drawn");
            return nullptr;
        }
        auto image = fonts->render(text, style);
        // Failures are not stored, so the same text is tried again the next time a label asks for
        // it.
        if (!image || image->empty()) return nullptr;
        Texture2D* texture = Texture2D::createWithImage(std::move(*image));
        _textures.emplace(_key, texture);
        // The release notice carries only an id, so this second map leads from the id back to the
        // key. Both maps must be filled and emptied together.
        _keys.emplace(texture->getId(), _key);
        return texture;
    }

    // Ids that are not in the map belong to textures made elsewhere and are ignored. Dropping the
    // entry here keeps `get` from handing out a pointer to a texture that is gone.
    void textureReleased(uint64_t id) override {
        auto it = _keys.find(id);
        if (it == _keys.end()) return;
        // This goes first because the key it needs lives in the entry erased next.
        _textures.erase(it->second);
        _keys.erase(it);
    }

private:
    TextCache() { Texture2D::addObserver(this); }
    ~TextCache() override { Texture2D::removeObserver(this); }
    std::string _key;
    std::unordered_map<std::string, Texture2D*> _textures;
    std::unordered_map<uint64_t, std::string> _keys;
};

Label* makeLabel(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                 TextHAlignment h, TextVAlignment v) {
    auto* label = Label::create();
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(h, v);
    // The text comes last on purpose: while it is empty, the setters above rasterise nothing, so a
    // new label renders once, with its final style.
    label->setString(text);
    return label;
}
}  // namespace

Label* Label::create() {
    auto* label = new Label();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return makeLabel(text, font, fontSize, dimensions, h, v);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    // A font file that cannot be found is passed on under the name given, which leaves the
    // decision to the rasterizer.
    return makeLabel(text, path.empty() ? fontFile : path, fontSize, dimensions, h, v);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Label::setString(const std::string& text) {
    // The setters return early when nothing changes, because updateContent builds a cache key and
    // may rasterise the text again.
    if (text == _text) return;
    _text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    if (font == _style.fontName) return;
    _style.fontName = font;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    if (size == _style.fontSize) return;
    _style.fontSize = size;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which stands for "as large as the text".
    const Size dims(std::max(0.f, width), std::max(0.f, height));
    if (dims == _dimensions) return;
    _dimensions = dims;
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _style.alignment && vAlignment == _vAlignment) return;
    _style.alignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

// A shadow is only a second drawing of the same texture, so the text is not rasterised again and
// the content size stays as it was.
void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = Vec2(offset.width, offset.height);
}

void Label::disableEffect() { _shadow = false; }

// Brings the texture, the text's place in the box and the content size up to date. Every setter
// that alters text, font, box or alignment has to end here.
void Label::updateContent() {
    // The box width is also the wrapping width, so a label without a fixed width breaks only at
    // newlines.
    _style.wrapWidth = static_cast<int>(std::lround(_dimensions.width));
    _texture = _text.empty() ? nullptr : TextCache::instance().get(_text, _style);
    const Size text = _texture ? _texture->getContentSize() : Size::ZERO;
    // Each side falls back to the text's own size when it is not set. A box 200 wide with text 80
    // wide puts the text at x 0, 60 or 120 for left, centre and right.
    const Size box(_dimensions.width > 0 ? _dimensions.width : text.width,
                   _dimensions.height > 0 ? _dimensions.height : text.height);
    switch (_style.alignment) {
        case TextHAlignment::LEFT:
            _textOrigin.x = 0;
            break;
        case TextHAlignment::CENTER:
            // Halving an odd difference would land between two points and blur the text, so the
            // result is rounded.
            _textOrigin.x = std::round((box.width - text.width) / 2);
            break;
        case TextHAlignment::RIGHT:
            _textOrigin.x = box.width - text.width;
            break;
    }
    switch (_vAlignment) {
        case TextVAlignment::TOP:
            // y runs upwards, so the top is the far end: text 20 high in a box of 50 starts at 30.
            // Text taller than the box gets a negative origin and sticks out below.
            _textOrigin.y = box.height - text.height;
            break;
        case TextVAlignment::CENTER:
            _textOrigin.y = std::round((box.height - text.height) / 2);
            break;
        case TextVAlignment::BOTTOM:
            _textOrigin.y = 0;
            break;
    }
    setContentSize(box);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!_texture) return;
    const Size size = _texture->getContentSize();
    auto drawAt = [&](const Vec2& origin, const Color4B& color) {
        // Invisible quads are skipped, except while a stencil is drawn, where the shape counts
        // whatever its colour.
        if (color.a == 0 && !renderer->isDrawingStencil()) return;
        // Picture rows run from the top while y runs upwards, so the lower corners take texture
        // row 1 and the upper ones 0.
        const Vertex quad[4] = {{origin, color, Vec2(0, 1)},
                                {Vec2(origin.x + size.width, origin.y), color, Vec2(1, 1)},
                                {Vec2(origin.x + size.width, origin.y + size.height), color, Vec2(1, 0)},
                                {Vec2(origin.x, origin.y + size.height), color, Vec2(0, 0)}};
        renderer->drawQuad(quad, _texture.get(), transform, BlendMode::Normal);
    };
    const unsigned opacity = _visitOpacity;
    if (_shadow) {
        // The shadow fades with the node but ignores its tint: a shadow alpha of 128 at opacity
        // 128 becomes 64.
        drawAt(_textOrigin + _shadowOffset, Color4B(_shadowColor.r, _shadowColor.g, _shadowColor.b,
                                                    static_cast<uint8_t>(_shadowColor.a * opacity / 255)));
    }
    // Drawn after the shadow so that it lies on top. The rasterised text is white, so multiplying
    // by this colour gives exactly the text colour under the node's tint.
    drawAt(_textOrigin, Color4B(static_cast<uint8_t>(_textColor.r * _visitColor.r / 255),
                                static_cast<uint8_t>(_textColor.g * _visitColor.g / 255),
                                static_cast<uint8_t>(_textColor.b * _visitColor.b / 255),
                                static_cast<uint8_t>(_textColor.a * opacity / 255)));
}

}  // namespace engine
