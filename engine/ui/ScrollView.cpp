// The scroll view.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace engine::ui {

namespace {
// Scrolls by moving one inner container, which holds the children added through addChild(), behind
// a clipped view. Touches reach the same press, move and release logic whether they come to the
// view itself or through interceptTouchEvent(), and a release may start inertia or a return to the
// edge. _motion says what moves the container between drags; step() advances it each frame and
// also runs _clock, which dates the samples of a drag. The step is scheduled while a touch or a
// motion needs it and dropped afterwards.
const char* const kStepKey = "ScrollView.step";
// Velocity is measured over the last moves of a drag within this window.
constexpr double kVelocityWindow = 0.1;
// Inertia slows down by e every this many seconds, and much faster past an edge.
constexpr float kInertiaTimeConstant = 0.35f;
constexpr float kOutsideTimeConstant = 0.04f;
// Below this speed (design units per second) a fling stops.
constexpr float kMinSpeed = 20;
// A drag past an edge follows the finger at this rate, up to this part of the view.
constexpr float kOutsideDragRate = 0.5f;
constexpr float kMaxOutsideFraction = 0.5f;

float clampPercent(float percent) { return std::min(100.f, std::max(0.f, percent)); }
}  // namespace

ScrollView::ScrollView() = default;

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    // addProtectedChild() is needed because addChild() here forwards to _inner itself. The bottom
    // left anchor makes the container's position its lower left corner, which the clamping
    // arithmetic relies on.
    _inner = Layout::create();
    _inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addProtectedChild(_inner, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

Widget* ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    const auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return;
    setDirection(view->_direction);
    setBounceEnabled(view->_bounceEnabled);
    setInertiaScrollEnabled(view->_inertiaEnabled);
    _requestedInnerSize = view->_requestedInnerSize;
}

void ScrollView::copyClonedWidgetChildren(const Widget* model) {
    const auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return;
    // The inner container's children are this view's children.
    std::vector<Node*> children = view->_inner->getChildren();
    // Copies are added in z order and then in order of arrival, so siblings of equal z keep their
    // relative order.
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (Node* child : children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) addChild(copy, widget->getLocalZOrder());
        }
    }
    setInnerContainerPosition(view->getInnerContainerPosition());
}

// ---- children ----

