// The showcase level, which holds every special tile and cell, played through the real game: a
// player that looks two moves ahead on copies of the board picks each swipe, the level's goals
// (locks, the gem, ice, balls) are all met within its steps, and the win dialog opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "tests/scenarios/Showcase.h"
#include "tests/support/game/GameDriver.h"

namespace {

// Put in the level table in place of level 12 (see Showcase.h).
constexpr int kShowcase = 12;

int goalsLeft(const BoardState& b) {
    int left = 0;
    for (const Condition& goal : b.goals) left += goal.count;
    return left;
}

// How good a board is for the goals, looking `depth` moves further.
double worth(const BoardState& b, int depth) {
    double value = -1000.0 * goalsLeft(b) + 0.01 * b.score;
    if (goalsLeft(b) > 0 && BoardRules::isOver(b)) value -= 1e6;
    if (depth == 0) return value;
    double best = -1e18;
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        BoardState next = b;
        MoveOutcome out;
        BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
        if (out.moved) best = std::max(best, worth(next, depth - 1));
    }
    return best > -1e17 ? best : value;
}

MoveDir bestMove(const BoardState& b) {
    MoveDir chosen = MOVE_DOWN;
    double best = -1e18;
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        BoardState next = b;
        MoveOutcome out;
        BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
        if (!out.moved) continue;
        const double value = worth(next, 2);
        if (value > best) {
            best = value;
            chosen = static_cast<MoveDir>(dir);
        }
    }
    return chosen;
}

TEST(ShowcaseLevelTest, TheShowcaseIsWonThroughTheScreen) {
    GameDriver g;
    ASSERT_TRUE(showcase::useShowcaseAs(g, kShowcase));
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 1200));
    LevelManage::getInstance()->setLevel(kShowcase);
    engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
    LoadingScene* loading = LoadingScene::getLoading();
    ASSERT_TRUE(g.runUntil([&] { return loading->isRunning(); }, 240));
    ASSERT_TRUE(g.runUntil(
        [&] { return !loading->isRunning() && g.game() && g.game()->getGameState() == 1 && !g.game()->isTouchLocked(); },
        900));
    BoardState rules = g.game()->getBoard();
    ASSERT_EQ(rules.goals.size(), 4u);  // the gem, the locks, the balls and the ice
    int moves = 0;
    bool won = false;
    while (!won && rules.stepsLeft > 0) {
        const MoveDir dir = bestMove(rules);
        MoveOutcome out;
        BoardRules(rules, out).moveAll(dir);
        g.swipe(dir);
        ++moves;
        won = out.won();
        if (won) {
            // The steps left turn into points while tiles are lifted; then the win dialog opens.
            MoveOutcome conversion;
            BoardRules(rules, conversion).gameWin();
            ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(7) != nullptr; }, 1200)) << "move " << moves;
        } else {
            ASSERT_TRUE(
                g.runUntil([&] { return g.game()->getGameState() != 1 || !g.game()->getChildByTag(1000); }, 240));
            g.driver().runFrames(8);
        }
        ASSERT_EQ(g.game()->getBoard().toText(), rules.toText()) << "move " << moves;
        ASSERT_LT(out.lostReason(), 0) << "move " << moves << "\n" << rules.toText();
    }
    EXPECT_TRUE(won) << rules.toText();
    EXPECT_EQ(goalsLeft(rules), 0);
    EXPECT_EQ(g.game()->getGameState(), 3);
    for (int i = rules.firstRow; i < rules.endRow; ++i) {
        for (int j = 0; j < rules.cols; ++j) {
            const Tiled* shown = g.game()->getFloor(i, j)->Tiled;
            ASSERT_EQ(shown != nullptr, rules.tile(i, j).present) << i << "," << j;
            if (shown) {
                EXPECT_EQ(shown->Type, rules.tile(i, j).type) << i << "," << j;
            }
        }
    }
}

}  // namespace
