// The drawing view and the design resolution policy.
#include "engine/core/View.h"

namespace engine {

View::View(const std::string& title, const Size& frame, float zoom)
    : _title(title), _frameSize(frame), _zoom(zoom), _designSize(frame), _visibleSize(frame) {}

View* View::createWithRect(const std::string& title, const Rect& frame, float zoom) {
    auto* view = new View(title, frame.size, zoom);
    view->autorelease();
    return view;
}

void View::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateVisibleSize();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    updateVisibleSize();
}

void View::updateVisibleSize() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0) {
        _visibleSize = _designSize;
        return;
    }
    if (_policy == ResolutionPolicy::FixedWidth) {
        _visibleSize = Size(_designSize.width, _designSize.width * _frameSize.height / _frameSize.width);
    } else {
        _visibleSize = Size(_designSize.height * _frameSize.width / _frameSize.height, _designSize.height);
    }
}

float View::getScale() const {
    if (_visibleSize.width <= 0) return 1;
    return _frameSize.width / _visibleSize.width;
}

Vec2 View::frameToDesign(const Vec2& p) const {
    const float s = getScale();
    return Vec2(p.x / s, (_frameSize.height - p.y) / s);
}

Vec2 View::designToFrame(const Vec2& p) const {
    const float s = getScale();
    return Vec2(p.x * s, _frameSize.height - p.y * s);
}

}  // namespace engine
