// Move, scale, rotate and Bezier actions. Each lands exactly on its end value when it completes.
#include "engine/action/ActionTransform.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Progress 1 is the exact end value; eases may overshoot past it on the way.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
}  // namespace

// ---- MoveTo ----

MoveTo* MoveTo::create(double duration, const Vec2& position) { return autoreleased(new MoveTo(duration, position)); }
// The copy gets only the duration and the end point. Its start is read when it is started itself,
// so one action can be cloned for nodes at different places.
MoveTo* MoveTo::clone() const { return create(_duration, _end); }

// The start is read here and not in create, so the move begins wherever the node stands when the
// action starts.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // Progress that arrives while no target is set is ignored.
    if (!_target) return;
    // Writes an absolute position worked out from _start, so a shift of the node by something else
    // between two frames is overwritten, unlike in MoveBy.
    _target->setPosition(Vec2(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t)));
}

// ---- MoveBy ----

MoveBy* MoveBy::create(double duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

// Both points begin equal, so the first update finds no outside movement to add.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _previous = _start;
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node meanwhile (another MoveBy, say) is kept.
    const Vec2 current = _target->getPosition();
    // With a start of 0, a delta of 100 and 20 written at t = 0.2, a push to 25 by something else
    // makes _start 5, and t = 0.3 then gives 35.
    _start += current - _previous;
    const Vec2 next = t == 1 ? _start + _delta : _start + _delta * t;
    _target->setPosition(next);
    // Must be the position just written; otherwise the next update would take this action's own
    // step for outside movement and add it twice.
    _previous = next;
}

// ---- ScaleTo ----

ScaleTo* ScaleTo::create(double duration, float scale) { return autoreleased(new ScaleTo(duration, scale, scale)); }
ScaleTo* ScaleTo::create(double duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }
ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

// The axes run separately, so a node scaled unevenly at the start still reaches both end values
// together.
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

// ---- ScaleBy ----

ScaleBy* ScaleBy::create(double duration, float scale) { return autoreleased(new ScaleBy(duration, scale, scale)); }
ScaleBy* ScaleBy::create(double duration, float sx, float sy) { return autoreleased(new ScaleBy(duration, sx, sy)); }
ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

// The factor applies to the scale found at the start: from 2 with a factor of 1.5 the end is 3,
// and halfway is 2.5. An axis that starts at 0 stays at 0.
void ScaleBy::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _startX * _byX, t));
    _target->setScaleY(lerp(_startY, _startY * _byY, t));
}

// ---- RotateTo ----

RotateTo* RotateTo::create(double duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }
RotateTo* RotateTo::clone() const { return create(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

// Angles are plain numbers here: from 350 to 10 the node turns back through 180 at the halfway
// point rather than 20 degrees forward.
void RotateTo::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _end, t));
}

// ---- RotateBy ----

RotateBy* RotateBy::create(double duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }
RotateBy* RotateBy::clone() const { return create(_duration, _by); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

// The end is measured from the start angle, so 720 makes two full turns. _start stays fixed, so
// two of these running on one node overwrite each other instead of adding up.
void RotateBy::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _start + _by, t));
}

// ---- BezierTo ----

BezierTo* BezierTo::create(double duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}
BezierTo* BezierTo::clone() const { return create(_duration, _config); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!_target) return;
    // The end point is set directly, since the weighted sum below could miss it by a rounding
    // error.
    if (t == 1) {
        _target->setPosition(_config.endPosition);
        return;
    }
    const float u = 1 - t;
    // The cubic Bezier weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. An
    // ease that goes past 1 carries the node on along the extended curve; at t = 1.1 w3 is 1.331
    // and w2 is -0.363.
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const Vec2& p1 = _config.controlPoint1;
    const Vec2& p2 = _config.controlPoint2;
    const Vec2& p3 = _config.endPosition;
    _target->setPosition(
        Vec2(w0 * _start.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * _start.y + w1 * p1.y + w2 * p2.y + w3 * p3.y));
}

}  // namespace engine
