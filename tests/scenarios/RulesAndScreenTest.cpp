// The same seeded moves played twice: by the rules alone on a copy of the board, and through the
// real screen with real swipes. After every move both boards, the tiles, monsters and boss the
// screen shows, and the saved endless game must agree.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"
#include "tests/scenarios/Showcase.h"
#include "tests/support/game/GameDriver.h"

namespace {

// The level that holds every special tile and cell (kept with the test fixtures, and put in the
// level table in place of level 12 for this test), and the monster and boss levels.
constexpr int kShowcase = 12;
constexpr int kMonsterLevel = 61;
constexpr int kBossLevel = 68;

// What the screen shows against the board's state: "" when they agree.
std::string mismatch(GameLayer* game, const BoardState& expected) {
    if (game->getBoard() != expected)
        return "the screen's board differs from the rules' own:\n" + game->getBoard().toText();
    for (int i = 0; i < expected.rows; ++i) {
        for (int j = 0; j < expected.cols; ++j) {
            const TileState& t = expected.tile(i, j);
            const Tiled* shown = game->getFloor(i, j)->Tiled;
            const std::string at = " at " + std::to_string(i) + "," + std::to_string(j);
            if (t.present != (shown != nullptr)) return "a tile is missing or extra" + at;
            if (!shown) continue;
            if (shown->Level != t.level || shown->Type != t.type) return "a tile shows the wrong number or kind" + at;
            if (shown->AddType != t.addType || shown->layersLeft != t.layersLeft || shown->holdsGem != t.holdsGem ||
                shown->IsBuffEffect != t.buff) {
                return "a tile shows the wrong cover, layers, gem or buff" + at;
            }
            if (t.type == kTileCovered && (shown->turnsLeft != t.turnsLeft || shown->coverShown != t.covered))
                return "a covered tile shows the wrong count or cover" + at;
            if (shown->Floor != game->getFloor(i, j)) return "a tile does not know its cell" + at;
            if (!shown->isVisible()) return "a tile is hidden" + at;
        }
    }
    for (const Tiled* tile : game->getAllTiles()) {
        if (tile->isVisible() && !tile->IsEffect && (!tile->Floor || tile->Floor->Tiled != tile)) {
            return "a tile is shown off the board";
        }
    }
    // Monsters: one node per monster of the state, in the same order, each on its own cell.
    if (game->monsters.size() != expected.monsters.size()) return "the screen shows another number of monsters";
    for (size_t k = 0; k < expected.monsters.size(); ++k) {
        const MonsterState& m = expected.monsters[k];
        const Monster* shown = game->monsters[k];
        const std::string which = " (monster " + std::to_string(k) + ")";
        if (shown->Floor != game->getFloor(m.row, m.col) || shown->Row != m.row || shown->Col != m.col) {
            return "a monster stands on another cell" + which;
        }
        if (shown->MType != m.mType || shown->HP != m.hp || shown->SmallCount != m.smallCount) {
            return "a monster shows another kind or hits left" + which;
        }
    }
    for (int i = 0; i < expected.rows; ++i) {
        for (int j = 0; j < expected.cols; ++j) {
            const CellState& c = expected.cell(i, j);
            const Floor* cell = game->getFloor(i, j);
            const std::string at = " at " + std::to_string(i) + "," + std::to_string(j);
            const Monster* own = c.monster >= 0 ? game->monsters[static_cast<size_t>(c.monster)] : nullptr;
            if (cell->Smallmonster != own) return "a cell knows another monster" + at;
            if ((cell->blocked != 0) != c.blocked) return "a cell is under the boss on one side only" + at;
        }
    }
    // The boss, while it lives, with its hit points.
    if ((game->boss != nullptr) != (expected.boss.kind != 0)) return "the boss is on one side only";
    if (const BigMonster* boss = game->boss) {
        if (boss->HP != expected.boss.hp) return "the boss shows other hit points";
        if (boss->hpLabel && boss->hpLabel->getString() != std::to_string(expected.boss.hp))
            return "the boss's label shows other hit points";
        if (boss->cells.size() != expected.boss.cells.size()) return "the boss covers other cells";
    }
    return "";
}

std::string savedText(const BoardState& board) {
    std::string text;
    for (const CellState& cell : board.cells) text += std::to_string(cell.tile.present ? cell.tile.level : 0) + ",";
    return text;
}

// Swipes and waits until the move, the checks after it and any scroll have been shown.
void swipeAndSettle(GameDriver& g, MoveDir dir) {
    g.swipe(dir);
    g.runUntil(
        [&] { return g.game()->getGameState() != 1 || (!g.game()->isTouchLocked() && !g.game()->getChildByTag(1000)); },
        120);
    g.driver().runFrames(8);
}

struct Dice {
    uint32_t state;
    MoveDir next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<MoveDir>(state >> 30);
    }
};

