// The checker's players: the look-ahead bot, which may not know where the next tiles fall, and the
// random swiper.
#include <gtest/gtest.h>

#include "game/board/BoardRules.h"
#include "tests/tools/level-checker/CheckerFixture.h"
#include "tools/level-checker/LevelBot.h"
#include "tools/level-checker/LevelSetup.h"

namespace {

struct LevelBotTest : CheckerFixture {
    static BoardState board(const std::string& text) {
        BoardState b;
        std::string error;
        EXPECT_TRUE(BoardState::fromText(text, b, error)) << error;
        return b;
    }
};

TEST_F(LevelBotTest, TheBotCannotSeeWhereTheNextTileFalls) {
    useShippedLevels();
    LevelSetup setup;
    std::string error;
    ASSERT_TRUE(LevelSetup::load(3, setup, error)) << error;
    // Along a game, the same board with other random numbers in it gets the same swipe from the same bot.
    BoardState b = setup.startBoard(setup.boardSeed(1), 1);
    LevelBot player(b, LevelBot::Options(), 5);
    MoveOutcome out;
    for (int k = 0; k < 20; ++k) {
        BoardState other = b;
        other.random.setState(b.random.getState() ^ 0x5DEECE66Dull);
        LevelBot one(b, LevelBot::Options(), 99), two(b, LevelBot::Options(), 99);
        EXPECT_EQ(one.choose(b), two.choose(other)) << "swipe " << k + 1 << "\n" << b.toText();
        BoardRules(b, out).moveAll(player.choose(b));
        if (out.won() || out.lostReason() >= 0) break;
    }
}

TEST_F(LevelBotTest, TheBotTakesTheSwipeThatWins) {
    useShippedLevels();
    // Two 8s side by side make the 16 the level wants; a swipe up or down merges nothing. On a timed
    // level the clock stands still on the bot's copies, and the win must come now all the same,
    // not after a few more merges for their points.
    for (const char* limit : {"limit steps steps 10 seconds 0", "limit time steps 0 seconds 30"}) {
        SCOPED_TRACE(limit);
        const BoardState b = board(std::string("board 4 4\n") + limit + R"( frozen 0
stars 10 20 30
spawn on start 0 timed 0
odds 90 10
levels 1 2
buffs 0 0
goal 11 16 1
tile 0 0 level 3
tile 0 1 level 3
tile 0 2 level 1
tile 0 3 level 1
tile 1 2 level 1
tile 1 3 level 1
)");
        LevelBot bot(b, LevelBot::Options(), 1);
        const MoveDir dir = bot.choose(b);
        EXPECT_TRUE(dir == MOVE_LEFT || dir == MOVE_RIGHT) << dir;
        BoardState after = b;
        MoveOutcome out;
        BoardRules(after, out).moveAll(dir);
        EXPECT_TRUE(out.won());
    }
}

TEST_F(LevelBotTest, OnABoardWhereNothingSlidesBothPlayersSwipeWhereItHasNotBumped) {
    useShippedLevels();
    // A locked tile alone: no swipe slides anything, and the rules give a tile once all four bumped.
    struct Case {
        const char* text;
        int dead;
        MoveDir expected;
    };
    const Case cases[] = {
        {"board 2 2\ntile 0 0 level 1 type 5\ngoal 11 16 1\nlimit steps steps 10 seconds 0 frozen 0\n", 0, MOVE_UP},
        {"board 2 2\ntile 0 0 level 1 type 5\ngoal 11 16 1\nlimit steps steps 10 seconds 0 frozen 0\n", 1 | 2 | 4,
         MOVE_RIGHT},
        {"board 2 2\ntile 0 0 level 1 type 5\ngoal 11 16 1\nlimit steps steps 10 seconds 0 frozen 0\n", 1 | 8,
         MOVE_DOWN},
    };
    for (const Case& c : cases) {
        BoardState b = board(c.text);
        b.deadDirections = c.dead;
        LevelBot bot(b, LevelBot::Options(), 1);
        RulesRandom dice(7);
        EXPECT_EQ(bot.choose(b), c.expected) << c.dead;
        EXPECT_EQ(LevelBot::randomMove(b, dice), c.expected) << c.dead;
    }
}

TEST_F(LevelBotTest, RandomSwipesAlwaysSlideSomethingWhenAnythingCan) {
    useTestLevels();
    LevelSetup setup;
    std::string error;
    ASSERT_TRUE(LevelSetup::load(3, setup, error)) << error;  // a 2048 to make: the game goes on
    BoardState b = setup.startBoard(setup.boardSeed(2), 1);
    RulesRandom dice(11);
    MoveOutcome out;
    int seen[4] = {0, 0, 0, 0};
    for (int k = 0; k < 40; ++k) {
        const MoveDir dir = LevelBot::randomMove(b, dice);
        ++seen[dir];
        BoardRules(b, out).moveAll(dir);
        EXPECT_TRUE(out.moved) << "swipe " << k + 1;
        if (out.won() || out.lostReason() >= 0) break;
    }
    for (int dir = 0; dir < 4; ++dir) EXPECT_GT(seen[dir], 0) << dir;
}

}  // namespace
