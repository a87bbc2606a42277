// The level checker's command line.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/level-checker/CheckerOptions.h"

namespace {

// Feeds word lists straight to parseCheckerOptions and looks at what it gives back: the filled
// CheckerOptions, or false with a message. One test sends a long line that parses whole and reads
// the fields; the other goes through a table of short lines that each fail. No level is loaded, so
// the folders and files named in the words need not exist.
TEST(CheckerOptionsTest, LevelsRangesAndSettingsAreRead) {
    CheckerOptions o;
    std::string error;
    // The words of a command line.
    std::vector<std::string> args;
    std::istringstream line(
        "3 7-9 --games 12 --random-games 0 -j 2 --pace 2.5 --depth 2 --samples 8 --plays 5 --replay 0 --assets a "
        "--assets b --report docs/levels.md --trivial-from 4 --figures --quiet --show 3 --pictures shots");
    // Splitting at white space stands in for the shell, so no value in the line above may hold a
    // space.
    for (std::string word; line >> word;) args.push_back(word);
    ASSERT_TRUE(parseCheckerOptions(args, o, error)) << error;
    EXPECT_EQ(o.levels, (std::vector<int>{3, 7, 8, 9}));
    EXPECT_EQ(o.games, 12);
    EXPECT_EQ(o.randomGames, 0);
    EXPECT_EQ(o.jobs, 2);
    EXPECT_DOUBLE_EQ(o.pace, 2.5);
    EXPECT_EQ(o.bot.depth, 2);
    EXPECT_EQ(o.bot.samples, 8);
    EXPECT_EQ(o.plays, 5);
    EXPECT_EQ(o.replays, 0);
    EXPECT_EQ(o.assetDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.reportPath, "docs/levels.md");
    EXPECT_EQ(o.trivialFrom, 4);
    EXPECT_TRUE(o.figures);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.show, 3);
    EXPECT_EQ(o.pictureDir, "shots");
}

TEST(CheckerOptionsTest, ABadArgumentIsNamed) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"0"}, "\"0\" is not a level"},
        {{"101"}, "\"101\" is not a level"},
        {{"9-3"}, "\"9-3\" is not a level"},
        {{"seven"}, "\"seven\" is not a level"},
        {{"--games", "0"}, "--games wants a whole number from 1"},
        {{"--games"}, "--games needs a value"},
        {{"--games", "--quiet"}, "--games needs a value"},
        {{"-j", "many"}, "-j wants a whole number"},
        {{"--pace", "0"}, "--pace wants swipes a second"},
        {{"--pace", "fast"}, "--pace wants swipes a second"},
        {{"--depth", "9"}, "--depth wants a whole number from 1 to 6"},
        {{"--seeds", "4"}, "unknown option \"--seeds\""},
        {{"--pictures"}, "--pictures needs a value"},
    };
    // Options and message are made anew for each row, so nothing left by one failed parse can
    // satisfy the next.
    for (const auto& c : cases) {
        CheckerOptions o;
        std::string error;
        EXPECT_FALSE(parseCheckerOptions(c.args, o, error)) << c.error;
        // rfind from position 0 matches only at the start, so a row may give just the beginning of
        // a longer message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
