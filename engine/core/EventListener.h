// Input listeners: one-touch-at-a-time touch listeners and keyboard listeners.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/core/KeyCode.h"

namespace engine {

class Event;
class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    // The node whose place in the scene graph orders this listener, or null for a fixed priority.
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long _registrationOrder = 0;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    // Return true to claim the touch: the claimer alone then gets moved, ended and cancelled.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing claim hides the touch from every listener behind this one.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
