// The base of every action: something that changes a node over time, stepped once per frame.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target);
    // Ends the action where it is, without completing it.
    virtual void stop();
    // Advances by one frame's step (seconds).
    virtual void step(double dt) = 0;
    // Sets the state at progress t, 0 at the start and 1 at the end.
    virtual void update(float t);
    virtual bool isDone() const = 0;
    // Game time until the action next does something besides following its curve (ends, starts its
    // next part, shows or hides its node): frames before then may be joined into one step without
    // changing what happens. 0 when that is in its next step.
    virtual double timeToNextEvent() const { return 0; }
    // Game time until the action next changes how its node looks; 0 while it moves it. A window
    // with nothing to show need not draw until then.
    virtual double timeToNextChange() const { return 0; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action of known length; instant actions have duration 0.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    // The first moment later than `t` (seconds from the start; negative before the first step) at
    // which the action does something besides following its curve: its end, unless it has parts.
    virtual double nextEventAfter(double t) const;
    // The first moment from `t` on (seconds from the start; negative before the first step) at
    // which the action may change its node's look: `t` itself while it moves it.
    virtual double nextChangeAfter(double t) const { return t; }

protected:
    FiniteTimeAction() = default;
    double _duration = 0;
};

// Helper for the create() factories: autoreleases a constructed action.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
