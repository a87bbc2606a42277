// The action base.
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

// Clears only the current target: getOriginalTarget() still returns the node, held as a plain
// pointer without ownership.
void Action::stop() { _target = nullptr; }

void Action::update(float) {}

double FiniteTimeAction::nextEventAfter(double) const { return _duration; }

}  // namespace engine
