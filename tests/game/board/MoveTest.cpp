// Moves through the screen: real swipes on real boards, shown as the rules decided them.
#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using Board = std::vector<std::vector<int>>;

// Levels are exponents, not face values: level 1 is a 2 and level 2 a 4. A plain merge scores the
// value it makes, so {1, 1, 2, 2} becomes a 4 and an 8 and gives 4 + 8 = 12 points. Rows are
// listed from the top, so MOVE_UP gathers tiles in the first one.
struct MoveCase {
    const char* what;
    Board before;
    MoveDir dir;
    Board after;
    int points;
};

TEST(MoveTest, SwipesSlideAndMergeAsTheRulesSay) {
    // Pairs form from the edge the tiles move to: of three equal tiles the two nearest that edge
    // merge and the third follows. A tile made by a merge does not merge again in the same move,
    // so {0, 1, 1, 2} ends as {0, 0, 2, 2} and not as a single 3.
    const MoveCase cases[] = {
        {"three equal toward the empty end", {{1, 1, 1, 0}}, MOVE_RIGHT, {{0, 0, 1, 2}}, 4},
        {"three equal the other way", {{1, 1, 1, 0}}, MOVE_LEFT, {{2, 1, 0, 0}}, 4},
        {"two pairs", {{1, 1, 2, 2}}, MOVE_RIGHT, {{0, 0, 2, 3}}, 12},
        {"no second merge in one move", {{0, 1, 1, 2}}, MOVE_RIGHT, {{0, 0, 2, 2}}, 4},
        {"up a column",
         {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}},
         MOVE_UP,
         {{2, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         4},
        {"down stops at the edge",
         {{0, 0, 0, 4}, {0, 0, 0, 0}, {0, 0, 0, 5}, {0, 0, 0, 0}},
         MOVE_DOWN,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 5}},
         0},
    };
    for (const MoveCase& c : cases) {
        BoardFixture board;
        board.load(10);
        Board before = c.before;
        // A case may list just its top rows. The rest are filled with empty ones, because the
        // comparisons below need boards of equal height.
        before.resize(4, {0, 0, 0, 0});
        Board after = c.after;
        after.resize(4, {0, 0, 0, 0});
        board.setLevels(before);
        board.swipe(c.dir);
        EXPECT_EQ(board.levels(), after) << c.what;
        EXPECT_EQ(board.stateLevels(), after) << c.what;
        EXPECT_EQ(board.layer()->getScore(), c.points) << c.what;
        EXPECT_FALSE(board.layer()->isTouchLocked()) << c.what;
    }
}

TEST(MoveTest, AMergeBreaksTheObstaclesBesideItOneStep) {
    struct Case {
        const char* what;
        int type, level;
        // Boxes and clouds count their layers in the type itself (35, 34, 33), while snow counts
        // them in layersLeft: double snow ends as type 2 with one layer. For a vanished obstacle
        // the level and layers are not compared.
        int typeAfter, levelAfter;  // type -1: the obstacle is gone
        int layersAfter;
    };
    const Case cases[] = {
        {"an empty cloud vanishes", 28, 0, -1, 0, 1},
        {"a cloud over a number leaves the number", 28, 3, 10, 3, 1},
        {"a double cloud loses its top layer", 29, 0, 28, 0, 1},
        {"snow turns to ice", 2, 2, 15, 2, 1},
        {"double snow loses a layer", 22, 2, 2, 2, 1},
        {"a triple box loses a layer", 35, 1, 34, 1, 1},
        {"the last box layer leaves the number", 33, 1, 10, 1, 1},
        {"an empty box vanishes", 33, 0, -1, 0, 1},
    };
    for (const Case& c : cases) {
        BoardFixture board;
        board.load(10);
        board.setLevels({});
        board.put(0, 0, 1);
        board.put(0, 1, 1);
        // The obstacle does not slide, so it stops the pair and the two 1s merge at (0, 1), right
        // beside it.
        Tiled* beside = board.put(0, 2, c.level, c.type);
        Tiled* apart = board.put(2, 2, c.level, c.type);  // no merge next to it
        board.swipe(MOVE_RIGHT);
        Floor* cell = board.layer()->getFloor(0, 2);
        if (c.typeAfter < 0) {
            EXPECT_EQ(cell->Tiled, nullptr) << c.what;
            // The pointer from before the swipe is read again here, so a tile taken off its cell
            // has to be hidden while its object stays alive.
            EXPECT_FALSE(beside->isVisible()) << c.what;
        } else {
            ASSERT_EQ(cell->Tiled, beside) << c.what;
            EXPECT_EQ(beside->Type, c.typeAfter) << c.what;
            EXPECT_EQ(beside->Level, c.levelAfter) << c.what;
            EXPECT_EQ(beside->layersLeft, c.layersAfter) << c.what;
        }
        // Type 22 reads as 2 even where no merge touched it, so this difference is no sign of a
        // break.
        EXPECT_EQ(apart->Type, c.type == 22 ? 2 : c.type) << c.what;
        EXPECT_EQ(board.layer()->getFloor(2, 2)->Tiled, apart) << c.what;
    }
}

