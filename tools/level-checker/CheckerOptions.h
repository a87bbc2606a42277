// The command line of the level checker.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/level-checker/LevelBot.h"

struct CheckerOptions {
    std::vector<int> levels;  // empty: every level of xml/level.xml
    int games = 100;          // bot games a level
    int randomGames = 1000;   // random games a level
    std::optional<int> show;  // one game to print move by move
    int jobs = 0;             // threads; 0: every core the process may use
    double pace = 1.5;        // swipes a second on a level with a clock
    LevelBot::Options bot;
    int plays = 1;           // the player's how-manieth start of the level
    int replays = 2;         // wins a level replayed through the real screen
    std::string pictureDir;  // where the win dialog of each replay is saved, if anywhere
    std::vector<std::string> assetDirs;
    std::string reportPath;          // docs/levels.md, and the plot beside it
    std::optional<int> trivialFrom;  // levels from here on may not be won by random moves 9 times in 10
    bool figures = false;
    bool quiet = false;
    bool help = false;
};

// Fills `options` from the arguments; false with `error` naming the bad one.
bool parseCheckerOptions(const std::vector<std::string>& args, CheckerOptions& options, std::string& error);
std::string checkerUsage();
// The cores this process may run on.
int availableCores();
