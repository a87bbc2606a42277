// A won level's rewards (stars, its record, the next level, silver, energy) reach the store
// together: a game killed between those writes comes back with all of them or none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

namespace {

// Level 1's goal, a 16, one swipe away: two 8s side by side with steps to spare.
void oneSwipeFromTheGoal(GameDriver& g) {
    BoardState b = g.game()->getBoard();
    for (CellState& cell : b.cells) cell.tile = TileState();
    for (int j = 0; j < 2; ++j) {
        TileState& t = b.tile(b.endRow - 4, j);
        t.present = true;
        t.level = 3;
    }
    b.stepsLeft = 10;
    g.game()->setBoard(b);
}

bool winShown(GameDriver& g) {
    if (!g.game()) return false;
    for (engine::Node* child : g.game()->getChildren()) {
        if (dynamic_cast<WinScene*>(child)) return true;
    }
    return false;
}

// Kills the game right after its `write`-th write to the store from the winning swipe on; false
// when the win came and went with fewer writes.
bool winKilledAfterWrite(GameDriver& g, int write) {
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        if (!g.tapWhenShown("kaishi") || !g.runUntil([&] { return g.onLevel(1); }, 900)) _exit(2);
        oneSwipeFromTheGoal(g);
        int writes = 0;
        engine::KeyValueStore::getInstance().setWriteHook([&] {
            if (++writes == write) _exit(0);
        });
        // The first level's tutorial takes a swipe to the right first.
        g.swipe(MOVE_RIGHT);
        g.runUntil([&] { return winShown(g); }, 900);
        g.driver().runSeconds(1);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class AWinKilledAfterWrite : public ::testing::TestWithParam<int> {};

TEST_P(AWinKilledAfterWrite, ComesBackWhollyBeforeOrAfterIt) {
    GameDriver g;
    ASSERT_TRUE(winKilledAfterWrite(g, GetParam()));
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi") != nullptr; }, 1200));
    SAdminister* profile = SAdminister::getInstance();
    LevelManage* levels = LevelManage::getInstance();
    const LevelInfo* record = levels->getLevelInfo(1);
    ASSERT_NE(record, nullptr);
    if (levels->getMaxLevel() == 1) {
        EXPECT_EQ(record->wins, 0);
        EXPECT_EQ(profile->getStarNum(), 0);
        EXPECT_EQ(profile->getTotalSilver(), 0);
    } else {
        EXPECT_EQ(levels->getMaxLevel(), 2);
        EXPECT_EQ(record->wins, 1);
        EXPECT_EQ(profile->getStarNum(), record->bestStars);
        EXPECT_GT(profile->getTotalSilver(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LevelWinKeptTest, AWinKilledAfterWrite, ::testing::Range(1, 7));

}  // namespace