void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children added here have _inner as their parent, not this view; anything else, null
    // included, goes to the base class.
    if (child && child->getParent() == _inner) {
        _inner->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

// ---- sizes and positions ----

void ScrollView::setDirection(Direction direction) { _direction = direction; }

void ScrollView::setInnerContainerSize(const Size& size) {
    // The request is kept apart from the size applied: asking for 200 in a 300 high view gives
    // 300, and shrinking the view to 100 later gives the 200 asked for.
    _requestedInnerSize = size;
    applyInnerSize(size);
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

// With a 300 high view and a 1000 high container at -700, the top edges meet and the offset is 0.
// Growing the container to 1200 moves it to 300 + 0 - 1200 = -900, so the top stays in sight.
void ScrollView::applyInnerSize(const Size& requested) {
    const Size view = _contentSize;
    const Size size(std::max(requested.width, view.width), std::max(requested.height, view.height));
    const Vec2 old = _inner->getPosition();
    // The distance from the content's top edge down to the view's top edge stays the same.
    const float topOffset = old.y + _inner->getContentSize().height - _laidOutViewHeight;
    // On a resize _contentSize already holds the new height, so the old one survives only here and
    // must be read before this update.
    _laidOutViewHeight = view.height;
    // Sized first, because the clamp below reads the container's size.
    _inner->setContentSize(size);
    _inner->setPosition(clampInnerPosition(Vec2(old.x, view.height + topOffset - size.height)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (_inner) applyInnerSize(_requestedInnerSize);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { _inner->setPosition(clampInnerPosition(position)); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

// The lowest position allowed, which shows the content's right and top ends; the highest is 0. A
// 1000 high container in a 300 high view ranges from -700 to 0.
Vec2 ScrollView::minInnerPosition() const {
    const Size& inner = _inner->getContentSize();
    return Vec2(std::min(0.f, _contentSize.width - inner.width), std::min(0.f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const {
    const Vec2 low = minInnerPosition();
    return Vec2(std::min(0.f, std::max(low.x, position.x)), std::min(0.f, std::max(low.y, position.y)));
}

Vec2 ScrollView::axisMask(const Vec2& v) const {
    switch (_direction) {
        case Direction::VERTICAL:
            return Vec2(0, v.y);
        case Direction::HORIZONTAL:
            return Vec2(v.x, 0);
        case Direction::BOTH:
            return v;
        case Direction::NONE:
            break;
    }
    return Vec2::ZERO;
}

// ---- scrolling from code ----

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

// Percent counts from the top while y counts from the bottom, hence the inversion: with a lowest
// position of -700, 0 percent gives -700, 25 gives -525 and 100 gives 0.
void ScrollView::jumpToPercentVertical(float percent) {
    // A running scroll would overwrite the jump on its next step.
    stopAutoScroll();
    const Vec2 at = _inner->getPosition();
    setInnerContainerPosition(Vec2(at.x, minInnerPosition().y * (1 - clampPercent(percent) / 100)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const Vec2 at = _inner->getPosition();
    setInnerContainerPosition(Vec2(minInnerPosition().x * clampPercent(percent) / 100, at.y));
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Vec2 at = _inner->getPosition();
    startAutoScroll(Vec2(at.x, minInnerPosition().y * (1 - clampPercent(percent) / 100)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 at = _inner->getPosition();
    startAutoScroll(Vec2(minInnerPosition().x * clampPercent(percent) / 100, at.y), time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    const float low = minInnerPosition().y;
    // Content that fits the view has no range to divide by. During a bounce the result can leave 0
    // to 100: position 35 with a lowest of -700 gives 105.
    if (low >= 0) return 0;
    return (1 - _inner->getPositionY() / low) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float low = minInnerPosition().x;
    if (low >= 0) return 0;
    return _inner->getPositionX() / low * 100;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    // Lands at once, and onAutoScrollFinished() is not called; a caller that needs the hook must
    // call it itself.
    if (time <= 0) {
        stopAutoScroll();
        setInnerContainerPosition(target);
        return;
    }
    _motion = Motion::Auto;
    // The start may lie past an edge, while the target is clamped; that is how a bounce returns.
    _autoStart = _inner->getPosition();
    _autoTarget = clampInnerPosition(target);
    _autoTime = time;
    _autoElapsed = 0;
    _autoAttenuated = attenuated;
    ensureStepping();
}

void ScrollView::stopAutoScroll() {
    _motion = Motion::None;
    _velocity = Vec2::ZERO;
    // While a finger is down the step keeps running, as the drag's samples take their times from
    // _clock.
    if (!_touching) stopStepping();
}

void ScrollView::onAutoScrollFinished() {}

// ---- the frame step: code scrolls, inertia, and the clock of a drag ----

void ScrollView::ensureStepping() {
    if (_stepping) return;
    _stepping = true;
    schedule([this](float dt) { step(dt); }, kStepKey);
}

void ScrollView::stopStepping() {
    if (!_stepping) return;
    _stepping = false;
    unschedule(kStepKey);
}

void ScrollView::step(float dt) {
    _clock += dt;
    switch (_motion) {
        case Motion::Auto: {
            _autoElapsed += dt;
            if (_autoElapsed + Scheduler::kTimeTolerance >= _autoTime) {
                _inner->setPosition(_autoTarget);
                // The state is cleared before the hook runs, so the hook may start another scroll,
                // and the step returns straight after it to leave that scroll alone.
                _motion = Motion::None;
                if (!_touching) stopStepping();
                onAutoScrollFinished();
                return;
            }
            float t = static_cast<float>(_autoElapsed / _autoTime);
            // Fast at first, then slowing: half the time covers 1 - 0.125 = 0.875 of the way.
            if (_autoAttenuated) t = 1 - (1 - t) * (1 - t) * (1 - t);
            _inner->setPosition(_autoStart + (_autoTarget - _autoStart) * t);
            break;
        }
        case Motion::Inertia:
            stepInertia(dt);
            break;
        case Motion::None:
            if (!_touching) stopStepping();
            break;
    }
}

void ScrollView::stepInertia(float dt) {
    const Vec2 position = _inner->getPosition() + _velocity * dt;
    const Vec2 clamped = clampInnerPosition(position);
    const bool outside = !clamped.fuzzyEquals(position, 0.01f);
    if (outside && !_bounceEnabled) {
        _inner->setPosition(clamped);
        stopAutoScroll();
        return;
    }
    _inner->setPosition(position);
    const float timeConstant = outside ? kOutsideTimeConstant : kInertiaTimeConstant;
    // The exponential makes the slowdown depend on elapsed time and not on frame rate: a 1/60
    // second step keeps about 95 percent of the speed inside and about 66 percent past an edge.
    _velocity = _velocity * std::exp(-dt / timeConstant);
    const Vec2 overshoot = position - clamped;
    const bool tooFar = std::fabs(overshoot.x) > _contentSize.width * kMaxOutsideFraction ||
                        std::fabs(overshoot.y) > _contentSize.height * kMaxOutsideFraction;
    if (_velocity.length() >= kMinSpeed && !tooFar) return;
    if (outside) {
        startAutoScroll(clamped, kBounceBackTime, true);
    } else {
        stopAutoScroll();
    }
}

// ---- touches ----

bool ScrollView::onTouchBegan(Touch* touch) {
    const bool claimed = Layout::onTouchBegan(touch);
    if (_hitted) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch) {
    Layout::onTouchMoved(touch);
    handleMoveLogic(touch, this);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // The release point counts as the last move, so it must be handled before finishTouch() reads
    // the samples.
    handleMoveLogic(touch, this);
    Layout::onTouchEnded(touch);
    finishTouch();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    Layout::onTouchCancelled(touch);
    finishTouch();
}

// Touches reported by another widget, the sender, run through the same press, move and release
// steps as the view's own; the base class gets the event afterwards.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            handleMoveLogic(touch, sender);
            break;
        case TouchEventType::ENDED:
            // The release point is the drag's last move.
            handleMoveLogic(touch, sender);
            finishTouch();
            break;
        case TouchEventType::CANCELED:
            finishTouch();
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

void ScrollView::handlePressLogic(Touch* touch) {
    _motion = Motion::None;
    _velocity = Vec2::ZERO;
    _touching = true;
    _dragging = false;
    _pressTouch = convertToNodeSpace(touch->getLocation());
    _lastTouch = _pressTouch;
    _samples.clear();
    ensureStepping();
}

void ScrollView::handleMoveLogic(Touch* touch, Widget* sender) {
    if (!_touching) return;
    // Measured in the view's space, not the container's, which moves with the drag and would feed
    // its own movement back.
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    if (!_dragging) {
        if (axisMask(now - _pressTouch).length() <= kScrollStartDistance) return;
        // Past the threshold the content catches up with the finger at once.
        _dragging = true;
        _lastTouch = _pressTouch;
        // The widget under the finger gives up its press once the touch has become a drag.
        if (sender != this) sender->cancelPress();
    }
    const Vec2 delta = axisMask(now - _lastTouch);
    _lastTouch = now;
    dragBy(delta);
    // Zero moves are kept too: after a pause of more than 0.1 seconds, the release move pushes out
    // the old samples, and the content is not flung. The newest sample always stays.
    _samples.push_back(Sample{delta, _clock});
    while (_samples.size() > 1 && _samples.front().time < _clock - kVelocityWindow) _samples.pop_front();
}

void ScrollView::dragBy(const Vec2& delta) {
    const Vec2 low = minInnerPosition();
    const Vec2 at = _inner->getPosition();
    if (!_bounceEnabled) {
        _inner->setPosition(clampInnerPosition(at + delta));
        return;
    }
    // Past an edge the content follows the finger at a reduced rate, up to half a view out: the
    // finger's place is worked back from the content's, moved, and mapped forward again.
    auto elastic = [](float finger, float lo, float limit) {
        // With content 30 past the edge the finger stands at 60; moving 20 more gives 80, which
        // maps back to 40. In a 300 wide view the limit is 150.
        if (finger > 0) return std::min(finger * kOutsideDragRate, limit);
        if (finger < lo) return std::max(lo + (finger - lo) * kOutsideDragRate, lo - limit);
        return finger;
    };
    auto finger = [](float content, float lo) {
        if (content > 0) return content / kOutsideDragRate;
        if (content < lo) return lo + (content - lo) / kOutsideDragRate;
        return content;
    };
    _inner->setPosition(Vec2(elastic(finger(at.x, low.x) + delta.x, low.x, _contentSize.width * kMaxOutsideFraction),
                             elastic(finger(at.y, low.y) + delta.y, low.y, _contentSize.height * kMaxOutsideFraction)));
}

void ScrollView::finishTouch() {
    if (!_touching) return;
    // Cleared first so that a stop during the release can end the step; _dragging stays set until
    // afterwards because handleReleaseLogic() tests it.
    _touching = false;
    handleReleaseLogic();
    _dragging = false;
    if (_motion == Motion::None) stopStepping();
}

void ScrollView::handleReleaseLogic() {
    if (!_dragging) return;
    const Vec2 position = _inner->getPosition();
    const Vec2 clamped = clampInnerPosition(position);
    // Content past an edge goes back instead of being flung, whatever the finger's speed.
    if (!position.fuzzyEquals(clamped, 0.01f)) {
        startAutoScroll(clamped, kBounceBackTime, true);
        return;
    }
    if (!_inertiaEnabled || _samples.empty()) return;
    Vec2 total;
    for (const Sample& s : _samples) total += s.delta;
    // The moves span from the frame before the first sample to now.
    const double span = std::max(_clock - _samples.front().time, 1.0 / 60);
    // Moves adding up to 60 over 0.1 seconds give 600 units per second. The span has a floor of
    // 1/60 because samples of a single frame share one clock value and would divide by zero.
    _velocity = total / static_cast<float>(span);
    if (_velocity.length() < kMinSpeed) return;
    // Setting _motion here tells finishTouch() to keep the step running.
    _motion = Motion::Inertia;
    ensureStepping();
}

}  // namespace engine::ui
