// Interval actions and the compound actions: sequence, spawn, repeat, repeat forever, delay.
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scheduler.h"

namespace engine {

namespace {
// Turns frame time into progress and progress into work on parts. A stepped action adds to
// _elapsed and calls update with a fraction; Sequence, Spawn and Repeat turn that fraction back
// into seconds, find the parts due and give each its own fraction. They start, update and stop
// their parts without stepping them, while RepeatForever steps its inner action. The
// nextEventAfter and nextChangeAfter queries use seconds local to each action, with -1 meaning not
// yet started. One tolerance serves all time comparisons, so rounding does not push an end into
// the next frame.
constexpr double kTolerance = Scheduler::kTimeTolerance;

// Runs before the parts are stored, and skips nulls just as the constructor does, so the duration
// fits the parts kept. No parts give 0.
double longest(FiniteTimeAction* const* actions, size_t count) {
    double d = 0;
    for (size_t i = 0; i < count; ++i) {
        if (actions[i]) d = std::max(d, actions[i]->getDuration());
    }
    return d;
}

double total(FiniteTimeAction* const* actions, size_t count) {
    double d = 0;
    for (size_t i = 0; i < count; ++i) {
        if (actions[i]) d += actions[i]->getDuration();
    }
    return d;
}
}  // namespace

// ---- ActionInterval ----

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Repeat and RepeatForever start the same object anew for each cycle, so nothing may carry
    // over from the last run.
    _elapsed = 0;
    _stepped = false;
}

// With a duration of 1, an elapsed time of 0.9999995 already counts as done. A duration of 0 is
// done even before the first step.
bool ActionInterval::isDone() const { return _elapsed + kTolerance >= _duration; }

double ActionInterval::timeToNextEvent() const {
    // Before its first step even what happens at time 0 (a sequence's first callback) is to come.
    return std::max(0.0, nextEventAfter(_stepped ? _elapsed : -1.0) - _elapsed);
}

double ActionInterval::timeToNextChange() const {
    return std::max(0.0, nextChangeAfter(_stepped ? _elapsed : -1.0) - _elapsed);
}

void ActionInterval::step(double dt) {
    _stepped = true;
    _elapsed += dt;
    // A finished action gets exactly 1, and a zero duration never reaches the division because
    // isDone is already true. _elapsed keeps any overrun, which RepeatForever carries into the
    // next cycle.
    float t = 1;
    if (!isDone()) t = static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
    update(t);
}

// ---- Sequence ----

Sequence::Sequence(FiniteTimeAction* const* actions, size_t count) : ActionInterval(total(actions, count)) {
    _actions.reserve(count);
    _ends.reserve(count);
    double end = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) continue;
        _actions.emplace_back(actions[i]);
        end += actions[i]->getDuration();
        // Running end times, one for each part kept: durations 1, 0 and 2 give 1, 1 and 3. Both
        // lists must keep the same length and order.
        _ends.push_back(end);
    }
}

Sequence* Sequence::create(FiniteTimeAction* const* actions, size_t count) {
    return autoreleased(new Sequence(actions, count));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : _actions) copies.push_back(a->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Only the current part can be running: earlier ones were stopped as they ended and later ones
    // have not started.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Progress arrives as a rounded float, so the end is taken from t itself and not from the
    // computed seconds. At 1 every remaining part runs to its end, in order.
    const bool finishing = t >= 1;
    // Negative progress, as a back curve gives, counts as time 0.
    const double now = std::max(0.0, static_cast<double>(t)) * _duration;
    // One call can pass several parts. With ends 1, 1 and 3 and t = 0.5, now is 1.5: the first
    // part gets 1 and stops, the zero-length second runs, and the third starts and gets (1.5 - 1)
    // / 2 = 0.25. Finished parts are not reopened if progress falls back.
    while (_current < _actions.size()) {
        // Keeps the part alive through its own update, whatever that update lets go of.
        RefPtr<FiniteTimeAction> action = _actions[_current];
        if (!_currentStarted) {
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        const double start = _current == 0 ? 0 : _ends[_current - 1];
        const double end = _ends[_current];
        if (finishing || now + kTolerance >= end) {
            action->update(1);
            if (!_target) return;  // a part stopped the whole sequence
            action->stop();
            _currentStarted = false;
            ++_current;
            continue;
        }
        action->update(end > start ? static_cast<float>((now - start) / (end - start)) : 1.0f);
        return;
    }
}

// From t = -1 even a zero-length first part counts, since its end at 0 lies after t; the answer is
// then at most 0, which timeToNextEvent reports as now.
double Sequence::nextEventAfter(double t) const {
    double start = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        const double end = _ends[i];
        // The part running at `t`: what it does next, or its end, when the next part starts.
        if (end > t + kTolerance) return std::min(end, start + _actions[i]->nextEventAfter(t - start));
        start = end;
    }
    return _duration;
}

