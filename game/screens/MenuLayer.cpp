// The dialog base.
#include "game/screens/MenuLayer.h"

// Builds the dialog base in two steps: the new object joins the autorelease pool only once init
// succeeds, and is deleted otherwise.
MenuLayer* MenuLayer::create() {
    auto* layer = new MenuLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setName("gamemenu");
    return true;
}
