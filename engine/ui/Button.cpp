// The push button.
#include "engine/ui/Button.h"

namespace engine::ui {

Button* Button::create() {
    auto* button = new Button();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Widget* Button::createCloneInstance() const { return Button::create(); }

void Button::copySpecialProperties(const Widget* model) {
    const auto* button = dynamic_cast<const Button*>(model);
    if (!button) return;
    _adaptToPicture = button->_adaptToPicture;
    loadTextureNormal(button->_normalFile, button->_normalType);
    loadTexturePressed(button->_pressedFile, button->_pressedType);
    loadTextureDisabled(button->_disabledFile, button->_disabledType);
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
    setTitleFontName(button->_titleFontName);
    setTitleFontSize(button->_titleFontSize);
    setTitleColor(button->_titleColor);
    setTitleText(button->_titleText);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    _normalFile = name;
    _normalType = type;
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    _pressedFile = name;
    _pressedType = type;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    _disabledFile = name;
    _disabledType = type;
}

void Button::setTitleText(const std::string& text) { _titleText = text; }
void Button::setTitleFontName(const std::string& name) { _titleFontName = name; }
void Button::setTitleFontSize(float size) { _titleFontSize = size; }
void Button::setTitleColor(const Color3B& color) { _titleColor = color; }

void Button::setContentSize(const Size& size) {
    _adaptToPicture = false;
    Widget::setContentSize(size);
}

}  // namespace engine::ui