// Looks past parts that change nothing. With a 2 s delay first and t = 0.5, the delay answers 2,
// its full length, so the search moves on and asks the next part from -1; if that one changes from
// its start, the answer is 2.
double Sequence::nextChangeAfter(double t) const {
    double start = 0;
    bool running = true;  // the part that runs at `t`; those after it have not started
    for (size_t i = 0; i < _actions.size(); ++i) {
        const double end = _ends[i];
        if (running && end <= t + kTolerance) {
            start = end;
            continue;
        }
        const double local = running ? t - start : -1.0;
        const double at = _actions[i]->nextChangeAfter(local);
        // Parts may answer with a time already gone by, so the result is held to t for the running
        // part and to the start for a later one.
        if (at < end - start - kTolerance) return start + std::max(at, running ? local : 0.0);
        // Unchanged through this part: the next one starts where it ends.
        running = false;
        start = end;
    }
    return _duration;
}

// ---- Spawn ----

Spawn::Spawn(FiniteTimeAction* const* actions, size_t count) : ActionInterval(longest(actions, count)) {
    _actions.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (actions[i]) _actions.emplace_back(actions[i]);
    }
}

Spawn* Spawn::create(FiniteTimeAction* const* actions, size_t count) { return autoreleased(new Spawn(actions, count)); }

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : _actions) copies.push_back(a->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags must match _actions in size before any update, which indexes them unchecked.
    _finished.assign(_actions.size(), false);
    for (auto& a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        // Before the first start _finished is empty, so parts that never started are not stopped.
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    }
    // Marking all parts finished makes a second stop, or an update after it, pass them by.
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const bool finishing = t >= 1;
    const double now = std::max(0.0, static_cast<double>(t)) * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        RefPtr<FiniteTimeAction> action = _actions[i];
        const double d = action->getDuration();
        const bool ends = finishing || now + kTolerance >= d;
        // Each part is measured against its own duration: with parts of 1 s and 4 s and t = 0.5,
        // now is 2, so the first gets 1 and the second 0.5. The division is reached only when d is
        // above now, so d is not 0.
        action->update(ends ? 1.0f : static_cast<float>(now / d));
        // No target means the part's update stopped this spawn, and stop has already dealt with
        // the other parts.
        if (!_target) return;
        if (ends) {
            action->stop();
            _finished[i] = true;
        }
    }
}

double Spawn::nextEventAfter(double t) const {
    double next = _duration;
    for (const auto& a : _actions) {
        // Parts already over are left out, or their past end times would win the minimum.
        if (a->getDuration() > t + kTolerance) next = std::min(next, a->nextEventAfter(t));
    }
    return next;
}

double Spawn::nextChangeAfter(double t) const {
    double next = _duration;
    for (const auto& a : _actions) {
        if (a->getDuration() > t + kTolerance) next = std::min(next, std::max(t, a->nextChangeAfter(t)));
    }
    return next;
}

// ---- Repeat ----

Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(action ? action->getDuration() * times : 0), _inner(action), _times(action ? times : 0) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) { return autoreleased(new Repeat(action, times)); }

