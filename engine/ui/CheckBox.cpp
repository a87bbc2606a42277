// The check box.
#include "engine/ui/CheckBox.h"

namespace engine::ui {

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
}

void CheckBox::setSelected(bool selected) { _selected = selected; }

void CheckBox::releaseUpEvent() {
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    setSelected(!_selected);
    if (_callback) {
        Callback callback = _callback;
        callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

}  // namespace engine::ui
