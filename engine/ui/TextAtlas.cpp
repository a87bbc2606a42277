// The digit label widget.
#include "engine/ui/TextAtlas.h"

namespace engine::ui {

TextAtlas* TextAtlas::create() {
    auto* label = new TextAtlas();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* label = create();
    if (label) label->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return label;
}

Widget* TextAtlas::createCloneInstance() const { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(const Widget* model) {
    const auto* label = dynamic_cast<const TextAtlas*>(model);
    if (!label) return;
    setProperty(label->_text, label->_charMapFile, label->_itemWidth, label->_itemHeight,
                std::string(1, label->_startChar));
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap.empty() ? '0' : startCharMap[0];
    setString(text);
}

void TextAtlas::setString(const std::string& text) { _text = text; }

}  // namespace engine::ui
