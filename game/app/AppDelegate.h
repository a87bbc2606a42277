// The application: start-up, going to the background and coming back.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    ~AppDelegate() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
