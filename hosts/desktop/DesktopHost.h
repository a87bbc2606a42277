// Runs an application: in a window at the real frame rate, or headless at exactly 1/60 s a frame.
#pragma once

#include "hosts/desktop/HostOptions.h"

namespace engine {
class Application;
}

namespace host {

class DesktopHost {
public:
    explicit DesktopHost(const HostOptions& options) : _options(options) {}
    // Sets up files and the view, launches the application and runs frames; the exit status.
    int run(engine::Application& app);

    static constexpr double kHeadlessStep = 1.0 / 60;
    static constexpr double kMaxWindowStep = 1.0 / 20;

private:
    int runHeadless();
    int runWindow();
    HostOptions _options;
};

}  // namespace host
