// Finding widgets anywhere under a root: by name and by tag.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

class Helper {
public:
    // Depth first in drawing order (z, then order of arrival), the root itself first; the first
    // widget with that name, or null. Names repeat across a layout, so start from the panel that
    // scopes the one you want.
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
};

}  // namespace engine::ui
