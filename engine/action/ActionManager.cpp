// The action manager.
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <limits>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Steps the running actions once per update, from one list kept in the order they were added, with
// a shared record per target for its pause flag and entry count. Removing an action stops and
// releases it at once but only marks its entry dead; compact later closes the gaps. During an
// update that waits until the loop is over, so indexes and entry references stay good while
// actions add or remove others. Emptied entries go to _spare for reuse.
ActionManager::ActionManager() { _entries.reserve(128); }

ActionManager::~ActionManager() {
    for (auto& e : _entries) {
        // Dead entries gave up their reference in kill; releasing them again would be one release
        // too many.
        if (!e->dead) e->action->release();
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    TargetState& state = _targets[target];
    // The paused argument counts only when the target has no entries; otherwise a new action
    // follows the target's present state.
    if (state.entries == 0) state.paused = paused;
    ++state.entries;
    std::unique_ptr<Entry> e;
    if (_spare.empty()) {
        e = std::make_unique<Entry>();
    } else {
        e = std::move(_spare.back());
        _spare.pop_back();
        *e = Entry();
    }
    e->action = action;
    e->target = target;
    // Points into _targets, so the record must outlive the entry: compact still lowers its count
    // through this pointer.
    e->state = &state;
    e->frameAdded = _frame;
    _entries.push_back(std::move(e));
    // Started last, when the entry is already listed, so a removal made during the start can find
    // it.
    action->startWithTarget(target);
}

void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    // Marked before stop and release, so a removal of the same action from within either returns
    // at once.
    e.dead = true;
    _hasDead = true;
    Action* action = e.action;
    // An action without a target has already been stopped.
    if (action->getTarget()) action->stop();
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Goes by index and reads the size afresh, since stopping an action may add entries and move
    // the list's storage.
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (!e.dead && e.target == target) kill(e);
    }
    if (!_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (!e.dead && e.action == action) {
            kill(e);
            break;
        }
    }
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    }
    if (!_updating) compact();
}

void ActionManager::forgetTarget(Node* target) {
    removeAllActionsFromTarget(target);
    auto it = _targets.find(target);
    // During an update dead entries still count, so the record stays for compact to use.
    if (it != _targets.end() && it->second.entries == 0) _targets.erase(it);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < _entries.size(); ++i) kill(*_entries[i]);
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : _entries) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) return e->action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const auto& e : _entries) {
        if (!e->dead && e->target == target) ++n;
    }
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : _entries) {
        if (!e->dead) ++n;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

void ActionManager::update(double dt) {
    _updating = true;
    // Fixed before the loop, so actions added by a step are not visited in this pass.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        // An action added in the current frame waits until _frame has moved on.
        if (e.dead || e.state->paused || e.frameAdded >= _frame) continue;
        // Both stay alive through the step even if the action removes its own node.
        Action* action = e.action;
        Node* target = e.target;
        action->retain();
        target->retain();
        action->step(dt);
        // The dead flag comes first: if the step removed its own action, kill has already run.
        if (!e.dead && action->isDone()) kill(e);
        target->release();
        action->release();
    }
    _updating = false;
    compact();
}

double ActionManager::timeToNextEvent() const {
    // Stays infinite when no unpaused action is left, meaning nothing is due.
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : _entries) {
        if (e->dead || e->state->paused) continue;
        next = std::min(next, e->action->timeToNextEvent());
        // Nothing can be sooner than now, so the search ends.
        if (next <= 0) break;
    }
    return next;
}

double ActionManager::timeToNextChange() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : _entries) {
        if (e->dead || e->state->paused) continue;
        next = std::min(next, e->action->timeToNextChange());
        if (next <= 0) break;
    }
    return next;
}

void ActionManager::compact() {
    if (!_hasDead) return;
    _hasDead = false;
    size_t kept = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i]->dead) {
            --_entries[i]->state->entries;
            _spare.push_back(std::move(_entries[i]));
        } else {
            // Survivors move down in order: with the second of three dead, the third goes to index
            // 1 and the list shrinks to 2.
            if (kept != i) _entries[kept] = std::move(_entries[i]);
            ++kept;
        }
    }
    _entries.resize(kept);
}

}  // namespace engine
