// Actions that take no time: callbacks, visibility, placement, removal.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Gives one-shot effects the interface of timed actions, so they can stand alone or sit between
// timed parts of a compound. The base class supplies the start, step and done logic, and each
// concrete class adds only its effect in update and a clone that copies its settings. Objects come
// from create, already autoreleased, so whoever keeps one must hold a reference.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return _done; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
    // Says whether step has run since the last start; ActionManager reads it through isDone right
    // after the step.
    bool _done = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> func) : _func(std::move(func)) {}
    // clone copies the function object, so state captured by value is copied too, while captured
    // pointers and references stay shared.
    std::function<void()> _func;
};

// A callback that is given the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> func) : _func(std::move(func)) {}
    std::function<void(Node*)> _func;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

// The outcome depends on the visibility at the moment it runs, so running it twice restores the
// first state.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : _position(position) {}
    Vec2 _position;
};

// Removes the node from its parent, through the parent's removeChild.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    // Handed on unchanged to removeFromParentAndCleanup.
    bool _cleanup;
};

}  // namespace engine
