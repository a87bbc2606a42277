// The game screen: a scene with one gameplay layer.
#pragma once

#include "engine/scene/Scene.h"

class GameLayer;

class GameScene : public engine::Scene {
public:
    // Null when the scene or its layer cannot be made.
    static GameScene* create();
    bool init() override;
    GameLayer* getGameLayer() const { return layer; }

private:
    GameScene() = default;
    GameLayer* layer = nullptr;
};
