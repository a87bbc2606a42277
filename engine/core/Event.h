// What an input listener is handed alongside the touch or key; it can stop further listeners.
#pragma once

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
