// A full-window node.
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {

// Creates an autoreleased node that takes the window's size in init; its position means the lower
// left corner, while scale and rotation pivot on the centre.
Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
