// One game of a level on the rules alone: its clock kept by the pace of the swipes, its timed
// tiles, and the win's conversion, the same as the rules give for the swipes it made.
#include <gtest/gtest.h>

#include <cmath>

#include "game/board/BoardRules.h"
#include "tests/tools/level-checker/CheckerFixture.h"
#include "tools/level-checker/LevelCheck.h"
#include "tools/level-checker/LevelGame.h"
#include "tools/level-checker/LevelSetup.h"

namespace {

struct LevelGameTest : CheckerFixture {
    LevelSetup load(int level) {
        LevelSetup setup;
        std::string error;
        EXPECT_TRUE(LevelSetup::load(level, setup, error)) << error;
        return setup;
    }
};

TEST_F(LevelGameTest, TheClockTicksOnceASecondAtThePaceOfTheSwipes) {
    useTestLevels();
    const LevelSetup setup = load(3);  // a 2048 in ten seconds: the clock always ends it
    for (double pace : {0.5, 1.0, 2.0, 4.0}) {
        CheckerOptions options;
        options.pace = pace;
        const GamePlan plan = LevelCheck::planFor(setup, options, 1, GamePlan::Player::Bot);
        const GameResult r = LevelGame::play(setup.startBoard(setup.boardSeed(1), 1), plan);
        EXPECT_EQ(r.end, GameResult::End::OutOfTime) << pace;
        EXPECT_EQ(r.secondsUsed, 10) << pace;
        // Swipes come at 0, 1 / pace, 2 / pace ... and the tenth second is up before the swipe at 10 s.
        EXPECT_EQ(r.swipes, static_cast<int>(10 * pace)) << pace;
    }
}

TEST_F(LevelGameTest, TimedTilesComeBetweenTheSwipesAtTheirInterval) {
    useTestLevels();
    const LevelSetup setup = load(6);  // twelve steps, a tile every second and none after a move
    ASSERT_TRUE(setup.hasClock());
    for (double pace : {1.0, 2.0, 4.0}) {
        CheckerOptions options;
        options.pace = pace;
        const GamePlan plan = LevelCheck::planFor(setup, options, 1, GamePlan::Player::Bot);
        const GameResult r = LevelGame::play(setup.startBoard(setup.boardSeed(1), 1), plan);
        EXPECT_EQ(r.end, GameResult::End::OutOfSteps) << pace;
        // Every whole second before the last swipe brought its tile.
        EXPECT_EQ(r.timedTiles, static_cast<int>(std::floor((r.swipes - 1) / pace))) << pace;
    }
}

TEST_F(LevelGameTest, ATimedTileDueWithASwipeComesBeforeIt) {
    useTestLevels();
    // A tile every 0.6 s and a swipe every 2 / 3 s: the tenth tile and the tenth swipe are both due
    // at 6 s, though ten of the level's 0.6 s (a float) add up to a little more.
    const LevelSetup setup = load(8);
    CheckerOptions options;
    options.pace = 1.5;
    const GamePlan plan = LevelCheck::planFor(setup, options, 1, GamePlan::Player::Bot);
    const GameResult r = LevelGame::play(setup.startBoard(setup.boardSeed(1), 1), plan);
    EXPECT_EQ(r.end, GameResult::End::OutOfSteps);
    ASSERT_EQ(r.swipes, 10);
    EXPECT_EQ(r.timedTiles, 10);
}

TEST_F(LevelGameTest, AWinEndsWithTheRulesOwnConversionAndStars) {
    useTestLevels();
    const LevelSetup setup = load(4);  // a 16 in twenty steps
    const BoardState start = setup.startBoard(setup.boardSeed(3), 1);
    const GameResult r = LevelGame::play(start, LevelCheck::planFor(setup, CheckerOptions(), 3, GamePlan::Player::Bot));
    ASSERT_TRUE(r.won());
    // The same swipes on the rules alone win on the last one, and the win pays what the game said.
    BoardState b = start;
    MoveOutcome out;
    for (size_t k = 0; k < r.played.size(); ++k) {
        BoardRules(b, out).moveAll(r.played[k]);
        EXPECT_EQ(out.won(), k + 1 == r.played.size()) << "swipe " << k + 1;
    }
    EXPECT_EQ(r.stepsUsed, start.stepsLeft - b.stepsLeft);
    EXPECT_EQ(r.stepsUsed, r.moves);
    BoardRules(b, out).gameWin();
    EXPECT_EQ(r.score, b.score);
    EXPECT_EQ(r.stars, BoardRules::countStars(b));
    EXPECT_EQ(r.goalsLeft, 0);
}

TEST_F(LevelGameTest, AGameIsGivenUpAfterItsMostSwipes) {
    useShippedLevels();
    const LevelSetup setup = load(7);  // two minutes on the clock
    GamePlan plan = LevelCheck::planFor(setup, CheckerOptions(), 1, GamePlan::Player::Random);
    plan.maxSwipes = 5;
    const GameResult r = LevelGame::play(setup.startBoard(setup.boardSeed(1), 1), plan);
    EXPECT_EQ(r.end, GameResult::End::TooLong);
    EXPECT_EQ(r.swipes, 5);
}

}  // namespace
