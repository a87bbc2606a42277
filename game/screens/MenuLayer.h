// The base of the meta dialogs: a layer whose opacity cascades to its widgets, named "gamemenu".
#pragma once

#include "engine/scene/Layer.h"

class MenuLayer : public engine::Layer {
public:
    static MenuLayer* create();
    // Cascading opacity and the node name "gamemenu". Dialogs that start as plain layers call
    // Layer::init instead and carry no name.
    bool init() override;

protected:
    MenuLayer() = default;
};
