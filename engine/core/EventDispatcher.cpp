// The input dispatcher.
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// Takes the reference that removeEventListener gives back. The two counts on the node must stay in
// step with _byNode, since collectNodes uses them to pass over nodes and whole branches.
void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    listener->_registrationOrder = ++_registrations;
    _listeners.push_back(listener);
    if (listener->_node) {
        _byNode[listener->_node].push_back(listener);
        ++listener->_node->_sceneGraphListeners;
        listener->_node->addBranchListeners(1);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is left as it is; to change its node or priority it
    // has to be removed first.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // On a node that is not running yet, the listener stays silent until
    // resumeEventListenersForTarget is called for that node.
    listener->_paused = !node->isRunning();
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is kept for scene-graph listeners; using 1");
        priority = 1;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    registerListener(listener);
}

// May be called from inside a handler: the dispatch under way walks its own list, and canReceive
// turns the listener down once _registered is false.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    if (listener->_node) {
        // The node is held by a plain pointer and is used here, so its listeners must be removed
        // while it is still alive.
        --listener->_node->_sceneGraphListeners;
        listener->_node->addBranchListeners(-1);
        auto nodeIt = _byNode.find(listener->_node);
        if (nodeIt != _byNode.end()) {
            auto& list = nodeIt->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _byNode.erase(nodeIt);
        }
    }
    listener->_registered = false;
    listener->_node = nullptr;
    // Last, because this may destroy the listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto it = _byNode.find(node);
    if (it == _byNode.end()) return;
    // A copy, because each removal erases from the stored list and the final one erases the map
    // entry itself.
    std::vector<EventListener*> list = it->second;
    for (EventListener* l : list) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = _listeners;
    for (EventListener* l : all) removeEventListener(l);
    _claimers.clear();
    // A touch in progress ends without a cancel call; its later moves and its end are ignored
    // until a new touch begins.
    _activeTouch.reset();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    auto it = _byNode.find(node);
    if (it == _byNode.end()) return;
    // Reaches the listeners of this one node, not those of its children.
    for (EventListener* l : it->second) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    auto it = _byNode.find(node);
    if (it == _byNode.end()) return;
    for (EventListener* l : it->second) l->_paused = false;
}

void EventDispatcher::queueTouch(TouchPhase phase, const Vec2& location) {
    QueuedInput in;
    in.phase = phase;
    in.location = location;
    if (_observer) _observer(in);
    _queue.push_back(in);
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    QueuedInput in;
    in.isKey = true;
    in.key = key;
    in.pressed = pressed;
    if (_observer) _observer(in);
    _queue.push_back(in);
}

void EventDispatcher::dispatchQueued(Node* root, bool inputAllowed) {
    if (!inputAllowed) {
        _queue.clear();
        // Listeners that claimed the touch are told it was cancelled, so they do not wait for an
        // end that was dropped with the queue.
        if (_activeTouch) cancelActiveTouch(root);
        return;
    }
    while (!_queue.empty()) {
        // Copied and taken off before dispatching, so that a handler may queue more input; that
        // input is handled in this same loop.
        QueuedInput in = _queue.front();
        _queue.pop_front();
        if (in.isKey) {
            dispatchKey(in.key, in.pressed, root);
        } else {
            dispatchTouch(in.phase, in.location, root);
        }
    }
}

// Asked just before each call rather than while collecting, because an earlier handler may have
// removed, disabled or paused the listener.
bool EventDispatcher::canReceive(const EventListener* l) {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    return !l->_node || l->_node->isRunning();
}

// Lists nodes in drawing order: children with negative z, the node, then the others. For a node N
// with children A at z -1 and B at z 0 that is A, N, B; collect reads it backwards and asks B, N,
// A.
void EventDispatcher::collectNodes(Node* node) {
    if (node->_branchListeners == 0) return;
    // The two loops split the children at the first z that is not negative, which works only on a
    // sorted list.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectNodes(children[i]);
    if (node->_sceneGraphListeners > 0) _visitOrder.push_back(node);
    for (; i < children.size(); ++i) collectNodes(children[i]);
}

