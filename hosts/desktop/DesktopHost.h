// Runs an application: in a window at the real frame rate, or headless at exactly 1/60 s a frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/HostLaunch.h"
#include "hosts/desktop/DesktopJavaSide.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/MonkeyLives.h"
#include "hosts/desktop/script/Script.h"

namespace engine {
class Application;
}

namespace host {

class DesktopHost {
public:
    explicit DesktopHost(const HostOptions& options) : _options(options) {}
    // Sets up files and the view, launches the application and runs frames; the exit status.
    // The asset folder must hold `neededAssets` (paths under it), or nothing starts.
    int run(engine::Application& app, const std::vector<std::string>& neededAssets = {});

    static constexpr double kHeadlessStep = kHeadlessFrameStep;
    static constexpr double kMaxWindowStep = kLongestFrameStep;
    // An arrow key's swipe, in design points.
    static constexpr float kSwipeLength = 200;

private:
    int runHeadless();
    // With `life`, plays that life of a run with relaunches and reports to the run's parent process.
    int runMonkey(engine::Application& app, const MonkeyLives::Life* life);
    int runWindow();
    // Runs the script with the given frame step; non-zero (with the message printed) when it fails.
    int runScript(const std::function<std::optional<double>()>& stepFrame);
    HostOptions _options;
    DesktopJavaSide _javaSide;
    std::optional<Script> _script;
    bool _scriptEnded = false;  // the script quit or the host stopped under it
};

}  // namespace host
