// A game on the rules alone, with the level's clock kept by the pace of the swipes.
#include "tools/level-checker/LevelGame.h"

#include "game/board/BoardRules.h"
#include "tools/level-checker/GoalCodes.h"
#include "tools/level-checker/LevelClock.h"

int LevelGame::goalsLeft(const BoardState& b) {
    int left = 0;
    for (const Condition& goal : b.goals) {
        // A score goal adds 1 while it is short, however large the gap; other goals add their
        // remaining count. A missed score goal and a goal with 3 to go give 4.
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

    // The clock's seconds and the timed tiles come between swipes: a swipe every 1 / pace seconds,
    // from the moment the timers start.
    LevelClock clock(start, plan.timedSpawnSeconds);
    const bool timeLimit = b.limitKind == kLimitTime;
    // A pace of zero or less becomes one swipe a second, which keeps the division below defined.
    const double pace = plan.pace > 0 ? plan.pace : 1.0;

    const auto finish = [&](GameResult::End end) {
        r.end = end;
        // The steps and seconds used are taken before the win's conversion, which works on what is
        // left of the limit. The score and stars are read after it, so they include its points.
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
    // Called only once a win is ruled out and the reason is not negative; codes other than 1 and 2
    // count as stuck.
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
        // Swipe n, from 0, is due at n / pace: at 1.5 a second the first comes at 0 s and the
        // fourth at 2 s. Timers due by then run first and may end the game before the swipe.
        const bool ended = clock.runUntil(b, out, r.swipes / pace);
        r.timedTiles = clock.timedTiles();
        if (ended) return finish(out.won() ? GameResult::End::Won : lost(out.lostReason()));
        // Bumps count too, so a player who no longer slides anything still reaches the end.
        if (r.swipes >= plan.maxSwipes) return finish(GameResult::End::TooLong);
        const MoveDir dir = plan.player == GamePlan::Player::Bot ? bot.choose(b) : LevelBot::randomMove(b, dice);
        BoardRules(b, out).moveAll(dir);
        r.played.push_back(dir);
        ++r.swipes;
        if (out.moved) ++r.moves;
        // The win is asked about first, so a swipe that both meets the goals and uses up the limit
        // counts as won.
        if (out.won()) return finish(GameResult::End::Won);
        if (out.lostReason() >= 0) return finish(lost(out.lostReason()));
    }
}
