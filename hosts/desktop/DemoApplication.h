// The application the host runs until the game's own arrives: a small scene of engine nodes
// (pictures, labels, a digit label, colour layers, an inverted clip) to check drawing by eye.
#pragma once

#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

namespace host {

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The scene it shows, for the window and for tests.
    static engine::Scene* createDemoScene();
};

}  // namespace host
