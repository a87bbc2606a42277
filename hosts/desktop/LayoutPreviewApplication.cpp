// The layout preview.
#include "hosts/desktop/LayoutPreviewApplication.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

namespace host {

using namespace engine;

bool LayoutPreviewApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view set before launch is kept, so the window is made only when there is none; either way
    // the lines below have a view to work on.
    if (!director->getView()) {
        // At 480 wide, the 640-unit design width is drawn at 0.75, and 1066 units of height come
        // to 799.5, just filling the 800.
        director->setView(View::createWithRect("Layout preview", Rect(0, 0, 480, 800), 1.0f));
    }
    // The game's design resolution, so the layout sits as it does in the game.
    director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
    // Seconds per frame; the 1.0 matters, as 1 / 60 in integers would give 0.
    director->setAnimationInterval(1.0 / 60);
    ui::Widget* root = ui::LayoutReader::getInstance().widgetFromJsonFile(_layout);
    // Checked before any scene is made, so a failed layout leaves nothing running.
    if (!root) {
        std::fprintf(stderr, "merge-meadow: the layout %s cannot be shown\n", _layout.c_str());
        return false;
    }
    Scene* scene = Scene::create();
    scene->addChild(root);
    director->runWithScene(scene);
    return true;
}

// Stops the frames until applicationWillEnterForeground starts them again.
void LayoutPreviewApplication::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void LayoutPreviewApplication::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

}  // namespace host
