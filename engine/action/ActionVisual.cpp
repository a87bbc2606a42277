// Fade, tint and blink actions.
#include "engine/action/ActionVisual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Blends a node's opacity and color, and switches its visibility, from the progress an interval
// action is given. Each startWithTarget records the node's present look, and update works from
// that record, so the start must come first. This helper keeps byte values within their two ends:
// progress of 0 or less gives a, 1 or more gives b, so an overshooting ease cannot wrap a byte
// around. Between them it rounds to the nearest value: from 0 to 255 at 0.5 is 127.5, which
// becomes 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t >= 1) return b;
    if (t <= 0) return a;
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

FadeTo* FadeTo::create(double duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }
FadeTo* FadeTo::clone() const { return create(_duration, _end); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_start, _end, t));
}

// Fades up from the opacity the node has at the start and does not set it to 0 first, so a node
// already at 255 shows no change.
FadeIn* FadeIn::create(double duration) { return autoreleased(new FadeIn(duration)); }
// Overridden so that the copy is a FadeIn again; the inherited clone would make a plain FadeTo.
FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(double duration) { return autoreleased(new FadeOut(duration)); }
FadeOut* FadeOut::clone() const { return create(_duration); }

TintTo* TintTo::create(double duration, const Color3B& color) { return autoreleased(new TintTo(duration, color)); }
TintTo* TintTo::clone() const { return create(_duration, _end); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t), lerpByte(_start.b, _end.b, t)));
}

Blink* Blink::create(double duration, int times) { return autoreleased(new Blink(duration, times)); }
Blink* Blink::clone() const { return create(_duration, _times); }

// Visibility is saved before the first update can hide the node.
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

// Without this, a blink stopped during a hidden half would leave the node hidden.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

double Blink::nextEventAfter(double t) const {
    if (_times <= 0) return _duration;
    const double half = _duration / (2.0 * _times);
    if (half <= 0) return _duration;
    // Gives the next half boundary strictly after t. With a duration of 2 and 2 blinks a half
    // lasts 0.5, so t = 0.6 gives 1.0, and t = 0.5 also gives 1.0. The tolerance matches the one
    // in update, so a half that update already counts as begun is not announced again.
    const double next = (std::floor((t + Scheduler::kTimeTolerance) / half) + 1) * half;
    return std::min(_duration, std::max(0.0, next));
}

void Blink::update(float t) {
    if (!_target) return;
    // A count of 0 has to leave here, as it would divide by zero below.
    if (t >= 1 || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is one hidden half and one shown half; a half begins in the first frame that
    // reaches it, as an action ends.
    const double half = _duration / (2.0 * _times);
    // Counts the halves begun so far, with progress turned back into time. Even counts hide and
    // odd ones show: a duration of 2 with 2 blinks hides from 0, shows from 0.5, hides from 1.0
    // and shows from 1.5.
    const double halves = half > 0 ? std::floor((t * _duration + Scheduler::kTimeTolerance) / half) : 0;
    _target->setVisible(static_cast<long>(halves) % 2 == 1);
}

}  // namespace engine
