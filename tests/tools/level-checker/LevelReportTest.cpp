// The checker's page of levels and its plot.
#include <gtest/gtest.h>

#include "tests/tools/level-checker/CheckerFixture.h"
#include "tools/level-checker/LevelCheck.h"
#include "tools/level-checker/LevelReport.h"

namespace {

// Plays a few test levels with LevelCheck, hands the results to LevelReport and searches the
// returned text for given pieces. The page, the plot and the one-line summary all come back as
// strings, so the tests need no output file. Each test sets the search paths before the run, which
// reads its levels through them.
struct LevelReportTest : CheckerFixture {};

TEST_F(LevelReportTest, ThePageHasARowForEveryLevelAndSaysWhatStandsOut) {
    useTestLevels();
    CheckerOptions options;
    options.games = 3;
    options.randomGames = 10;
    const std::vector<LevelCheckResult> results = LevelCheck(options).run({1, 2, 4}, nullptr, nullptr);
    const std::string page = LevelReport::page(results, options, "levels.svg", "No replays.");
    EXPECT_NE(page.find("![Win rate and median moves per level](levels.svg)"), std::string::npos);
    EXPECT_NE(page.find("| 1 | 4 × 4 | make 2048 | 5 steps | 0 % |"), std::string::npos) << page;
    EXPECT_NE(page.find("| 2 | cannot be played: map/no-such-map.tmx"), std::string::npos) << page;
    EXPECT_NE(page.find("| 4 | 4 × 4 | make 16 | 20 steps | 100 % |"), std::string::npos) << page;
    // The full stop closes the list, so this also proves that level 2, which had no game, is not
    // counted as never won.
    EXPECT_NE(page.find("- Never won by the bot: levels 1."), std::string::npos) << page;
    EXPECT_NE(page.find("- Cannot be played: levels 2."), std::string::npos) << page;
    // Every played level is a point of each curve and a bar; the unplayable one has its label only.
    const std::string plot = LevelReport::plot(results);
    EXPECT_EQ(plot.rfind("<svg ", 0), 0u);
    EXPECT_NE(plot.find("</svg>"), std::string::npos);
    size_t points = 0;
    // Searching on from at + 1 passes the circle just found; from at the loop would find it again
    // without end.
    for (size_t at = plot.find("<circle"); at != std::string::npos; at = plot.find("<circle", at + 1)) ++points;
    // Levels 1 and 4 were played and there are two curves: 2 × 2 = 4 circles.
    EXPECT_EQ(points, 4u);
    EXPECT_NE(plot.find(">2</text>"), std::string::npos);
}

TEST_F(LevelReportTest, ALevelWonByRandomSwipesNineTimesInTenIsMarked) {
    useTestLevels();
    CheckerOptions options;
    options.games = 2;
    options.randomGames = 50;
    const std::vector<LevelCheckResult> results = LevelCheck(options).run({7}, nullptr, nullptr);  // make a 4
    // The marks looked for below depend on this, so the test stops here if it fails.
    ASSERT_TRUE(results[0].stats.trivial()) << results[0].stats.randomWins;
    const std::string page = LevelReport::page(results, options, "levels.svg", "");
    EXPECT_NE(page.find(" ⚠ |"), std::string::npos) << page;
    EXPECT_NE(page.find("nine times in ten: levels 7."), std::string::npos) << page;
    EXPECT_NE(LevelReport::line(results[0]).find("random swipes win"), std::string::npos);
}

}  // namespace
