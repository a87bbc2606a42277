// One game of a level, played to its end on the board's rules: the bot's or a random player's
// swipes, and on a level with a clock the seconds and the timed tiles between them, at a stated
// pace. A won game ends with the win's conversion of what is left of the limit, as on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/BoardState.h"
#include "game/board/MoveDir.h"
#include "tools/level-checker/LevelBot.h"

struct GameResult {
    enum class End { Won, Stuck, OutOfSteps, OutOfTime, TooLong };

    End end = End::TooLong;
    int score = 0;                // at the end, with the win's conversion
    int stars = 0;                // of a win; 0 otherwise
    int stepsUsed = 0;            // steps the limit lost (step-limited levels)
    int secondsUsed = 0;          // seconds the clock ran
    int moves = 0;                // swipes that slid something
    int swipes = 0;               // every swipe, bumps included
    int timedTiles = 0;           // tiles that came on the timer
    int goalsLeft = 0;            // what was still to do at the end
    uint64_t lookedAt = 0;        // moves the bot tried on copies
    double seconds = 0;           // what the game took to play, on its thread
    std::vector<MoveDir> played;  // every swipe, in order

    bool won() const { return end == End::Won; }
};

struct GamePlan {
    enum class Player { Bot, Random };

    Player player = Player::Bot;
    LevelBot::Options bot;
    uint64_t playerSeed = 1;
    double pace = 1.5;            // swipes a second, on a level with a clock
    float timedSpawnSeconds = 0;  // the level's timed spawn, 0 for none
    int maxSwipes = 20000;        // a game that runs this long is given up
};

class LevelGame {
public:
    static GameResult play(const BoardState& start, const GamePlan& plan);
    // What the goals still want: the counts left, and the score goal's shortfall.
    static int goalsLeft(const BoardState& board);
};
