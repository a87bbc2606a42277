// What a level's games add up to: how often they were won, their medians and the stars reached.
#pragma once

#include <vector>

#include "tools/level-checker/LevelGame.h"

struct LevelStats {
    int games = 0;
    int wins = 0;
    // Medians of the won games (of every game when none was won).
    int medianScore = 0;
    int medianMoves = 0;
    int medianSteps = 0;
    int medianSeconds = 0;
    // The won games' scores a quarter and nine tenths of the way up: where star scores may go.
    int scoreLow = 0;
    int scoreHigh = 0;
    int starWins[4] = {0, 0, 0, 0};  // wins with 1, 2, 3 stars
    int stuck = 0, outOfSteps = 0, outOfTime = 0, tooLong = 0;
    int randomGames = 0;
    int randomWins = 0;
    // What playing took: swipes and the bot's tries on copies, and the time on their threads.
    uint64_t botSwipes = 0;
    uint64_t lookedAt = 0;
    double botSeconds = 0;
    uint64_t randomSwipes = 0;
    double randomSeconds = 0;

    double winRate() const { return games > 0 ? static_cast<double>(wins) / games : 0; }
    double randomRate() const { return randomGames > 0 ? static_cast<double>(randomWins) / randomGames : 0; }
    // Won more than nine times in ten by random swipes.
    bool trivial() const { return randomGames > 0 && randomWins * 10 > randomGames * 9; }

    static LevelStats of(const std::vector<GameResult>& bot, const std::vector<GameResult>& random);
};
