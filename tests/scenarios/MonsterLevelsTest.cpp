// The monster level and the boss level played through the real game from their start until every
// goal is met, each swipe chosen by looking a move ahead on a copy of the board.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/GameLayer.h"
#include "game/data/LevelManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"
#include "tests/support/game/GameDriver.h"

namespace {

constexpr int kMonsterLevel = 7;
constexpr int kBossLevel = 8;

int goalsLeft(const BoardState& b) {
    int left = 0;
    for (const Condition& goal : b.goals) left += goal.count;
    return left;
}

int emptyCells(const BoardState& b) {
    int empty = 0;
    for (int cell = 0; cell < static_cast<int>(b.cells.size()); ++cell) empty += BoardRules::isNull(b, cell) ? 1 : 0;
    return empty;
}

// Goals first, then the boss's hit points, room to play and score.
double worth(const BoardState& b) {
    return -1000.0 * goalsLeft(b) - 2.0 * b.boss.hp + 5.0 * emptyCells(b) + 0.1 * b.score;
}

// The best of the moves that slide something, looking one move further.
int bestMove(const BoardState& board) {
    int best = -1;
    double bestWorth = 0;
    for (int dir = 0; dir < 4; ++dir) {
        BoardState next = board;
        MoveOutcome out;
        BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
        if (!out.moved) continue;
        double value = goalsLeft(next) == 0 ? 1e12 : out.lostReason() >= 0 ? -1e9 : worth(next);
        if (goalsLeft(next) > 0 && out.lostReason() < 0) {
            double ahead = -1e18;
            for (int again = 0; again < 4; ++again) {
                BoardState after = next;
                BoardRules(after, out).moveAll(static_cast<MoveDir>(again));
                if (out.moved) ahead = std::max(ahead, out.lostReason() >= 0 ? -1e9 : worth(after));
            }
            if (ahead > -1e18) value = ahead;
        }
        if (best < 0 || value > bestWorth) {
            best = dir;
            bestWorth = value;
        }
    }
    return best;
}

bool openLevel(GameDriver& g, int level) {
    LevelManage::getInstance()->setLevel(level);
    engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
    LoadingScene* loading = LoadingScene::getLoading();
    if (!g.runUntil([&] { return loading->isRunning(); }, 240)) return false;
    return g.runUntil(
        [&] {
            return !loading->isRunning() && g.game() && g.game()->getGameState() == 1 && !g.game()->isTouchLocked();
        },
        900);
}

// Plays the level until its goals are met or its game ends; true when the goals were met.
bool playToTheGoals(GameDriver& g) {
    while (goalsLeft(g.game()->getBoard()) > 0) {
        if (g.game()->getGameState() != 1) return false;
        const int dir = bestMove(g.game()->getBoard());
        if (dir < 0) return false;
        g.swipe(static_cast<MoveDir>(dir));
        if (!g.runUntil([&] { return g.game()->getGameState() != 1 || !g.game()->isTouchLocked(); }, 120)) return false;
        g.driver().runFrames(8);
    }
    return true;
}

bool anyBossOnStage(engine::Node* node) {
    if (dynamic_cast<BigMonster*>(node)) return true;
    for (engine::Node* child : node->getChildren()) {
        if (anyBossOnStage(child)) return true;
    }
    return false;
}

TEST(MonsterLevelsTest, TheMonsterLevelsWalkersCanAllBeDefeated) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 1200));
    bool met = false;
    // A few tries, as a player would need.
    for (int attempt = 0; attempt < 4 && !met; ++attempt) {
        ASSERT_TRUE(openLevel(g, kMonsterLevel));
        ASSERT_FALSE(g.game()->getBoard().monsters.empty());
        met = playToTheGoals(g);
    }
    ASSERT_TRUE(met);
    EXPECT_GT(g.game()->getBoard().stepsLeft, 0);
    EXPECT_EQ(g.game()->monsters.size(), g.game()->getBoard().monsters.size());
}

TEST(MonsterLevelsTest, TheBossLevelsBossCanBeDefeatedAndLeavesTheBoard) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 1200));
    bool met = false;
    for (int attempt = 0; attempt < 4 && !met; ++attempt) {
        ASSERT_TRUE(openLevel(g, kBossLevel));
        ASSERT_NE(g.game()->boss, nullptr);
        met = playToTheGoals(g);
    }
    ASSERT_TRUE(met);
    EXPECT_EQ(g.game()->getBoard().boss.kind, 0);
    EXPECT_EQ(g.game()->boss, nullptr);
    g.driver().runFrames(120);
    EXPECT_FALSE(anyBossOnStage(engine::Director::getInstance()->getRunningScene()));
    for (const CellState& cell : g.game()->getBoard().cells) EXPECT_FALSE(cell.blocked);
}

}  // namespace
