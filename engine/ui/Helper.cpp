// Widget lookups.
#include "engine/ui/Helper.h"

#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {
// Recursive walk behind both lookups, which differ only in the predicate they pass; the first
// accepted widget ends it.
template <typename Match>
Widget* seek(Node* node, const Match& match) {
    if (!node) return nullptr;
    // A plain node fails the cast but is still descended into, so widgets beneath it are found.
    if (auto* widget = dynamic_cast<Widget*>(node); widget && match(widget)) return widget;
    // Must come before the loop, which takes siblings in their stored order.
    node->sortAllChildren();
    for (Node* child : node->getChildren()) {
        if (Widget* found = seek(child, match)) return found;
    }
    return nullptr;
}
}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return seek(root, [&name](const Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seek(root, [tag](const Widget* w) { return w->getTag() == tag; });
}

}  // namespace engine::ui