Repeat* Repeat::clone() const { return create(_inner ? _inner->clone() : nullptr, _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!_inner) return;
    const bool finishing = t >= 1;
    const double d = _inner->getDuration();
    const double now = std::max(0.0, static_cast<double>(t)) * _duration;
    // With a 0.5 s action run 4 times and t = 0.6, now is 1.2: two cycles end at 0.5 and 1.0, then
    // the third gets (1.2 - 1.0) / 0.5 = 0.4. An action of no length runs all its cycles in one
    // call.
    while (_completed < _times) {
        if (!_innerRunning) {
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
        // Multiplied out afresh for each cycle, so rounding errors do not add up over many
        // repeats.
        const double end = (_completed + 1) * d;
        if (finishing || now + kTolerance >= end) {
            _inner->update(1);
            if (!_target) return;
            _inner->stop();
            _innerRunning = false;
            ++_completed;
            continue;
        }
        _inner->update(d > 0 ? static_cast<float>((now - _completed * d) / d) : 1.0f);
        return;
    }
}

double Repeat::nextEventAfter(double t) const {
    const double d = _inner ? _inner->getDuration() : 0;
    if (d <= 0) return _duration;
    // The tolerance puts a time just short of a boundary into the next cycle. For t = -1 the cycle
    // is held at 0 while t - start stays -1, so the inner action still answers as not started.
    const double cycle = std::max(0.0, std::floor((t + kTolerance) / d));
    if (cycle >= _times) return _duration;
    const double start = cycle * d;
    return std::min(start + d, start + _inner->nextEventAfter(t - start));
}

double Repeat::nextChangeAfter(double t) const {
    const double d = _inner ? _inner->getDuration() : 0;
    if (d <= 0) return _duration;
    const double cycle = std::max(0.0, std::floor((t + kTolerance) / d));
    if (cycle >= _times) return _duration;
    const double start = cycle * d;
    const double at = _inner->nextChangeAfter(t - start);
    // A change before the cycle's end is moved to the repeat's own time and kept from falling
    // before t.
    if (at < d - kTolerance) return start + std::max(at, t - start);
    // Unchanged for the rest of this cycle: the next one starts again from the beginning.
    return std::min(_duration, start + d + std::max(0.0, _inner->nextChangeAfter(-1.0)));
}

// ---- RepeatForever ----

RepeatForever::RepeatForever(ActionInterval* action) : _inner(action) {}

RepeatForever* RepeatForever::create(ActionInterval* action) { return autoreleased(new RepeatForever(action)); }

RepeatForever* RepeatForever::clone() const { return create(_inner ? _inner->clone() : nullptr); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner) _inner->stop();
    Action::stop();
}

double RepeatForever::timeToNextEvent() const { return _inner ? _inner->timeToNextEvent() : 0; }

double RepeatForever::timeToNextChange() const { return _inner ? _inner->timeToNextChange() : 0; }

void RepeatForever::step(double dt) {
    if (!_inner) return;
    _inner->step(dt);
    // Finished cycles start again at once, keeping what is left of the frame, up to the scheduler's
    // per-frame cap so a cycle too short to use up the frame cannot keep it from ending.
    unsigned int cycles = 0;
    // The target is checked first because a callback in the inner action may have stopped this
    // one.
    while (_target && _inner->isDone()) {
        // Must be read before the restart, which sets the elapsed time to 0. A 0.3 s action given
        // a 0.5 s frame leaves 0.2, which the next cycle is stepped by.
        const double leftover = std::max(0.0, _inner->getElapsed() - _inner->getDuration());
        _inner->stop();
        _inner->startWithTarget(_target);
        // An action of no length would restart without end here, so it runs once a frame.
        if (_inner->getDuration() <= 0 || leftover <= kTolerance) break;
        if (++cycles >= Scheduler::kMaxTicksPerFrame) break;
        _inner->step(leftover);
    }
}

// ---- DelayTime ----

DelayTime* DelayTime::create(double duration) { return autoreleased(new DelayTime(duration)); }

DelayTime* DelayTime::clone() const { return create(_duration); }

}  // namespace engine
