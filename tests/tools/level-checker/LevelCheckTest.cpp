// A checker run over several levels: the same results on any number of threads, and levels that
// cannot be won or read told apart.
#include <gtest/gtest.h>

#include "tests/tools/level-checker/CheckerFixture.h"
#include "tools/level-checker/LevelCheck.h"

namespace {

// Runs LevelCheck over short lists of levels and examines the result each level gives. The thread
// test and the failure test go through run(), which also collects the level numbers told to the
// callback and compares them with the list asked for, so the order is tested whatever the number
// of jobs. The search paths belong to the shared FileUtils, so a test picks its content before it
// reads any level.
struct LevelCheckTest : CheckerFixture {
    static std::vector<LevelCheckResult> run(CheckerOptions options, const std::vector<int>& levels) {
        std::vector<int> done;
        std::vector<LevelCheckResult> results =
            LevelCheck(options).run(levels, nullptr, [&done](const LevelCheckResult& r) { done.push_back(r.level); });
        EXPECT_EQ(done, levels) << "each level is told once, in order";
        return results;
    }
};

TEST_F(LevelCheckTest, TheResultsAreTheSameOnOneThreadAndOnThree) {
    useShippedLevels();
    CheckerOptions options;
    options.games = 6;
    options.randomGames = 20;
    options.bot.depth = 2;
    options.jobs = 1;
    const std::vector<LevelCheckResult> one = run(options, {1, 6, 7});
    options.jobs = 3;
    const std::vector<LevelCheckResult> three = run(options, {1, 6, 7});
    // Both lists are read with the same index below, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(one.size(), three.size());
    for (size_t i = 0; i < one.size(); ++i) {
        ASSERT_TRUE(one[i].loaded) << one[i].error;
        ASSERT_EQ(one[i].bot.size(), 6u);
        ASSERT_EQ(one[i].random.size(), 20u);
        // Swipes are compared game by game because two runs could agree on wins and medians and
        // still have played different games.
        for (size_t g = 0; g < one[i].bot.size(); ++g) {
            EXPECT_EQ(one[i].bot[g].played, three[i].bot[g].played) << one[i].level << " game " << g + 1;
            EXPECT_EQ(one[i].bot[g].score, three[i].bot[g].score) << one[i].level << " game " << g + 1;
        }
        for (size_t g = 0; g < one[i].random.size(); ++g) {
            EXPECT_EQ(one[i].random[g].played, three[i].random[g].played) << one[i].level << " game " << g + 1;
        }
        EXPECT_EQ(one[i].stats.wins, three[i].stats.wins);
        EXPECT_EQ(one[i].stats.randomWins, three[i].stats.randomWins);
        EXPECT_EQ(one[i].stats.medianScore, three[i].stats.medianScore);
    }
}

TEST_F(LevelCheckTest, LevelsThatCannotBeWonOrReadAreToldApart) {
    useTestLevels();
    CheckerOptions options;
    // The 4 games out of steps and the 4 wins expected below are this number of bot games.
    options.games = 4;
    options.randomGames = 4;
    const std::vector<LevelCheckResult> results = run(options, {1, 2, 4, 5, 77});
    ASSERT_EQ(results.size(), 5u);
    // A 2048 in five steps: played, never won, out of steps every time.
    EXPECT_TRUE(results[0].loaded);
    EXPECT_EQ(results[0].stats.wins, 0);
    EXPECT_EQ(results[0].stats.outOfSteps, 4);
    EXPECT_EQ(results[0].stats.randomWins, 0);
    // A map that is not there, a level to win, one without goals, one without a record.
    EXPECT_FALSE(results[1].loaded);
    EXPECT_NE(results[1].error.find("map/no-such-map.tmx"), std::string::npos) << results[1].error;
    EXPECT_TRUE(results[2].loaded);
    EXPECT_EQ(results[2].stats.wins, 4);
    // starWins[0] is left out, so a win counted there would make the sum fall short of 4.
    EXPECT_EQ(results[2].stats.starWins[1] + results[2].stats.starWins[2] + results[2].stats.starWins[3], 4);
    EXPECT_FALSE(results[3].loaded);
    EXPECT_NE(results[3].error.find("no goal"), std::string::npos) << results[3].error;
    EXPECT_FALSE(results[4].loaded);
    EXPECT_NE(results[4].error.find("no record for level 77"), std::string::npos) << results[4].error;
}

TEST_F(LevelCheckTest, EveryLevelOfTheTableIsFoundInOrder) {
    useTestLevels();
    // Levels 2 and 5 are listed although the test above shows that they fail to load: being in the
    // table is enough.
    EXPECT_EQ(LevelSetup::recordedLevels(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
