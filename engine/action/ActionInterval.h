// Actions that run over a duration, and the compound actions that sequence and repeat them.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/SmallBlocks.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    // Done in the first frame where the elapsed time reaches the duration (within 1e-6 s).
    bool isDone() const override;
    double timeToNextEvent() const override;
    double timeToNextChange() const override;
    double getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    explicit ActionInterval(double duration) { _duration = duration > 0 ? duration : 0; }
    double _elapsed = 0;
    bool _stepped = false;  // a first step has been taken since the start
};

// Runs its parts one after the other; a part that ends mid-frame hands the rest of the frame on.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(actions.data(), actions.size());
    }
    static Sequence* create(FiniteTimeAction* const* actions, size_t count);
    template <typename... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        FiniteTimeAction* const parts[] = {first, rest...};
        return create(parts, 1 + sizeof...(rest));
    }
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double nextEventAfter(double t) const override;
    double nextChangeAfter(double t) const override;

private:
    Sequence(FiniteTimeAction* const* actions, size_t count);
    std::vector<RefPtr<FiniteTimeAction>, SmallBlockAllocator<RefPtr<FiniteTimeAction>>> _actions;
    std::vector<double, SmallBlockAllocator<double>> _ends;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its parts together; it ends with the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return create(actions.data(), actions.size());
    }
    static Spawn* create(FiniteTimeAction* const* actions, size_t count);
    template <typename... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        FiniteTimeAction* const parts[] = {first, rest...};
        return create(parts, 1 + sizeof...(rest));
    }
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double nextEventAfter(double t) const override;
    double nextChangeAfter(double t) const override;

private:
    Spawn(FiniteTimeAction* const* actions, size_t count);
    std::vector<RefPtr<FiniteTimeAction>, SmallBlockAllocator<RefPtr<FiniteTimeAction>>> _actions;
    std::vector<bool, SmallBlockAllocator<bool>> _finished;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    double nextEventAfter(double t) const override;
    double nextChangeAfter(double t) const override;

private:
    Repeat(FiniteTimeAction* action, unsigned int times);
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

// Repeats an interval action until stopped; it never completes.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    double timeToNextEvent() const override;
    double timeToNextChange() const override;

private:
    explicit RepeatForever(ActionInterval* action);
    RefPtr<ActionInterval> _inner;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    DelayTime* clone() const override;
    // A delay changes nothing.
    double nextChangeAfter(double) const override { return _duration; }

private:
    explicit DelayTime(double duration) : ActionInterval(duration) {}
};

}  // namespace engine
