// A game on the rules alone, with the level's clock kept by the pace of the swipes.
#include "tools/level-checker/LevelGame.h"

#include <algorithm>
#include <limits>

#include "game/board/BoardRules.h"
#include "tools/level-checker/GoalCodes.h"

int LevelGame::goalsLeft(const BoardState& b) {
    int left = 0;
    for (const Condition& goal : b.goals) {
        if (goal.kind == goals::kScore) {
            left += b.score < goal.count ? 1 : 0;
        } else {
            left += goal.count;
        }
    }
    return left;
}

GameResult LevelGame::play(const BoardState& start, const GamePlan& plan) {
    GameResult r;
    BoardState b = start;
    MoveOutcome out;
    LevelBot bot(start, plan.bot, plan.playerSeed);
    RulesRandom dice(plan.playerSeed);

    // The clock's second and the timed tile come between swipes: a swipe every 1 / pace seconds,
    // from the moment the clock starts. A second and a tile due at once come in that order, as
    // their timers were started, and both before a swipe due at the same time. "At once" is within
    // half a frame, as the screen's timers see it (their interval is a float, and a swipe cannot
    // fall between frames); the times are counted, not summed.
    const bool timeLimit = b.limitKind == kLimitTime;
    const bool timedSpawn = b.spawn.timed && plan.timedSpawnSeconds > 0;
    const double never = std::numeric_limits<double>::infinity();
    long seconds = 0, spawns = 0;
    const auto nextSecondAt = [&] { return timeLimit ? static_cast<double>(seconds + 1) : never; };
    const auto nextSpawnAt = [&] { return timedSpawn ? (spawns + 1) * plan.timedSpawnSeconds : never; };
    const double pace = plan.pace > 0 ? plan.pace : 1.0;
    constexpr double kAtOnce = 1.0 / 120;

    const auto finish = [&](GameResult::End end) {
        r.end = end;
        r.stepsUsed = b.limitKind == kLimitSteps ? start.stepsLeft - b.stepsLeft : 0;
        r.secondsUsed = timeLimit ? start.secondsLeft - b.secondsLeft : 0;
        if (end == GameResult::End::Won) {
            MoveOutcome conversion;
            BoardRules(b, conversion).gameWin();
            r.stars = BoardRules::countStars(b);
        }
        r.score = b.score;
        r.goalsLeft = goalsLeft(b);
        r.lookedAt = bot.lookedAt();
        return r;
    };
    const auto lost = [](int reason) {
        switch (reason) {
            case 1:
                return GameResult::End::OutOfSteps;
            case 2:
                return GameResult::End::OutOfTime;
            default:
                return GameResult::End::Stuck;
        }
    };

    for (;;) {
        const double now = r.swipes / pace;
        while (std::min(nextSecondAt(), nextSpawnAt()) <= now + kAtOnce) {
            if (nextSecondAt() <= nextSpawnAt() + kAtOnce) {
                BoardRules(b, out).updateTime();
                ++seconds;
            } else {
                BoardRules(b, out).continuousAddTiled();
                ++spawns;
                for (const BoardEvent& e : out.events) r.timedTiles += e.kind == BoardEvent::Kind::Spawn ? 1 : 0;
            }
            if (out.won()) return finish(GameResult::End::Won);
            if (out.lostReason() >= 0) return finish(lost(out.lostReason()));
        }
        if (r.swipes >= plan.maxSwipes) return finish(GameResult::End::TooLong);
        const MoveDir dir = plan.player == GamePlan::Player::Bot ? bot.choose(b) : LevelBot::randomMove(b, dice);
        BoardRules(b, out).moveAll(dir);
        r.played.push_back(dir);
        ++r.swipes;
        if (out.moved) ++r.moves;
        if (out.won()) return finish(GameResult::End::Won);
        if (out.lostReason() >= 0) return finish(lost(out.lostReason()));
    }
}