TEST(MoveTest, ShortSwipeIsATapAndDiagonalsCountAsVertical) {
    BoardFixture board;
    board.load(10);
    board.setLevels({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const engine::Vec2 centre(320, 533);
    board.driver().swipe(centre, centre + engine::Vec2(30, 40), 3);  // 50 points: a tap
    board.driver().runFrames(20);
    EXPECT_EQ(board.levels()[0][0], 1);
    // Y grows upwards, so this points down and left by equal amounts. Taken as a left swipe it
    // would leave the tile in the top row; taken as vertical it drops the tile to row 3.
    board.driver().swipe(centre, centre + engine::Vec2(-100, -100), 3);  // equal: vertical, down
    board.driver().runFrames(20);
    EXPECT_EQ(board.levels()[3][0], 1);
}

TEST(MoveTest, ABoardOneRowHighLetsTheNextSwipeIn) {
    BoardFixture board;
    board.load(11);
    board.setLevels({{1, 0, 2, 0}});
    // Nothing can move up on a single row, yet the swipe must still release the touch lock, or the
    // next one would be ignored.
    board.swipe(MOVE_UP);
    EXPECT_FALSE(board.layer()->isTouchLocked());
    board.swipe(MOVE_RIGHT);
    EXPECT_EQ(board.levels(), (Board{{0, 0, 1, 2}}));
}

TEST(MoveTest, CombosCountUpToTwelveThenCycleFromEight) {
    BoardFixture board;
    board.load(10);
    std::vector<std::string> expected;
    for (int move = 1; move <= 13; ++move) {
        board.setLevels({{1, 1, 0, 0}});
        board.swipe(move % 2 ? MOVE_RIGHT : MOVE_LEFT);
        const int combo = move <= 12 ? move : 8;
        expected.push_back("sounds2/hecheng_" + std::to_string(combo) + ".ogg");
    }
    std::vector<std::string> merges;
    // Other effects may be in the recording, so only the merge sounds are kept, in the order they
    // played.
    for (const std::string& effect : board.audio().getEffectsPlayed()) {
        if (effect.find("hecheng_") != std::string::npos) merges.push_back(effect);
    }
    EXPECT_EQ(merges, expected);
    EXPECT_EQ(board.layer()->getBoard().comboCount, 8);
    board.setLevels({{1, 2, 0, 0}});
    board.swipe(MOVE_RIGHT);  // slides without a merge
    EXPECT_EQ(board.layer()->getBoard().comboCount, 0);
}

TEST(MoveTest, OutOfStepsEndsTheGame) {
    BoardFixture board;
    board.load(17);
    for (int i = 0; i < 3; ++i) {
        // The tile goes back to the left each time, so that each of the three swipes has something
        // to slide and uses up a step.
        board.setLevels({{1, 0, 0, 0}});
        board.swipe(MOVE_RIGHT);
    }
    EXPECT_EQ(board.layer()->getBoard().stepsLeft, 0);
    EXPECT_EQ(board.layer()->getGameState(), 2);
    EXPECT_EQ(board.layer()->defeatReason, 1);
}

}  // namespace
