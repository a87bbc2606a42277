// A level's timers as the checker keeps them: the clock's seconds and the timed tiles, due at whole
// multiples of their intervals from the moment the timers start. A second and a tile due at once
// come in that order, as their timers are started, and both before a swipe due at the same time.
// "At once" is within half a frame, as the screen's timers see it (their interval is a float, and
// a swipe cannot fall between frames); the times are counted, not summed, so that rounding does
// not decide it.
#pragma once

#include "game/board/BoardEvent.h"
#include "game/board/BoardState.h"

class LevelClock {
public:
    LevelClock(const BoardState& start, float timedSpawnSeconds);

    // Runs on `board` every second and timed tile due by `now` (seconds from the start), stopping
    // at the first that wins or loses the game; true when one did. `out` holds the last one's events.
    bool runUntil(BoardState& board, MoveOutcome& out, double now);
    // When the next second or timed tile is due (infinity when the level has no timer).
    double nextAt() const;
    // Timed tiles that came so far.
    int timedTiles() const { return tiles; }

private:
    double nextSecondAt() const;
    double nextSpawnAt() const;

    bool timeLimit;
    bool timedSpawn;
    float interval;
    long seconds = 0;
    long spawns = 0;
    int tiles = 0;
};
