// Runs an application: in a window at the real frame rate, or headless at exactly 1/60 s a frame.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/HostLaunch.h"
#include "hosts/desktop/DesktopJavaSide.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/MonkeyLives.h"
#include "hosts/desktop/WindowPlace.h"
#include "hosts/desktop/script/Script.h"
#include "hosts/desktop/script/ScriptRecorder.h"
#include "hosts/desktop/script/ScriptRunner.h"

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
    // The window's title: the game's name.
    static constexpr const char* kWindowTitle = "Merge Meadow";

private:
    int runHeadless();
    // With `life`, plays that life of a run with relaunches and reports to the run's parent process.
    int runMonkey(engine::Application& app, const MonkeyLives::Life* life);
    int runWindow();
    // Runs the script with the given frame step; non-zero (with the message printed) when it fails.
    int runScript(const ScriptRunner::FrameStep& stepFrame);
    // The seed, calendar and frame of a script's first lines, where the command line gives none;
    // false with `error` naming the line when its calendar cannot be read.
    bool takeScriptSettings(const Script& script, LaunchSettings& settings, std::string& error) const;
    static ClockSetting recordedClock(const std::optional<ClockSetting>& given);
    // The game's trips to the background, the window's new size and the levels the exerciser
    // opens, as the record sees them.
    void toBackground();
    void toForeground();
    void resizeTo(int width, int height);
    void openLevel(int level);
    void giveGold(int gold);
    void openMapDialog(int kind, uint32_t choice);
    // Recorded, the calendar keeps up with the wall.
    void keepCalendarWithTheWall();
    // Played fast, commits the saves held since the last commit now and then.
    void keepHeldWrites();
    HostOptions _options;
    DesktopJavaSide _javaSide;
    std::optional<Script> _script;
    bool _scriptEnded = false;  // the script quit or the host stopped under it
    ScriptRecorder _recorder;
    WindowPlace _place;
    double _wallStart = -1;
    std::chrono::steady_clock::time_point _lastCommit;
};

}  // namespace host
