// Dumping the scene tree.
#include "hosts/desktop/script/SceneDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <typeinfo>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace host {

// Walks the running scene from its root and turns each node into a JSON object, with its children
// nested inside, then writes the tree to a file. Type names come from run-time type information,
// shortened to the part after the last "::", so engine::ui::Text becomes Text. Text and armature
// movement are added only for nodes whose dynamic type has them. The node passed in must not be
// null.
std::string typeNameOf(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is released with free once the name
    // has been copied; freeing null after a failure does nothing.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {
// Tries each text-bearing class in turn and returns a pointer to the node's own string, or null
// for other nodes. The pointer must not outlive the node, and an empty label still gives a
// pointer, so its "text" appears as an empty string.
const std::string* textOf(const engine::Node* node) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return &label->getString();
    if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(node)) return &atlas->getString();
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) return &text->getString();
    if (auto* atlas = dynamic_cast<const engine::ui::TextAtlas*>(node)) return &atlas->getString();
    return nullptr;
}
}  // namespace

nlohmann::ordered_json dumpNode(engine::Node* node) {
    // The ordered type keeps keys in the order they are assigned here, where plain JSON objects
    // would sort them by name.
    nlohmann::ordered_json out;
    out["type"] = typeNameOf(node);
    out["name"] = node->getName();
    out["tag"] = node->getTag();
    out["visible"] = node->isVisible();
    const engine::Vec2 world = node->convertToWorldSpace(node->getAnchorPointInPoints());
    out["world"] = {world.x, world.y};
    out["size"] = {node->getContentSize().width, node->getContentSize().height};
    out["opacity"] = node->getOpacity();
    if (const std::string* text = textOf(node)) out["text"] = *text;
    if (auto* armature = dynamic_cast<const engine::Armature*>(node)) {
        out["movement"] = armature->getAnimation() ? armature->getAnimation()->getCurrentMovementID() : "";
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Sorting comes before the walk so that the array follows drawing order and not the order in
    // which children were added. It may reorder the node's child list, which is why the node is
    // not const.
    node->sortAllChildren();
    for (engine::Node* child : node->getChildren()) children.push_back(dumpNode(child));
    out["children"] = std::move(children);
    return out;
}

bool dumpRunningScene(const std::string& path) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("cannot dump %s: no scene is running", path.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::trunc);
    // Indents by two spaces. The replace handler turns bytes that are not valid UTF-8 into the
    // replacement character; the default handler would throw on such a name or text.
    out << dumpNode(scene).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    if (!out) {
        engine::log("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace host
