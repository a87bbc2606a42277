// The check box.
#include "engine/ui/CheckBox.h"

namespace engine::ui {

// Draws a background with a cross over it while selected, and flips that state when releaseUpEvent
// runs. loadTextures replaces all five pictures at once under a single texture type, and
// onSizeChanged fits them to the whole content size. draw then picks a background from the look
// and decides about the cross separately, from _selected and whether the box is disabled.
CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box) box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Widget* CheckBox::createCloneInstance() const { return CheckBox::create(); }

void CheckBox::copySpecialProperties(const Widget* model) {
    const auto* box = dynamic_cast<const CheckBox*>(model);
    if (!box) return;
    // Set before loadTextures, which reads it to decide whether the background may change the size
    // of the box.
    _adaptToPicture = box->_adaptToPicture;
    loadTextures(box->_backgroundFile, box->_backgroundSelectedFile, box->_crossFile, box->_backgroundDisabledFile,
                 box->_crossDisabledFile, box->_textureType);
    setSelected(box->_selected);
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    _backgroundFile = background;
    _backgroundSelectedFile = backgroundSelected;
    _crossFile = cross;
    _backgroundDisabledFile = backgroundDisabled;
    _crossDisabledFile = crossDisabled;
    _textureType = type;
    _background = loadPicture(background, type);
    _backgroundSelected = loadPicture(backgroundSelected, type);
    _cross = loadPicture(cross, type);
    _backgroundDisabled = loadPicture(backgroundDisabled, type);
    _crossDisabled = loadPicture(crossDisabled, type);
    if (_background && _adaptToPicture) {
        Widget::setContentSize(_background->getContentSize());
    } else {
        // No size change happens on this path, so the new sprites are fitted by hand to the size
        // the box already has.
        onSizeChanged();
    }
}

void CheckBox::setContentSize(const Size& size) {
    _adaptToPicture = false;
    // The flag is cleared first, so from here on a newly loaded background is fitted to this size
    // instead of replacing it.
    Widget::setContentSize(size);
}

void CheckBox::onSizeChanged() {
    const Rect box(Vec2::ZERO, _contentSize);
    for (Sprite* face : {_background.get(), _backgroundSelected.get(), _cross.get(), _backgroundDisabled.get(),
                         _crossDisabled.get()}) {
        if (face) fitFace(face, box);
    }
}

void CheckBox::draw(Renderer* renderer, const AffineTransform& transform) {
    const Color3B grey(128, 128, 128);
    const bool disabled = getLook() == Look::Disabled;
    Sprite* background = _background.get();
    Color3B tint = Color3B::WHITE;
    if (disabled) {
        if (_backgroundDisabled) {
            background = _backgroundDisabled.get();
        } else {
            tint = grey;
        }
    } else if (getLook() == Look::Pressed && _backgroundSelected) {
        background = _backgroundSelected.get();
    }
    if (background) drawFace(background, renderer, transform, tint);
    if (!_selected) return;
    // Background and cross fall back independently: a box with a disabled background but no
    // disabled cross shows that background untinted under a grey normal cross.
    if (disabled && _crossDisabled) {
        drawFace(_crossDisabled.get(), renderer, transform);
    } else if (_cross) {
        drawFace(_cross.get(), renderer, transform, disabled ? grey : Color3B::WHITE);
    }
}

void CheckBox::setSelected(bool selected) { _selected = selected; }

void CheckBox::releaseUpEvent() {
    // Holds a reference until the end, since a listener may drop the last other one while this
    // method still uses its members.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // Toggled before the callback, so a listener that asks isSelected() gets the state its event
    // names.
    setSelected(!_selected);
    if (_callback) {
        // Runs a copy, because the listener may call addEventListener and so replace the function
        // that is still executing.
        Callback callback = _callback;
        callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

}  // namespace engine::ui
