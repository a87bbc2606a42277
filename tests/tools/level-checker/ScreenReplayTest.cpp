// The checker's wins played again through the real screens: they are wins there too, and a replay
// that does not end as the checker said is reported with where it went otherwise.
#include <gtest/gtest.h>

#include "tools/level-checker/LevelCheck.h"
#include "tools/level-checker/ScreenReplay.h"

namespace {

struct Won {
    LevelSetup setup;
    BoardState start;
    GamePlan plan;
    GameResult result;
};

// The first game of the level the bot wins.
Won firstWin(int level) {
    Won w;
    std::string error;
    EXPECT_TRUE(LevelSetup::load(level, w.setup, error)) << error;
    for (int game = 1; game <= 20; ++game) {
        w.start = w.setup.startBoard(w.setup.boardSeed(game), 1);
        w.plan = LevelCheck::planFor(w.setup, CheckerOptions(), game, GamePlan::Player::Bot);
        w.result = LevelGame::play(w.start, w.plan);
        if (w.result.won()) break;
    }
    EXPECT_TRUE(w.result.won()) << "level " << level;
    return w;
}

TEST(ScreenReplayTest, TheCheckersWinsAreWinsOnScreenWithTheSameBoardsScoresAndStars) {
    ScreenReplay screen({MM_SOURCE_ASSET_DIR});
    std::string problem;
    ASSERT_TRUE(screen.start(problem)) << problem;
    // A board with walls, a tall one that climbs as its gems are freed, a timed level played at the
    // pace, and a step level whose tiles come on a timer.
    for (int level : {3, 85, 75, 77}) {
        const Won w = firstWin(level);
        EXPECT_TRUE(screen.replay(w.setup, w.start, w.plan, w.result, problem)) << problem;
    }
}

TEST(ScreenReplayTest, AReplayThatDoesNotEndAsTheCheckerSaidIsReported) {
    ScreenReplay screen({MM_SOURCE_ASSET_DIR});
    std::string problem;
    ASSERT_TRUE(screen.start(problem)) << problem;
    const Won w = firstWin(3);
    GameResult otherScore = w.result;
    otherScore.score += 1;
    EXPECT_FALSE(screen.replay(w.setup, w.start, w.plan, otherScore, problem));
    EXPECT_NE(problem.find("points"), std::string::npos) << problem;
    GameResult otherSwipe = w.result;
    otherSwipe.played[0] = otherSwipe.played[0] == MOVE_UP ? MOVE_DOWN : MOVE_UP;
    EXPECT_FALSE(screen.replay(w.setup, w.start, w.plan, otherSwipe, problem));
    EXPECT_NE(problem.find("at swipe 1"), std::string::npos) << problem;
    // The screen is left ready for the next replay.
    EXPECT_TRUE(screen.replay(w.setup, w.start, w.plan, w.result, problem)) << problem;
}

TEST(ScreenReplayTest, OnAClockTheScreensBoardsAreTheCheckersWhileItKeepsThePace) {
    ScreenReplay screen({MM_SOURCE_ASSET_DIR});
    std::string problem;
    ASSERT_TRUE(screen.start(problem)) << problem;
    // Level 77's tiles come every 0.8 s. Told they come every 0.5 s, the checker's timers put a
    // tile on the board that the screen has not had yet.
    const Won w = firstWin(77);
    LevelSetup hurried = w.setup;
    hurried.timedSpawnSeconds = 0.5f;
    EXPECT_FALSE(screen.replay(hurried, w.start, w.plan, w.result, problem));
    EXPECT_NE(problem.find("at the pace"), std::string::npos) << problem;
    EXPECT_TRUE(screen.replay(w.setup, w.start, w.plan, w.result, problem)) << problem;
}

}  // namespace
