// Front-most-first node lookup.
#include "hosts/desktop/script/NodeFinder.h"

#include "engine/scene/Node.h"

namespace host {

// Searches a node tree depth first in the reverse of drawing order, so the first match is the
// front-most one. Children are sorted first, because the split at z 0 and the backward walks
// depend on that order. With children at z -1, 0 and 2, the search tries 2, then 0, then the node
// itself, then -1. With visibleOnly, a hidden node cuts off its whole branch.
engine::Node* findNodeByName(engine::Node* node, const std::string& name, bool visibleOnly) {
    if (!node || (visibleOnly && !node->isVisible())) return nullptr;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t firstNonNegative = 0;
    while (firstNonNegative < children.size() && children[firstNonNegative]->getLocalZOrder() < 0) ++firstNonNegative;
    for (size_t i = children.size(); i > firstNonNegative; --i) {
        if (engine::Node* found = findNodeByName(children[i - 1], name, visibleOnly)) return found;
    }
    if (node->getName() == name) return node;
    for (size_t i = firstNonNegative; i > 0; --i) {
        if (engine::Node* found = findNodeByName(children[i - 1], name, visibleOnly)) return found;
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace host
