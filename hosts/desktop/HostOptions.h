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
    // Headless frames in which nothing but motion happens run as one step, and nothing is drawn
    // but the pictures asked for: the same game, as fast as the machine goes.
    bool fast = false;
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
    // Where to write what the player does, as a script that plays the same game again.
    std::string recordPath;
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
    // The language of the texts; empty: the one the system's locale names.
    std::string language;
};

// The language a locale's name gives ("fr" for "fr_FR.UTF-8"), "en" for "C", "POSIX" or none.
std::string languageOfLocale(const std::string& locale);
// The language of the system's locale for messages: LC_ALL, else LC_MESSAGES, else LANG.
std::string languageFromEnvironment();

// Fills `options` from the arguments; on a bad argument returns false with `error` naming it.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
// The options, with the asset folder found when one is given.
std::string hostUsage(const std::string& assetFolder = std::string());

}  // namespace host
