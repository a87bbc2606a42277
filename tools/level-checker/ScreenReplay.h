// Replays the checker's won games through the real game, headless: the level is opened through
// its loading screen and goal introduction, the screen's own board is compared with the checker's
// build, the game's start board is put in place, and the bot swipes as in the checker (at the pace
// on a level with a clock). The level must end in the win dialog with the checker's score and
// stars; on a level without a clock every board after a swipe must be the one the rules gave, and
// on one with a clock every board before a swipe made at the pace the one the checker's timers give.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/game/GameDriver.h"
#include "tools/level-checker/LevelGame.h"
#include "tools/level-checker/LevelSetup.h"

class ScreenReplay {
public:
    explicit ScreenReplay(const std::vector<std::string>& assetDirs);

    // Boots the game to its title; false with `problem` when it does not come.
    bool start(std::string& problem);
    // Plays the won game on screen; false with `problem` saying where the screen disagreed. With a
    // `picture` path, the win dialog is saved there once its stars are shown.
    bool replay(const LevelSetup& setup, const BoardState& start, const GamePlan& plan, const GameResult& expected,
                std::string& problem, const std::string& picture = "");
    // Frames stepped so far.
    long frames();

private:
    bool play(const LevelSetup& setup, const BoardState& start, const GamePlan& plan, const GameResult& expected,
              std::string& problem, const std::string& picture);
    bool openLevel(const LevelSetup& setup, std::string& problem);
    // Swipes and waits until the move and its checks have been shown; `atOnce`: the touch begins
    // and ends in one frame.
    void swipeAndSettle(MoveDir dir, bool atOnce);
    void runFrames(int n);
    bool runUntil(const std::function<bool()>& condition, int maxFrames);

    GameDriver screen;
    std::vector<std::string> assetDirs;
    // The frame in which the level's clock or timed tiles started, 0 when they did not: the
    // checker's time 0.
    unsigned long timersStarted = 0;
};
