// The text widget.
#include "engine/ui/Text.h"

namespace engine::ui {

// Shows a text by keeping a label node in step with the widget's own fields. The setters store a
// value and then call updateLabel, which hands all the settings to the label again and takes the
// label's size as the widget's size. The label has to exist before any setter runs, so init
// creates it and create deletes an object whose init failed. The label is drawn through drawFace
// instead of being added as a child.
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

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::createWithSystemFont("", _fontName, _fontSize);
    if (!_label) return false;
    _label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget* model) {
    const auto* text = dynamic_cast<const Text*>(model);
    if (!text) return;
    // These setters run updateLabel while the copy still has its own text; the model's text comes
    // last, when font, area, alignment and shadow are already in place.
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

void Text::setString(const std::string& text) {
    // An unchanged text skips the label update; the other setters refresh the label even for an
    // equal value.
    if (text == _text) return;
    _text = text;
    updateLabel();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    updateLabel();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    updateLabel();
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    updateLabel();
}

void Text::setTextHorizontalAlignment(HAlignment alignment) {
    _hAlignment = alignment;
    updateLabel();
}

void Text::setTextVerticalAlignment(VAlignment alignment) {
    _vAlignment = alignment;
    updateLabel();
}

void Text::enableShadow(const Color3B& color, const Vec2& offset) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    updateLabel();
}

void Text::disableShadow() {
    _shadowEnabled = false;
    updateLabel();
}

void Text::updateLabel() {
    _label->setSystemFontName(_fontName);
    _label->setSystemFontSize(_fontSize);
    _label->setDimensions(_areaSize.width, _areaSize.height);
    _label->setAlignment(_hAlignment, _vAlignment);
    // The label keeps its effect between updates, so a shadow switched off has to be taken away
    // explicitly, and only when the label has one.
    if (_shadowEnabled) {
        _label->enableShadow(Color4B(_shadowColor, 255), Size(_shadowOffset.x, _shadowOffset.y));
    } else if (_label->isShadowEnabled()) {
        _label->disableEffect();
    }
    _label->setString(_text);
    // The size is read after the text and all settings are in place, since it depends on them. The
    // base setter still runs onSizeChanged and, if this widget has a layout parameter, asks the
    // parent panel for a new layout.
    Widget::setContentSize(_label->getContentSize());
}

void Text::draw(Renderer* renderer, const AffineTransform& transform) { drawFace(_label.get(), renderer, transform); }

}  // namespace engine::ui
