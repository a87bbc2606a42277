// Easing curves by their standard formulas, with the ends pinned to exact values.
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
// Wraps an interval action and bends its progress: update turns the linear fraction into a curved
// one through the virtual ease, then hands that to the inner action's update. The inner action is
// started and stopped with the wrapper but not stepped, so the wrapper alone keeps time. Ends are
// handled in update, outside the curves, which lets a curve miss 0 or 1 slightly. A wrapper
// without an inner action has duration 0 and does nothing.
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas, each reaching 1 where it meets the next. For t = 0.5 the second applies: t
// becomes -0.04545, and 7.5625 * t * t + 0.75 gives 0.765625.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->getDuration() : 0), _inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

// Asking the inner action from -1 covers its whole run, start included. If nothing comes before
// its end, only the end counts; otherwise returning t makes timeToNextEvent report 0, so no frame
// is skipped.
double ActionEase::nextEventAfter(double t) const {
    if (!_inner || _inner->nextEventAfter(-1) >= _inner->getDuration()) return _duration;
    return t;
}

double ActionEase::nextChangeAfter(double t) const {
    // Eased, the inner action's still stretches fall at other times: only a still one stays still.
    if (!_inner || _inner->nextChangeAfter(-1) >= _inner->getDuration()) return _duration;
    return t;
}

void ActionEase::update(float t) {
    if (!_inner) return;
    // Exact ends matter: the compound actions finish their remaining parts only on a progress of 1
    // or more.
    if (t >= 1) {
        _inner->update(1);
    } else if (t <= 0) {
        _inner->update(0);
    } else {
        _inner->update(ease(t));
    }
}

#define ENGINE_DEFINE_EASE(Name)                                                        \
    Name* Name::create(ActionInterval* inner) { return autoreleased(new Name(inner)); } \
    Name* Name::clone() const { return create(_inner ? _inner->clone() : nullptr); }

ENGINE_DEFINE_EASE(EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineInOut)
ENGINE_DEFINE_EASE(EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackInOut)
ENGINE_DEFINE_EASE(EaseBounceIn)
ENGINE_DEFINE_EASE(EaseBounceOut)
ENGINE_DEFINE_EASE(EaseBounceInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut)

#undef ENGINE_DEFINE_EASE

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

// Dips below 0 early on: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. The inner action
// must accept progress outside 0 to 1.
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float EaseBackInOut::ease(float t) const {
    // Whatever s is, both halves give 0.5 at the middle, so they join without a jump.
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

float EaseBounceOut::ease(float t) const { return bounceOut(t); }
// The bounce run backwards and upside down, so the small bounces come first.
float EaseBounceIn::ease(float t) const { return 1 - bounceOut(1 - t); }
float EaseBounceInOut::ease(float t) const {
    if (t < 0.5f) return (1 - bounceOut(1 - 2 * t)) * 0.5f;
    return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}

// At t = 0 this would give 2^-10, about 0.001, not 0; update supplies the exact end.
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10 * (t - 1)); }
float EaseExponentialOut::ease(float t) const { return 1 - std::pow(2.0f, -10 * t); }
float EaseExponentialInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return autoreleased(new EaseElasticIn(inner, period));
}
EaseElasticIn* EaseElasticIn::clone() const { return create(_inner ? _inner->clone() : nullptr, _period); }
float EaseElasticIn::ease(float t) const {
    // A quarter period of shift puts the sine at -1 when t reaches 0 after the subtraction, so the
    // curve ends on 1.
    const float s = _period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / _period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return autoreleased(new EaseElasticOut(inner, period));
}
EaseElasticOut* EaseElasticOut::clone() const { return create(_inner ? _inner->clone() : nullptr, _period); }
float EaseElasticOut::ease(float t) const {
    const float s = _period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / _period) + 1;
}

}  // namespace engine
