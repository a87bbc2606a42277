// The push button.
#include "engine/ui/Button.h"

namespace engine::ui {

// Shows one of three pictures and a title, chosen and tinted at draw time from the look that the
// Widget base reports. The loaders keep each picture's name and type beside its sprite, so
// copySpecialProperties can load the same pictures again for a copy. layoutFaces, run from the
// size and press-state hooks among others, places the sprites and the title for the current size
// and zoom, and draw relies on that placing. Until setContentSize is called on the button, the
// normal picture also decides its size.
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
    // Has to come before the pictures: with the default of true, loading the normal one would
    // resize the button to its picture even where the model has a set size.
    _adaptToPicture = button->_adaptToPicture;
    loadTextureNormal(button->_normalFile, button->_normalType);
    loadTexturePressed(button->_pressedFile, button->_pressedType);
    loadTextureDisabled(button->_disabledFile, button->_disabledType);
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
    // Font and size go before the text. A fresh copy has no label and an empty text, so
    // updateTitle returns early until setTitleText creates the label with the final font.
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
    _normalFace = loadPicture(name, type);
    if (_normalFace && _adaptToPicture) {
        // Calls the base directly, because Button::setContentSize would clear _adaptToPicture and
        // later normal pictures could no longer set the size.
        Widget::setContentSize(_normalFace->getContentSize());
    } else {
        layoutFaces();
    }
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    _pressedFile = name;
    _pressedType = type;
    _pressedFace = loadPicture(name, type);
    layoutFaces();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    _disabledFile = name;
    _disabledType = type;
    _disabledFace = loadPicture(name, type);
    layoutFaces();
}

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    updateTitle();
}

void Button::setTitleFontName(const std::string& name) {
    _titleFontName = name;
    updateTitle();
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    updateTitle();
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    if (_title) _title->setColor(color);
}

void Button::updateTitle() {
    // An empty title creates no label, but an existing label is still updated, so setting an empty
    // text clears it.
    if (_titleText.empty() && !_title) return;
    if (!_title) {
        _title = Label::createWithSystemFont(_titleText, _titleFontName, _titleFontSize);
        _title->setColor(_titleColor);
    }
    _title->setSystemFontName(_titleFontName);
    _title->setSystemFontSize(_titleFontSize);
    _title->setString(_titleText);
    layoutFaces();
}

void Button::setContentSize(const Size& size) {
    _adaptToPicture = false;
    Widget::setContentSize(size);
}

void Button::onSizeChanged() { layoutFaces(); }
void Button::onPressStateChangedToNormal() { layoutFaces(); }
void Button::onPressStateChangedToPressed() { layoutFaces(); }
void Button::onPressStateChangedToDisabled() { layoutFaces(); }

void Button::layoutFaces() {
    // With a zoom scale of 0.1, a pressed 100 x 40 button gets a box of 110 x 44 at (-5, -2), so
    // it grows evenly around its centre while _contentSize stays unchanged.
    const float zoom = getLook() == Look::Pressed && _pressedActionEnabled ? 1 + _zoomScale : 1;
    const Size box = _contentSize * zoom;
    const Rect rect(Vec2((_contentSize.width - box.width) / 2, (_contentSize.height - box.height) / 2), box);
    for (Sprite* face : {_normalFace.get(), _pressedFace.get(), _disabledFace.get()}) {
        if (face) fitFace(face, rect);
    }
    if (_title) {
        _title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _title->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        _title->setScale(zoom);
    }
}

void Button::draw(Renderer* renderer, const AffineTransform& transform) {
    Sprite* face = _normalFace.get();
    Color3B tint = Color3B::WHITE;
    if (getLook() == Look::Pressed && _pressedFace) {
        face = _pressedFace.get();
    } else if (getLook() == Look::Disabled) {
        // Without a disabled picture the normal one is shown grey.
        if (_disabledFace) {
            face = _disabledFace.get();
        } else {
            // The tint is also passed on for the title, so picture and title turn grey together;
            // with a disabled picture both get white.
            tint = Color3B(128, 128, 128);
        }
    }
    if (face) drawFace(face, renderer, transform, tint);
    if (_title) drawFace(_title.get(), renderer, transform, tint);
}

}  // namespace engine::ui
