// The command line of merge-meadow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/ClockSetting.h"

namespace host {

struct HostOptions {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;
    int frameWidth = 480;
    int frameHeight = 800;
    bool frameGiven = false;
    std::string assetDir;
    std::string dataDir;
    std::optional<ClockSetting> clock;
    // Seeds the game's random generator, so a scripted run replays exactly.
    std::optional<uint32_t> seed;
    std::string scriptPath;
    // A layout to show alone instead of the game, and a picture of the last frame to save.
    std::string previewLayout;
    // Random events to play headless with the exerciser (see Monkey).
    std::optional<long> monkeyEvents;
    // With the exerciser: about every so many events, end the game at a random moment and launch it
    // again on the same data folder, checking that what was last seen comes back (see MonkeyLives).
    std::optional<long> relaunchEvery;
    // A campaign level to open as soon as the title is ready.
    std::optional<int> startLevel;
    std::string screenshotPath;
};

// Fills `options` from the arguments; on a bad argument returns false with `error` naming it.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
std::string hostUsage();

}  // namespace host
