// Delivers input to listeners: front-most node first, claiming and swallowing one touch at a time.
#pragma once

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Touch.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // Ordered by the node's place in the scene: a node drawn later is asked earlier.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Negative priorities are asked before every scene-graph listener, positive ones after them.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    // One piece of input waiting for the next frame.
    struct QueuedInput {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        Vec2 location;
        KeyCode key = KeyCode::None;
        bool pressed = false;
    };
    // Input waits here until the next frame dispatches it.
    void queueTouch(TouchPhase phase, const Vec2& location);
    void queueKey(KeyCode key, bool pressed);
    // Told of every input as it is queued, whoever queued it (a host records a game with it).
    void setQueueObserver(std::function<void(const QueuedInput&)> observer) { _observer = std::move(observer); }
    bool hasQueuedInput() const { return !_queue.empty(); }
    // Dispatches the queued input to the listeners under `root`. Without touches allowed (a scene
    // transition is running), queued input is dropped and a touch in progress is cancelled.
    void dispatchQueued(Node* root, bool inputAllowed);
    void dispatchTouch(TouchPhase phase, const Vec2& location, Node* root);
    void dispatchKey(KeyCode key, bool pressed, Node* root);
    void cancelActiveTouch(Node* root);
    bool hasActiveTouch() const { return _activeTouch.get() != nullptr; }

private:
    void registerListener(EventListener* listener);
    // The listeners of one type in the order they are asked.
    void collect(EventListener::Type type, Node* root, std::vector<RefPtr<EventListener>>& out);
    void collectNodes(Node* node);
    static bool canReceive(const EventListener* listener);

    std::vector<EventListener*> _listeners;  // retained, in registration order
    std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
    std::deque<QueuedInput> _queue;
    std::function<void(const QueuedInput&)> _observer;
    std::vector<Node*> _visitOrder;
    std::vector<EventListener*> _fixed;
    // The listeners asked for the event being dispatched, kept for the next one (a listener that
    // dispatches while it is asked gets lists of its own).
    std::vector<RefPtr<EventListener>> _ordered;
    std::vector<RefPtr<EventListener>> _asked;
    int _depth = 0;
    RefPtr<Touch> _activeTouch;
    std::vector<RefPtr<EventListener>> _claimers;
    unsigned long _registrations = 0;
    int _nextTouchId = 0;
};

}  // namespace engine
