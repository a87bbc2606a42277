// An empty screen at the game's design resolution.
#include "hosts/desktop/DemoApplication.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/Scene.h"

namespace host {

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) {
        director->setView(engine::View::createWithRect("My Game", engine::Rect(0, 0, 480, 800), 1.0f));
    }
    director->getView()->setDesignResolutionSize(640, 1066, engine::ResolutionPolicy::FixedWidth);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(engine::Scene::create());
    return true;
}

void DemoApplication::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void DemoApplication::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

}  // namespace host
