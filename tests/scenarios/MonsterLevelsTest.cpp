// The monster level and the boss level played through the real game from the map to their win,
// each swipe chosen by looking a move ahead on a copy of the board.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"
#include "game/screens/MapScene.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

namespace {

constexpr int kMonsterLevel = 61;
constexpr int kBossLevel = 68;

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

template <typename Dialog>
Dialog* dialogOn(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

// Waits until the level's introduction is over and its board takes swipes.
bool ready(GameDriver& g, int level) {
    return g.runUntil([&] { return g.onLevel(level) && !g.game()->isTouchLocked(); }, 1200);
}

// From the title to the map with every level up to `level` open, then the level's start dialog and
// its start button.
bool openFromTheMap(GameDriver& g, int level) {
    GameTools::saveIntForKey("maxLevel", level);
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
    if (!g.tapWhenShown("kaishi")) return false;
    if (!g.runUntil([&] { return g.map() && g.map()->isRunning() && !g.map()->getChildByTag(1000); }, 600)) {
        return false;
    }
    engine::ui::Widget* panel = g.map()->getLevelPanel(level);
    if (!panel) return false;
    engine::ui::ScrollView* view = g.map()->getScrollView();
    view->jumpToPercentVertical(MapScene::scrollPercentFor(panel->getPositionY(), view->getInnerContainerSize().height,
                                                           view->getContentSize().height, 1066.67f));
    g.driver().runFrames(1);
    g.driver().tap(testing_support::TestDriver::centreOf(panel));
    StartLevelScene* start = nullptr;
    if (!g.runUntil([&] { return (start = dialogOn<StartLevelScene>(g.map())) != nullptr; }, 120)) return false;
    g.driver().runFrames(40);
    // From level 16 on a start costs energy, through the other start button.
    engine::ui::Widget* go = engine::ui::Helper::seekWidgetByName(start, level < 16 ? "Button_kaishi2" : "Button_kaishi");
    if (!go) return false;
    g.driver().tap(testing_support::TestDriver::centreOf(go));
    return ready(g, level);
}

// The level again from its start, as a retry does.
bool restart(GameDriver& g, int level) {
    LevelManage::getInstance()->setLevel(level);
    engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
    return ready(g, level);
}

// Plays the level until it is won or lost; true when it was won.
bool playToAWin(GameDriver& g) {
    while (g.game()->getGameState() == 1) {
        const int dir = bestMove(g.game()->getBoard());
        if (dir < 0) return false;
        g.swipe(static_cast<MoveDir>(dir));
        if (!g.runUntil([&] { return g.game()->getGameState() != 1 || !g.game()->isTouchLocked(); }, 120)) return false;
        g.driver().runFrames(8);
    }
    return g.game()->getGameState() == 3;
}

// Plays `level` from the map, and again from its start after a loss, until it is won; the win
// dialog opens and the progress counts the win.
void winFromTheMap(GameDriver& g, int level) {
    ASSERT_TRUE(openFromTheMap(g, level));
    bool won = playToAWin(g);
    // A few tries, as a player would need.
    for (int attempt = 1; attempt < 4 && !won; ++attempt) {
        ASSERT_TRUE(restart(g, level));
        won = playToAWin(g);
    }
    ASSERT_TRUE(won);
    EXPECT_EQ(goalsLeft(g.game()->getBoard()), 0);
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<WinScene>(g.game()) != nullptr; }, 900));
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(level)->wins, 1);
}

bool anyBossOnStage(engine::Node* node) {
    if (dynamic_cast<BigMonster*>(node)) return true;
    for (engine::Node* child : node->getChildren()) {
        if (anyBossOnStage(child)) return true;
    }
    return false;
}

TEST(MonsterLevelsTest, TheMonsterLevelIsWonByDefeatingItsWalkers) {
    GameDriver g;
    g.launch();
    winFromTheMap(g, kMonsterLevel);
    EXPECT_EQ(g.game()->monsters.size(), g.game()->getBoard().monsters.size());
}

TEST(MonsterLevelsTest, TheBossLevelIsWonByDefeatingTheBossWhichLeavesTheBoard) {
    GameDriver g;
    g.launch();
    winFromTheMap(g, kBossLevel);
    EXPECT_EQ(g.game()->getBoard().boss.kind, 0);
    EXPECT_EQ(g.game()->boss, nullptr);
    g.driver().runFrames(120);
    EXPECT_FALSE(anyBossOnStage(engine::Director::getInstance()->getRunningScene()));
    for (const CellState& cell : g.game()->getBoard().cells) EXPECT_FALSE(cell.blocked);
}

}  // namespace