TEST(RulesAndScreenTest, EndlessMovesGiveTheSameBoardsScoresAndSaves) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi1", 1200));
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    Dice dice{7};
    int games = 0;
    for (int moves = 0; moves < 1500;) {
        ASSERT_TRUE(
            g.runUntil([&] { return g.game() && g.game()->getGameState() == 1 && !g.game()->isTouchLocked(); }, 900));
        ++games;
        BoardState rules = g.game()->getBoard();
        MoveOutcome out;
        while (moves < 1500) {
            const MoveDir dir = dice.next();
            BoardRules(rules, out).moveAll(dir);
            swipeAndSettle(g, dir);
            ++moves;
            const std::string problem = mismatch(g.game(), rules);
            ASSERT_EQ(problem, "") << "move " << moves << " of game " << games;
            ASSERT_EQ(store.getStringForKey("tabledata"), savedText(rules)) << "move " << moves;
            ASSERT_EQ(store.getIntegerForKey("tablescore"), rules.score) << "move " << moves;
            if (out.lostReason() >= 0) break;
        }
        if (moves >= 1500) break;
        // The board is stuck: decline the revive and start a new game from the result.
        ASSERT_TRUE(g.tapWhenShown("Button_xiaci", 120)) << "move " << moves;
        ASSERT_TRUE(g.tapWhenShown("Button_chongxin", 900)) << "move " << moves;
        ASSERT_TRUE(g.runUntil([&] { return LoadingScene::getLoading()->isRunning(); }, 240));
    }
    EXPECT_GE(games, 2);
}

TEST(RulesAndScreenTest, TheLevelsMovesGiveTheSameBoards) {
    GameDriver g;
    ASSERT_TRUE(showcase::useShowcaseAs(g, kShowcase));
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 1200));
    Dice dice{11};
    // What the moves did on the showcase level, which has every special tile and cell, and on the
    // monster and boss levels.
    std::map<BoardEvent::Kind, int> showcase, inhabitants;
    // Each level is played until it has seen 200 moves, again from its start whenever it ends. The
    // timed level is left out: its clock runs on the screen alone.
    const int played[] = {1, 2, 3, 4, 5, 6, 8, 9, kShowcase, kMonsterLevel, kBossLevel};
    // Every level was won before and the first defeats were explained: no tutorial holds a swipe
    // back, puts the next tile in place or waits for a tap.
    GameTools::saveIntForKey("maxLevel", kBossLevel);
    for (int level : played) {
        const std::string n = std::to_string(level);
        GameTools::saveStringForKey("levelinfo" + n, n + ",1,0,1,5,1");
    }
    LevelManage::getInstance()->init();
    engine::KeyValueStore::getInstance().setIntegerForKey("guidebushu", 1);
    engine::KeyValueStore::getInstance().setIntegerForKey("guideshijian", 1);
    for (int level : played) {
        for (int moves = 0; moves < 200;) {
            LevelManage::getInstance()->setLevel(level);
            engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
            LoadingScene* loading = LoadingScene::getLoading();
            ASSERT_TRUE(g.runUntil([&] { return loading->isRunning(); }, 240));
            ASSERT_TRUE(g.runUntil(
                [&] {
                    return !loading->isRunning() && g.game() && g.game()->getGameState() == 1 &&
                           !g.game()->isTouchLocked();
                },
                900))
                << "level " << level;
            // A timed level's clock runs on the screen only; its moves are left to the level's tests.
            if (g.game()->getBoard().limitKind == kLimitTime) break;
            BoardState rules = g.game()->getBoard();
            MoveOutcome out;
            while (moves < 200) {
                const MoveDir dir = dice.next();
                BoardRules(rules, out).moveAll(dir);
                swipeAndSettle(g, dir);
                ++moves;
                if (out.won()) {
                    // The win turns the steps left into points and lifts tiles; the screen has
                    // shown all of it once its dialog is open.
                    MoveOutcome conversion;
                    BoardRules(rules, conversion).gameWin();
                    ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(7) != nullptr; }, 1200))
                        << "level " << level << ", move " << moves;
                }
                ASSERT_EQ(mismatch(g.game(), rules), "") << "level " << level << ", move " << moves;
                if (level == kShowcase) {
                    for (const BoardEvent& e : out.events) ++showcase[e.kind];
                }
                if (level == kMonsterLevel || level == kBossLevel) {
                    for (const BoardEvent& e : out.events) ++inhabitants[e.kind];
                }
                if (out.lostReason() >= 0 || out.won()) break;
            }
        }
    }
    using Kind = BoardEvent::Kind;
    for (Kind kind : {Kind::Merge, Kind::Break, Kind::Trap, Kind::Boxed, Kind::Destroy, Kind::Suction, Kind::Reroll,
                      Kind::Cover, Kind::Teleport, Kind::Goal}) {
        EXPECT_GT(showcase[kind], 0) << "no event of kind " << static_cast<int>(kind) << " on the showcase level";
    }
    // The monsters and the boss did what they do.
    for (Kind kind : {Kind::MonsterWalk, Kind::MonsterSplit, Kind::MonsterHit, Kind::BossHit, Kind::BossAim,
                      Kind::BossStrike, Kind::Halved, Kind::BossBuff, Kind::BossSleep, Kind::BossWake}) {
        EXPECT_GT(inhabitants[kind], 0) << "no event of kind " << static_cast<int>(kind) << " on the monster levels";
    }
}

}  // namespace
