// The progress bar.
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace engine::ui {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(name);
        bar->setPercent(percent);
    }
    return bar;
}

Widget* LoadingBar::createCloneInstance() const { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(const Widget* model) {
    const auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar) return;
    _adaptToPicture = bar->_adaptToPicture;
    loadTexture(bar->_textureFile, bar->_textureType);
    setDirection(bar->_direction);
    setPercent(bar->_percent);
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    _textureFile = name;
    _textureType = type;
}

void LoadingBar::setPercent(float percent) { _percent = std::min(100.f, std::max(0.f, percent)); }

void LoadingBar::setDirection(Direction direction) { _direction = direction; }

Rect LoadingBar::getFilledRect() const {
    const float width = _contentSize.width * _percent / 100;
    const float x = _direction == Direction::LEFT ? 0 : _contentSize.width - width;
    return Rect(x, 0, width, _contentSize.height);
}

void LoadingBar::setContentSize(const Size& size) {
    _adaptToPicture = false;
    Widget::setContentSize(size);
}

}  // namespace engine::ui
