// The drawing view and the design resolution policy.
#include "engine/core/View.h"

#include <algorithm>

namespace engine {

// Derives the visible size from the frame's shape, the design size and the policy, then maps
// points between frame pixels and design units through the viewport that shows this size. The
// visible size is stored and changes only in adoptFrameShape(), while the viewport and scale are
// worked out on each call, so they follow a new frame at once.
View::View(const std::string& title, const Size& frame, float zoom)
    : _title(title), _frameSize(frame), _zoom(zoom), _designSize(frame), _visibleSize(frame) {}

View* View::createWithRect(const std::string& title, const Rect& frame, float zoom) {
    auto* view = new View(title, frame.size, zoom);
    view->autorelease();
    return view;
}

void View::setFrameSize(float width, float height) { _frameSize = Size(width, height); }

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    adoptFrameShape();
}

void View::setShortestVisibleHeight(float height) {
    _shortestHeight = height;
    adoptFrameShape();
}

void View::adoptFrameShape() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _designSize.width <= 0 || _designSize.height <= 0) {
        _visibleSize = _designSize;
        return;
    }
    // A 480 x 320 design in a 960 x 800 frame gives 480 * 800 / 960 = 400; FixedHeight would give
    // a width of 384 instead.
    const float followingHeight = _designSize.width * _frameSize.height / _frameSize.width;
    switch (_policy) {
        case ResolutionPolicy::FixedWidth:
            _visibleSize = Size(_designSize.width, followingHeight);
            break;
        case ResolutionPolicy::FixedHeight:
            _visibleSize = Size(_designSize.height * _frameSize.width / _frameSize.height, _designSize.height);
            break;
        case ResolutionPolicy::FixedWidthWithBars:
            // For the same design in a 960 x 480 frame the following height is 240, so the visible
            // height is held at 320, or at 280 if that was set as the shortest.
            _visibleSize =
                Size(_designSize.width, std::max(followingHeight, _shortestHeight > 0 ? _shortestHeight : _designSize.height));
            break;
    }
}

Rect View::getViewport() const { return fitCentred(_visibleSize, _frameSize); }

float View::getScale() const {
    if (_visibleSize.width <= 0) return 1;
    return getViewport().size.width / _visibleSize.width;
}

Vec2 View::frameToDesign(const Vec2& p) const {
    const Rect viewport = getViewport();
    if (_visibleSize.width <= 0 || _visibleSize.height <= 0 || viewport.size.width <= 0 || viewport.size.height <= 0) {
        return p;
    }
    // Frame y grows downwards, so height is measured up from the viewport's bottom edge. With 480
    // x 400 visible across a 960 x 800 frame, (240, 200) becomes (120, 300).
    return Vec2((p.x - viewport.origin.x) * _visibleSize.width / viewport.size.width,
                (viewport.getMaxY() - p.y) * _visibleSize.height / viewport.size.height);
}

Vec2 View::designToFrame(const Vec2& p) const {
    const Rect viewport = getViewport();
    if (_visibleSize.width <= 0 || _visibleSize.height <= 0) return p;
    return Vec2(viewport.origin.x + p.x * viewport.size.width / _visibleSize.width,
                viewport.getMaxY() - p.y * viewport.size.height / _visibleSize.height);
}

}  // namespace engine
