// The seconds and timed tiles between a game's swipes.
#include "tools/level-checker/LevelClock.h"

#include <algorithm>
#include <limits>

#include "game/board/BoardRules.h"

namespace {
constexpr double kAtOnce = 1.0 / 120;
constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

LevelClock::LevelClock(const BoardState& start, float timedSpawnSeconds)
    : timeLimit(start.limitKind == kLimitTime),
      timedSpawn(start.spawn.timed && timedSpawnSeconds > 0),
      interval(timedSpawnSeconds) {}

// Second n is due at n, counted from 1: nothing is due at the start itself.
double LevelClock::nextSecondAt() const { return timeLimit ? static_cast<double>(seconds + 1) : kNever; }

double LevelClock::nextSpawnAt() const { return timedSpawn ? (spawns + 1) * static_cast<double>(interval) : kNever; }

double LevelClock::nextAt() const { return std::min(nextSecondAt(), nextSpawnAt()); }

bool LevelClock::runUntil(BoardState& board, MoveOutcome& out, double now) {
    // A timer the level lacks is due at infinity, so without timers the loop ends at once.
    while (std::min(nextSecondAt(), nextSpawnAt()) <= now + kAtOnce) {
        // The margin lets the second go first even when rounding puts the tile's time a hair
        // earlier.
        if (nextSecondAt() <= nextSpawnAt() + kAtOnce) {
            BoardRules(board, out).updateTime();
            ++seconds;
        } else {
            BoardRules(board, out).continuousAddTiled();
            ++spawns;
            // Counts the tiles that really came, since one call need not give exactly one.
            for (const BoardEvent& e : out.events) tiles += e.kind == BoardEvent::Kind::Spawn ? 1 : 0;
        }
        // Whatever else was due by `now` is left undone once the game is over.
        if (out.won() || out.lostReason() >= 0) return true;
    }
    return false;
}
