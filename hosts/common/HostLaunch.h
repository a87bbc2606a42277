// Setting the engine up around an application and launching it, the same for every host (the
// desktop program, the library a Java activity loads): content and writable folders, the store,
// sound, the calendar, the view; and taking it all down again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/common/ClockSetting.h"

namespace engine {
class Application;
}

namespace host {

// A frame of a run without a window: exactly 1/60 s of game time.
constexpr double kHeadlessFrameStep = 1.0 / 60;
// The longest frame a host runs: a slow frame or a stall moves the game on by this much at most.
constexpr double kLongestFrameStep = 1.0 / 20;

struct LaunchSettings {
    std::string assetDir;
    // Empty: the engine's default writable folder.
    std::string dataDir;
    // The frame in pixels; without one the application makes its own view.
    std::optional<engine::Size> frame;
    // Seeds the game's random generator, so a scripted run replays exactly.
    std::optional<uint32_t> seed;
    // Starts the calendar there; it then moves with game time only.
    std::optional<ClockSetting> clock;
    // Real sound through the mixer; otherwise silent, with a record of what would have played.
    bool sound = false;
};

enum class LaunchResult { Launched, NoAssetFolder, Failed };

// Sets the engine up and launches the application. Unless launched, `error` says why, and
// whatever the application made on the way has been let go.
LaunchResult launchApplication(const LaunchSettings& settings, engine::Application& app, std::string& error);
// Ends the running scene and lets go of everything the run made; the sound backend is closed.
void shutDownApplication();

}  // namespace host
