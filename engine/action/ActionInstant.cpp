// Instant actions.
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

// Does each action's whole effect in a single update, whatever progress it is given. Run directly,
// step marks the action done and calls update(1); inside a sequence, spawn or repeat, the compound
// calls update itself and _done plays no part. Starting again clears _done, so one object can run
// many times.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(double) {
    // Set before the work, so a callback that starts this same action again leaves it not done.
    _done = true;
    update(1);
}

CallFunc* CallFunc::create(std::function<void()> func) { return autoreleased(new CallFunc(std::move(func))); }
CallFunc* CallFunc::clone() const { return create(_func); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a callback does nothing.
    if (_func) _func();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) { return autoreleased(new CallFuncN(std::move(func))); }
CallFuncN* CallFuncN::clone() const { return create(_func); }
void CallFuncN::update(float) {
    if (_func && _target) _func(_target);
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) { return autoreleased(new Place(position)); }
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    // Removal may drop the node's last other reference; ActionManager::update holds the node and
    // the action until the step returns.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
