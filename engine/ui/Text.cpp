// The text widget.
#include "engine/ui/Text.h"

namespace engine::ui {

Text* Text::create() {
    auto* text = new Text();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

Text* Text::create(const std::string& string, const std::string& fontName, float fontSize) {
    Text* text = create();
    if (text) {
        text->setFontName(fontName);
        text->setFontSize(fontSize);
        text->setString(string);
    }
    return text;
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget* model) {
    const auto* text = dynamic_cast<const Text*>(model);
    if (!text) return;
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setTextAreaSize(text->_areaSize);
    setTextHorizontalAlignment(text->_hAlignment);
    setTextVerticalAlignment(text->_vAlignment);
    if (text->_shadowEnabled) {
        enableShadow(text->_shadowColor, text->_shadowOffset);
    } else {
        disableShadow();
    }
    setString(text->_text);
}

void Text::setString(const std::string& text) { _text = text; }
void Text::setFontName(const std::string& name) { _fontName = name; }
void Text::setFontSize(float size) { _fontSize = size; }
void Text::setTextAreaSize(const Size& size) { _areaSize = size; }
void Text::setTextHorizontalAlignment(HAlignment alignment) { _hAlignment = alignment; }
void Text::setTextVerticalAlignment(VAlignment alignment) { _vAlignment = alignment; }

void Text::enableShadow(const Color3B& color, const Vec2& offset) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Text::disableShadow() { _shadowEnabled = false; }

}  // namespace engine::ui
