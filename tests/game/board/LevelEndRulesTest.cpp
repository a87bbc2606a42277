// How a campaign level ends by its rules alone: the win test, the clock, the stars and the win's
// conversion of the steps or seconds left into points and lifted tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"

namespace {

using Kind = BoardEvent::Kind;

// A 4 x 4 campaign board without spawns, star scores 100 / 500 / 900 and one goal.
BoardState level(std::vector<Condition> goals, int score, int steps) {
    BoardState b;
    b.mode = kModeCampaign;
    b.resize(4, 4);
    // Without spawns a move leaves only the tiles that the test placed, so boards and events can
    // be predicted.
    b.spawn.enabled = false;
    b.goals = std::move(goals);
    b.score = score;
    b.stepsLeft = steps;
    // The index is the number of stars, so the scores start at entry 1.
    b.starScores[1] = 100;
    b.starScores[2] = 500;
    b.starScores[3] = 900;
    return b;
}

void put(BoardState& b, int row, int col, int lvl, bool buff = false) {
    TileState& t = b.tile(row, col);
    t.present = true;
    t.level = lvl;
    t.buff = buff;
}

int count(const MoveOutcome& out, Kind kind) {
    int n = 0;
    for (const BoardEvent& e : out.events) n += e.kind == kind;
    return n;
}

struct WinCase {
    const char* rule;
    std::vector<Condition> goals;
    int score;
    int steps;
    // Replaces the one-star score of 100 that level() sets.
    int oneStar;
    bool won;
};

TEST(LevelEndRulesTest, TheWinTestWantsEveryGoalAndOneStarCountingTheStepsLeft) {
    // A goal holds its kind, a number and what is still wanted: {11, 8, 0} is met and {5, 0, 1} is
    // open. Kind 13 is compared with the score instead. A step left counts as 64 points towards
    // the star only: 300 + 4 * 64 = 556 reaches 500, 300 + 3 * 64 = 492 does not, and 480 + 64
    // cannot meet a score goal.
    const WinCase cases[] = {
        {"a met score goal of 500 and 520 points win", {{13, 0, 500}}, 520, 0, 520, true},
        {"480 of a score goal of 500 is not met, whatever one more step would pay", {{13, 0, 500}}, 480, 1, 520, false},
        {"every goal met, 300 points and 4 steps reach a one-star 500", {{11, 8, 0}}, 300, 4, 500, true},
        {"every goal met, 300 points and 3 steps fall short of 500", {{11, 8, 0}}, 300, 3, 500, false},
        {"a goal still open loses whatever the score", {{11, 8, 0}, {5, 0, 1}}, 5000, 10, 100, false},
        {"a level without goals is never won", {}, 5000, 10, 100, false},
    };
    for (const WinCase& c : cases) {
        BoardState b = level(c.goals, c.score, c.steps);
        b.starScores[1] = c.oneStar;
        EXPECT_EQ(BoardRules::isGameWin(b), c.won) << c.rule;
    }
}

TEST(LevelEndRulesTest, AMoveThatMeetsTheLastGoalWinsAndBringsNoNewTile) {
    // The score starts at 0, but the 9 steps left after the move count 9 * 64 = 576, enough for
    // the one-star 100.
    BoardState b = level({{11, 4, 1}}, 0, 10);
    b.spawn.enabled = true;
    // The single entry has all the odds, so a missing Spawn event is due to the win and not to
    // chance.
    b.spawn.odds = {100};
    b.spawn.levels = {1};
    b.spawn.buffs = {0};
    put(b, 0, 0, 1);
    put(b, 0, 1, 1);
    MoveOutcome out;
    BoardRules(b, out).moveAll(MOVE_LEFT);
    EXPECT_TRUE(out.won());
    EXPECT_EQ(count(out, Kind::Spawn), 0);
    EXPECT_EQ(out.lostReason(), -1);
    // The winning move still costs its step.
    EXPECT_EQ(b.stepsLeft, 9);
}

TEST(LevelEndRulesTest, TheLastStepWinsWhenItMeetsTheGoalsAndLosesOtherwise) {
    for (bool meets : {true, false}) {
        // After the last step nothing is left to count towards the star, so the score of 200 has
        // to pass 100 by itself.
        BoardState b = level({{11, 4, 1}}, 200, 1);
        put(b, 0, 0, 1);
        // Two 2s merge into the wanted 4. Otherwise a 4 slides up to the 2 without merging: the
        // move is made, but a 4 that merely lies on the board does not meet the goal.
        put(b, 0, meets ? 1 : 3, meets ? 1 : 2);
        MoveOutcome out;
        BoardRules(b, out).moveAll(MOVE_LEFT);
        EXPECT_EQ(out.won(), meets);
        // Reason 1 is running out of steps, 2 running out of time, and -1 means no loss.
        EXPECT_EQ(out.lostReason(), meets ? -1 : 1);
    }
}

TEST(LevelEndRulesTest, TheClockCountsDownAndEndsTheLevelAtNone) {
    BoardState b = level({{11, 8, 1}}, 0, 0);
    b.limitKind = kLimitTime;
    b.secondsLeft = 2;
    MoveOutcome out;
    // Each call takes one second off the clock.
    BoardRules(b, out).updateTime();
    EXPECT_EQ(b.secondsLeft, 1);
    EXPECT_EQ(out.lostReason(), -1);
    BoardRules(b, out).updateTime();
    EXPECT_EQ(b.secondsLeft, 0);
    EXPECT_EQ(out.lostReason(), 2);
    // Time that runs out on a level already won ends it with the win.
    b = level({{11, 8, 0}}, 200, 0);
    b.limitKind = kLimitTime;
    b.secondsLeft = 1;
    BoardRules(b, out).updateTime();
    EXPECT_TRUE(out.won());
    // The outcome is the one that reported the loss above, so this also shows that the old reason
    // does not linger.
    EXPECT_EQ(out.lostReason(), -1);
}

TEST(LevelEndRulesTest, EachStarIsCountedByItsOwnScore) {
    struct Case {
        int score;
        int stars;
    };
    // A score of 0 still gives one star, as the count does not test the first threshold. The
    // others are reached at their exact score: 499 gives one star, 500 two.
    for (const Case& c : {Case{0, 1}, Case{499, 1}, Case{500, 2}, Case{600, 2}, Case{900, 3}}) {
        EXPECT_EQ(BoardRules::countStars(level({}, c.score, 0)), c.stars) << c.score;
    }
}

struct ConversionCase {
    const char* rule;
    int steps;
    int seconds;
    bool tiles;
    int points;
    std::vector<int> liftsAt;  // steps or seconds left at each lift
};

TEST(LevelEndRulesTest, TheWinTurnsWhatIsLeftIntoPointsAndLiftsEveryFourth) {
    // A step pays 64 and a second 32, so 9 steps give 576 and 20 seconds 640. Lifts come when the
    // count left is a multiple of four, yet 3 steps lift nothing even on reaching 0.
    const ConversionCase cases[] = {
        {"3 steps pay 192 and lift nothing", 3, 0, true, 192, {}},
        {"9 steps pay 576 and lift at 8, 4 and 0", 9, 0, true, 576, {8, 4, 0}},
        {"6 steps on a board without numbers pay 384", 6, 0, false, 384, {}},
        {"20 seconds pay 640 and lift at 16, 12, 8, 4 and 0", 0, 20, true, 640, {16, 12, 8, 4, 0}},
    };
    for (const ConversionCase& c : cases) {
        BoardState b = level({{11, 8, 0}}, 1000, c.steps);
        b.secondsLeft = c.seconds;
        if (c.seconds > 0) b.limitKind = kLimitTime;
        if (c.tiles) {
            // A level is a power of two: 3 is an 8, 14 is 16384, the highest a lift may reach, and
            // 15 lies above it.
            put(b, 0, 0, 3);
            put(b, 1, 1, 14);
            put(b, 2, 2, 15);
        }
        MoveOutcome out;
        BoardRules(b, out).gameWin();
        EXPECT_EQ(b.score, 1000 + c.points) << c.rule;
        EXPECT_EQ(b.stepsLeft, 0) << c.rule;
        EXPECT_EQ(b.secondsLeft, 0) << c.rule;
        std::vector<int> liftsAt;
        int left = -1;
        for (const BoardEvent& e : out.events) {
            // A Convert event carries the count left after it, so a lift belongs to the latest one
            // before it in the list. The order of the events matters here.
            if (e.kind == Kind::Convert) left = e.a;
            if (e.kind == Kind::Lift) liftsAt.push_back(left);
        }
        EXPECT_EQ(liftsAt, c.liftsAt) << c.rule;
        // One event for each unit; steps and seconds can be added because one of them is 0 in each
        // case.
        EXPECT_EQ(count(out, Kind::Convert), c.steps + c.seconds) << c.rule;
        // Tiles rise at most to 16384, and one already above stays as it is.
        EXPECT_LE(b.tile(1, 1).level, 14) << c.rule;
        if (c.tiles) EXPECT_EQ(b.tile(2, 2).level, 15) << c.rule;
    }
}

TEST(LevelEndRulesTest, ABuffedTileIsLiftedFirstAndEveryTileHasItsTurn) {
    BoardState b = level({{11, 8, 0}}, 0, 12);
    put(b, 0, 0, 1);
    put(b, 0, 1, 1, true);
    MoveOutcome out;
    BoardRules(b, out).gameWin();
    std::vector<int> lifted;
    for (const BoardEvent& e : out.events) {
        if (e.kind == Kind::Lift) lifted.push_back(e.cell);
    }
    // Lifts at 8, 4 and 0 steps left: the buffed tile, the other one, then the buffed one again.
    EXPECT_EQ(lifted, (std::vector<int>{b.index(0, 1), b.index(0, 0), b.index(0, 1)}));
    // Both tiles began at level 1: two lifts make 3, one makes 2.
    EXPECT_EQ(b.tile(0, 1).level, 3);
    EXPECT_EQ(b.tile(0, 0).level, 2);
}

TEST(LevelEndRulesTest, StarScoresSurviveTheTextForm) {
    BoardState b = level({{13, 0, 500}}, 10, 3);
    BoardState read;
    std::string error;
    ASSERT_TRUE(BoardState::fromText(b.toText(), read, error)) << error;
    EXPECT_EQ(read, b);
    // Checked by itself, so that a star score is covered even if the comparison of boards passed
    // over it.
    EXPECT_EQ(read.starScores[3], 900);
}

}  // namespace
