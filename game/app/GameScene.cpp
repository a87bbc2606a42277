// The game screen.
#include "game/app/GameScene.h"

#include "game/board/GameLayer.h"

// Makes the game screen whole or not at all: a scene that cannot get its gameplay layer is
// deleted, not returned.
GameScene* GameScene::create() {
    auto* scene = new GameScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GameScene::init() {
    if (!Scene::init()) return false;
    layer = GameLayer::create();
    if (!layer) return false;
    addChild(layer);
    return true;
}
