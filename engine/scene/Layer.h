// A node that covers the visible window, positioned by its lower left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
