// The running scene's node tree as JSON, for scripts and people to read: every node an object
// with "type", "name", "tag", "visible", "world" (its anchor point in design coordinates),
// "size", "opacity", "text" (labels and text widgets), "movement" (armatures) and "children" in
// drawing order.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace host {

nlohmann::ordered_json dumpNode(engine::Node* node);
// Writes the running scene's tree to a file; false, with a log line, when it cannot.
bool dumpRunningScene(const std::string& path);
// The class name of a node without namespaces ("Sprite", "GameLayer").
std::string typeNameOf(const engine::Node* node);

}  // namespace host
