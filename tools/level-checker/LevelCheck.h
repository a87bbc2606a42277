// A checker run: reads the levels asked about, plays their games on every thread it is given and
// adds them up. Boards are built on the calling thread (the game's catalogue is not shared); the
// games only copy and play plain board states, so their results do not depend on the threads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/level-checker/CheckerOptions.h"
#include "tools/level-checker/LevelGame.h"
#include "tools/level-checker/LevelSetup.h"
#include "tools/level-checker/LevelStats.h"

struct LevelCheckResult {
    int level = 0;
    bool loaded = false;
    std::string error;  // why the level could not be played
    LevelSetup setup;
    std::vector<GameResult> bot;  // game g is entry g - 1
    std::vector<GameResult> random;
    LevelStats stats;
};

class LevelCheck {
public:
    // Lines about the run's progress, and each level once its games are over.
    using Progress = std::function<void(const std::string& line)>;
    using LevelDone = std::function<void(const LevelCheckResult& result)>;

    explicit LevelCheck(const CheckerOptions& options) : options(options) {}
    std::vector<LevelCheckResult> run(const std::vector<int>& levels, const Progress& progress,
                                      const LevelDone& levelDone);

    // How game `game` (from 1) of a level is played: its player's seed, the pace, the bot.
    static GamePlan planFor(const LevelSetup& setup, const CheckerOptions& options, int game, GamePlan::Player player);

    double seconds() const { return elapsed; }

private:
    CheckerOptions options;
    double elapsed = 0;
};
