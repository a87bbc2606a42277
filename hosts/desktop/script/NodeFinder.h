// Finding nodes of the running scene by name the way a player sees them: front-most first.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace host {

// The front-most node of that name under `root` (later siblings and higher z before earlier
// ones, children over their parent except those drawn under it); with `visibleOnly`, only nodes
// whose whole branch is visible. Null when there is none.
engine::Node* findNodeByName(engine::Node* root, const std::string& name, bool visibleOnly);
// The centre of a node's content box in design coordinates.
engine::Vec2 centreOf(const engine::Node* node);

}  // namespace host
