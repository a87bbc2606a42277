// The progress bar.
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace engine::ui {

// Shows a picture cut to a percentage of its width and stretched over the bar. Loading a picture
// records its uncut rectangle, and updateFace() cuts the shown part from that record, so changes
// of percentage, direction or size can follow in any order. The bar takes the picture's size until
// setContentSize() is called on it, which switches to stretching.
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
    // Copied before loadTexture(), which reads it to decide whether the bar takes the picture's
    // size.
    _adaptToPicture = bar->_adaptToPicture;
    loadTexture(bar->_textureFile, bar->_textureType);
    setDirection(bar->_direction);
    setPercent(bar->_percent);
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    _textureFile = name;
    _textureType = type;
    _face = loadPicture(name, type);
    if (_face) {
        // updateFace() overwrites the sprite's own rectangle, so the whole one is saved while it
        // is still uncut.
        _fullRect = _face->getTextureRect();
        _fullRotated = _face->isTextureRectRotated();
    }
    if (_face && _adaptToPicture) {
        // The base method is called directly because the override would clear _adaptToPicture.
        Widget::setContentSize(_fullRect.size);
    } else {
        updateFace();
    }
}

void LoadingBar::setPercent(float percent) {
    const float clamped = std::min(100.f, std::max(0.f, percent));
    if (clamped == _percent) return;
    _percent = clamped;
    updateFace();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateFace();
}

void LoadingBar::onSizeChanged() { updateFace(); }

void LoadingBar::updateFace() {
    if (!_face || _fullRect.size.width <= 0 || _fullRect.size.height <= 0) return;
    const float width = _fullRect.size.width * _percent / 100;
    // The shown part's width runs along the sheet's height when the sheet stores it turned.
    Rect part(_fullRect.origin, Size(width, _fullRect.size.height));
    // A 200 wide picture at 25 percent shows 50; filling from the right skips the first 150 and
    // keeps the picture's right end.
    if (_direction == Direction::RIGHT) {
        const float skip = _fullRect.size.width - width;
        if (_fullRotated) {
            part.origin.y += skip;
        } else {
            part.origin.x += skip;
        }
    }
    _face->setTextureRect(part, _fullRotated, part.size);
    const bool fromLeft = _direction == Direction::LEFT;
    _face->setAnchorPoint(Vec2(fromLeft ? 0.f : 1.f, 0.5f));
    _face->setPosition(Vec2(fromLeft ? 0 : _contentSize.width, _contentSize.height / 2));
    // The scale comes from the whole picture, not the part: a 50 wide part of a 200 wide picture
    // in a 400 wide bar is drawn 100 wide.
    _face->setScale(_contentSize.width / _fullRect.size.width, _contentSize.height / _fullRect.size.height);
}

void LoadingBar::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_face && _percent > 0) drawFace(_face.get(), renderer, transform);
}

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