void EventDispatcher::collect(EventListener::Type type, Node* root, std::vector<RefPtr<EventListener>>& out) {
    out.clear();
    std::vector<EventListener*>& fixed = _fixed;
    fixed.clear();
    for (EventListener* l : _listeners) {
        if (l->_type == type && !l->_node) fixed.push_back(l);
    }
    // Stable, so listeners of equal priority are asked in the order they were registered. Priority
    // 0 does not occur among them, as registration turns it into 1.
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
    for (EventListener* l : fixed) {
        if (l->_fixedPriority < 0) out.emplace_back(l);
    }
    if (root) {
        _visitOrder.clear();
        collectNodes(root);
        for (auto it = _visitOrder.rbegin(); it != _visitOrder.rend(); ++it) {
            auto found = _byNode.find(*it);
            if (found == _byNode.end()) continue;
            // Nodes are taken front to back, but the listeners on one node keep their registration
            // order.
            for (EventListener* l : found->second) {
                if (l->_type == type) out.emplace_back(l);
            }
        }
    }
    for (EventListener* l : fixed) {
        if (l->_fixedPriority > 0) out.emplace_back(l);
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& location, Node* root) {
    if (phase == TouchPhase::Began) {
        // A second Began is dropped while a touch is active; it does not replace the first.
        if (_activeTouch) return;  // one touch at a time
        _activeTouch = Touch::create(++_nextTouchId, location);
        _claimers.clear();
        std::vector<RefPtr<EventListener>> own;
        // Only the outermost dispatch uses the shared list. A handler that dispatches in turn
        // would otherwise have collect clear the list still being walked here.
        std::vector<RefPtr<EventListener>>& ordered = _depth++ == 0 ? _ordered : own;
        collect(EventListener::Type::TouchOneByOne, root, ordered);
        for (auto& l : ordered) {
            if (!canReceive(l.get())) continue;
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!touchListener->onTouchBegan) continue;
            // The handler may remove its own node, while the event still points to it.
            RefPtr<Node> keep(l->_node);
            Event event(Event::Type::Touch);
            event.setCurrentTarget(l->_node);
            const bool claimed = touchListener->onTouchBegan(_activeTouch.get(), &event);
            // A listener that unregistered itself in its handler gets no claim, even if it
            // returned true.
            if (claimed && touchListener->isRegistered()) {
                _claimers.push_back(l);
                // A claim without swallowing lets the touch go on to the next listener, so several
                // may claim the same one.
                if (touchListener->isSwallowTouches()) break;
            }
            // The handler may itself have cancelled the touch or removed every listener, which
            // leaves nothing to offer.
            if (event.isStopped() || !_activeTouch) break;
        }
        ordered.clear();
        --_depth;
        return;
    }
    if (!_activeTouch) return;
    RefPtr<Touch> touch = _activeTouch;
    touch->moveTo(location);
    std::vector<RefPtr<EventListener>> own;
    std::vector<RefPtr<EventListener>>& claimers = _depth++ == 0 ? _asked : own;
    // Walks a copy, because a handler may empty _claimers, for instance through
    // removeAllEventListeners.
    claimers = _claimers;
    if (phase != TouchPhase::Moved) {
        // Cleared before the handlers run, so that they see no active touch and may begin a new
        // one; the local reference keeps this touch for them.
        _activeTouch.reset();
        _claimers.clear();
    }
    for (auto& l : claimers) {
        if (!canReceive(l.get())) continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(l.get());
        RefPtr<Node> keep(l->_node);
        Event event(Event::Type::Touch);
        event.setCurrentTarget(l->_node);
        switch (phase) {
            case TouchPhase::Moved:
                if (touchListener->onTouchMoved) touchListener->onTouchMoved(touch.get(), &event);
                break;
            case TouchPhase::Ended:
                if (touchListener->onTouchEnded) touchListener->onTouchEnded(touch.get(), &event);
                break;
            case TouchPhase::Cancelled:
                if (touchListener->onTouchCancelled) touchListener->onTouchCancelled(touch.get(), &event);
                break;
            case TouchPhase::Began:
                break;
        }
        if (event.isStopped()) break;
    }
    // Lets go of the listeners but keeps the vector's storage for the next event.
    claimers.clear();
    --_depth;
}

void EventDispatcher::cancelActiveTouch(Node* root) {
    if (_activeTouch) dispatchTouch(TouchPhase::Cancelled, _activeTouch->getLocation(), root);
}

// Keys are not claimed: each press and each release is offered afresh, front to back, until a
// handler stops it. A release can therefore reach a listener that was not told of the press.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed, Node* root) {
    std::vector<RefPtr<EventListener>> own;
    std::vector<RefPtr<EventListener>>& ordered = _depth++ == 0 ? _ordered : own;
    collect(EventListener::Type::Keyboard, root, ordered);
    for (auto& l : ordered) {
        if (!canReceive(l.get())) continue;
        auto* keyListener = static_cast<EventListenerKeyboard*>(l.get());
        auto& handler = pressed ? keyListener->onKeyPressed : keyListener->onKeyReleased;
        if (!handler) continue;
        RefPtr<Node> keep(l->_node);
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(l->_node);
        handler(key, &event);
        if (event.isStopped()) break;
    }
    ordered.clear();
    --_depth;
}

}  // namespace engine
