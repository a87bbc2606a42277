// The digit label widget.
#include "engine/ui/TextAtlas.h"

namespace engine::ui {

// Shows a text with glyphs from a picture by owning a LabelAtlas and giving the widget its size.
// setProperty stores the settings and builds a new label from them, while setString only changes
// the text of the label it has. Until setProperty has made a label there is nothing to draw, so
// the other methods check for null.
TextAtlas* TextAtlas::create() {
    auto* label = new TextAtlas();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* label = create();
    if (label) label->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return label;
}

Widget* TextAtlas::createCloneInstance() const { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(const Widget* model) {
    const auto* label = dynamic_cast<const TextAtlas*>(model);
    if (!label) return;
    // The start character goes back into a one-character string, the form setProperty takes; the
    // copy builds its own label.
    setProperty(label->_text, label->_charMapFile, label->_itemWidth, label->_itemHeight,
                std::string(1, label->_startChar));
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    // Only the first character counts: "05" starts the map at '0', as an empty string does.
    _startChar = startCharMap.empty() ? '0' : startCharMap[0];
    _text = text;
    // Where char is signed, a start character with code 200 would arrive as -56; the cast keeps it
    // 200.
    _label = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, static_cast<unsigned char>(_startChar));
    if (_label) _label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Without a label the widget shrinks to zero instead of keeping the size of an earlier one.
    Widget::setContentSize(_label ? _label->getContentSize() : Size::ZERO);
}

void TextAtlas::setString(const std::string& text) {
    if (text == _text) return;
    // The text is stored before the label check, so getString returns it even when there is no
    // label.
    _text = text;
    if (!_label) return;
    _label->setString(text);
    Widget::setContentSize(_label->getContentSize());
}

void TextAtlas::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_label) drawFace(_label.get(), renderer, transform);
}

}  // namespace engine::ui
