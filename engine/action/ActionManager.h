// Runs every action once per frame, in the order the actions were started.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // Starts the action on the target now; it first advances in the next frame.
    void addAction(Action* action, Node* target, bool paused);
    // Removal stops an action where it is; no pending callback of it runs.
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    // The node is going away: its actions end and what was kept about it goes too.
    void forgetTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the start of a new frame (the director calls it first thing).
    void beginFrame() { ++_frame; }
    // Steps every action started before this frame; completions fire here, in start order.
    void update(double dt);
    // Game time until a running action next does something besides following its curve;
    // infinity when none runs.
    double timeToNextEvent() const;
    // Game time until a running action next changes how something looks.
    double timeToNextChange() const;

private:
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };
    struct Entry {
        Action* action = nullptr;  // retained
        Node* target = nullptr;
        TargetState* state = nullptr;
        unsigned long frameAdded = 0;
        bool dead = false;
    };
    void kill(Entry& entry);
    void compact();

    std::vector<std::unique_ptr<Entry>> _entries;
    // Entries and targets are kept for the next actions: a running game allocates none for them.
    std::vector<std::unique_ptr<Entry>> _spare;
    std::unordered_map<const Node*, TargetState> _targets;
    unsigned long _frame = 0;
    bool _updating = false;
    bool _hasDead = false;
};

}  // namespace engine
