// What the scene draws into: a window, an off-screen picture, or nothing.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // A frame of the visible window, in design units.
    virtual void beginFrame(const Size& designSize) = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
