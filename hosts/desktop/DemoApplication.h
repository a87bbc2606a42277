// The application the host runs until the game's own arrives: an empty screen.
#pragma once

#include "engine/platform/Application.h"

namespace host {

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace host
