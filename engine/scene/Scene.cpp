// The root of a screen's node tree; it covers the visible window.
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // A new screen is laid out for the frame as it is now, even when the one on show was not.
    if (View* view = Director::getInstance()->getView()) view->adoptFrameShape();
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
