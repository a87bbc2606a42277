// The boss: reading its record of the boss table, its place over four cells of the board, its hit
// point label, the cells it closes to slides and spawns, boss objects a board cannot hold, and its
// hits, strikes, sleep and death on screen after real swipes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/rules/BigMonster.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using engine::Vec2;

constexpr const char* kAnimationFile = "animation/guaiwu_fenshen.ExportJson";

std::vector<std::pair<int, int>> blockedCells(const GameLayer* layer) {
    std::vector<std::pair<int, int>> cells;
    for (const Floor* cell : layer->grid) {
        if (cell->blocked) cells.emplace_back(cell->Row, cell->Col);
    }
    return cells;
}

int countLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(BigMonsterTest, KindAndRecordGiveTheAttacks) {
    engine::FileUtils::getInstance().addSearchPath(std::string(MM_TEST_FIXTURE_DIR) + "/catalogue", true);
    struct Case {
        int kind, id;
        bool made;
        std::vector<int> types, odds, counts;
        int countdown, buffChance;
        const char* idle;
    };
    const Case cases[] = {
        {32, 1, true, {1, 4}, {70, 30}, {3, 2}, 3, 25, "02fenshen_biaoqing01"},
        {32, 2, true, {5}, {100}, {6}, 6, 0, "02fenshen_biaoqing01"},
        // A record without fields: no attacks to choose from, nothing counts down.
        {32, 3, true, {}, {}, {}, 0, 0, "02fenshen_biaoqing01"},
        // Values read by their leading integer; empty pieces drop out.
        {32, 4, true, {2, 3, 6}, {50, 50}, {4, 2, 9}, 4, 12, "02fenshen_biaoqing01"},
        {32, 7, false, {}, {}, {}, 0, 0, ""},
        // The first boss never attacks and reads no record, whatever its id.
        {31, 1, true, {}, {}, {}, 0, 0, "fenshen_biaoqing01"},
        {31, 7, true, {}, {}, {}, 0, 0, "fenshen_biaoqing01"},
    };
    for (const Case& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + ", id " + std::to_string(c.id);
        BossState state;
        state.kind = c.kind;
        if (c.kind == 32) {
            EXPECT_EQ(BoardBuilder::bossRecord(c.id, state), c.made) << what;
            if (!c.made) continue;
            EXPECT_EQ(state.id, c.id) << what;
        }
        EXPECT_EQ(state.attackTypes, c.types) << what;
        EXPECT_EQ(state.attackOdds, c.odds) << what;
        EXPECT_EQ(state.attackCounts, c.counts) << what;
        EXPECT_EQ(state.attackCountdown, c.countdown) << what;
        EXPECT_EQ(state.buffChance, c.buffChance) << what;
        // The boss on screen mirrors the state it is given.
        BigMonster* boss = BigMonster::create();
        ASSERT_NE(boss, nullptr);
        boss->init(c.kind, c.id);
        boss->showState(state);
        EXPECT_EQ(boss->MType, c.kind) << what;
        EXPECT_EQ(boss->MID, c.id) << what;
        EXPECT_EQ(boss->bossState, 0) << what;
        EXPECT_EQ(boss->BuffType, 1) << what;
        EXPECT_EQ(boss->attackTypes, c.types) << what;
        EXPECT_EQ(boss->attackOdds, c.odds) << what;
        EXPECT_EQ(boss->attackCounts, c.counts) << what;
        EXPECT_EQ(boss->attackCountdown, c.countdown) << what;
        EXPECT_EQ(boss->buffChance, c.buffChance) << what;
        EXPECT_EQ(boss->idleName, c.idle) << what;
    }
    // No frame runs here to let the bosses go.
    engine::AutoreleasePool::getInstance().clear();
}

TEST(BigMonsterTest, TheBossCoversItsFourCellsAndShowsItsHitPoints) {
    BoardFixture board;
    engine::resetLogOnce();
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    board.load(40);
    engine::setLogSink(nullptr);  // `lines` ends with this test
    GameLayer* layer = board.layer();
    BigMonster* boss = layer->boss;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->MType, 32);
    EXPECT_EQ(boss->MID, 1);
    EXPECT_EQ(boss->HP, 300);
    EXPECT_EQ(boss->HPMAX, 300);
    EXPECT_EQ(boss->BuffType, 2);
    EXPECT_EQ(boss->attackCountdown, 3);

    // The object's horizontal cell index is the row, the vertical one the column.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {1, 2}, {0, 2}};
    ASSERT_EQ(boss->cells.size(), 4u);
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(boss->cells[k], layer->getFloor(expected[k].first, expected[k].second)) << k;
    }
    EXPECT_EQ(blockedCells(layer), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
    for (int cell : layer->getBoard().boss.cells) EXPECT_FALSE(BoardRules::isNull(layer->getBoard(), cell));

    EXPECT_EQ(boss->getParent(), layer->getBoardPanel());
    EXPECT_EQ(boss->getLocalZOrder(), 5);
    const float s = layer->getFloor(0, 0)->FloorScale;
    EXPECT_EQ(boss->getPosition(), layer->getFloor(0, 1)->getPosition() + Vec2(65 * s, 82 * s));

    engine::Label* label = boss->hpLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), boss);
    EXPECT_EQ(label->getString(), "300");
    EXPECT_EQ(label->getLocalZOrder(), 3);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getSystemFontSize(), 60);
    EXPECT_EQ(label->getColor(), engine::Color3B::RED);

    // The picture comes from its own animation file; without it the boss plays on, and says so.
    if (engine::ArmatureDataManager::getInstance()->isFileLoaded(kAnimationFile)) {
        ASSERT_NE(boss->picture, nullptr);
        EXPECT_EQ(boss->picture->getScale(), 1.3f);
        EXPECT_EQ(boss->picture->getAnimation()->getCurrentMovementID(), "02fenshen_biaoqing01");
    } else {
        EXPECT_EQ(boss->picture, nullptr);
        EXPECT_GE(countLines(lines, "guaiwu_fenshen"), 1);
    }
}

TEST(BigMonsterTest, TilesStopAtTheBossAndNeverSpawnUnderIt) {
    BoardFixture board;
    board.load(40);
    GameLayer* layer = board.layer();
    ASSERT_NE(layer->boss, nullptr);
    // Top row first; the boss lies over columns 1 and 2 of the two bottom rows.
    board.setLevels({{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    board.swipe(MOVE_DOWN);
    EXPECT_EQ(layer->getFloor(0, 0)->Tiled ? layer->getFloor(0, 0)->Tiled->Level : 0, 1);
    EXPECT_EQ(layer->getFloor(2, 1)->Tiled ? layer->getFloor(2, 1)->Tiled->Level : 0, 2);
    EXPECT_EQ(layer->getFloor(2, 2)->Tiled ? layer->getFloor(2, 2)->Tiled->Level : 0, 3);
    EXPECT_EQ(layer->getFloor(0, 3)->Tiled ? layer->getFloor(0, 3)->Tiled->Level : 0, 4);
    // Sideways, a tile beside the boss does not cross it either.
    board.swipe(MOVE_RIGHT);
    EXPECT_EQ(layer->getFloor(0, 0)->Tiled ? layer->getFloor(0, 0)->Tiled->Level : 0, 1);
    for (int move = 0; move < 6; ++move) {
        board.swipe(move % 2 ? MOVE_LEFT : MOVE_UP);
        for (Floor* cell : layer->boss->cells) EXPECT_EQ(cell->Tiled, nullptr) << "move " << move;
    }
}

TEST(BigMonsterTest, CellsUnderTheBossAreNotRoomToPlay) {
    BoardFixture board;
    board.load(40);
    GameLayer* layer = board.layer();
    ASSERT_NE(layer->boss, nullptr);
    // Every free cell holds a tile that merges with no neighbour.
    board.setLevels({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 0, 0, 2}, {2, 0, 0, 1}});
    for (size_t cell = 0; cell < layer->getBoard().cells.size(); ++cell) {
        EXPECT_FALSE(BoardRules::isNull(layer->getBoard(), static_cast<int>(cell))) << cell;
    }
    EXPECT_TRUE(layer->isOver());
    board.setLevels({{0, 2, 1, 2}, {2, 1, 2, 1}, {1, 0, 0, 2}, {2, 0, 0, 1}});
    EXPECT_FALSE(layer->isOver());
}

TEST(BigMonsterTest, TheBossScrollsWithItsCells) {
    BoardFixture board;
    board.load(41);
    GameLayer* layer = board.layer();
    BigMonster* boss = layer->boss;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->MType, 31);
    EXPECT_EQ(boss->HP, 50);
    EXPECT_EQ(boss->HPMAX, 0);  // only the second kind keeps its starting hit points
    EXPECT_EQ(boss->getParent()->getParent(), layer->getBoardPanel());  // inside the live rows' clip
    board.put(5, 0, 1);
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(60);
    ASSERT_EQ(layer->getBoard().firstRow, 2);
    const float s = layer->getFloor(0, 0)->FloorScale;
    const Vec2 place = layer->getFloor(0, 0)->getPosition() + Vec2(65 * s, 82 * s);
    EXPECT_NEAR(boss->getPositionX(), place.x, 0.01);
    EXPECT_NEAR(boss->getPositionY(), place.y, 0.01);
}

// Map data the board cannot hold: a boss half off the board, one without a record and a second
// boss are each logged and left out; the one boss that fits is placed.
TEST(BigMonsterTest, BossObjectsTheBoardCannotHoldAreSkipped) {
    BoardFixture board;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    board.load(42);
    engine::setLogSink(nullptr);
    GameLayer* layer = board.layer();
    ASSERT_NE(layer->boss, nullptr);
    EXPECT_EQ(layer->boss->MType, 31);
    EXPECT_EQ(layer->boss->HP, 40);
    EXPECT_EQ(blockedCells(layer), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 2}, {2, 3}}));
    EXPECT_EQ(countLines(lines, "boss object 1 reaches outside the 4 x 4 board"), 1);
    EXPECT_EQ(countLines(lines, "has no boss 99"), 1);
    EXPECT_EQ(countLines(lines, "boss object 2 cannot be made"), 1);
    EXPECT_EQ(countLines(lines, "object 4 is a second boss"), 1);
    EXPECT_EQ(countLines(lines, "lies outside"), 0);
    EXPECT_EQ(layer->getGameState(), 1);
}

}  // namespace

namespace {

std::string movementOf(const BigMonster* boss) {
    return boss->picture ? boss->picture->getAnimation()->getCurrentMovementID() : "";
}

int levelAt(const GameLayer* layer, int row, int col) {
    const Tiled* tile = layer->getFloor(row, col)->Tiled;
    return tile ? tile->Level : -1;
}

TEST(BigMonsterTest, MergesBesideTheBossTakeItsHitPointsUntilItDiesAndFreesItsCells) {
    BoardFixture board;
    board.load(40);
    GameLayer* layer = board.layer();
    BigMonster* boss = layer->boss;
    ASSERT_NE(boss, nullptr);
    board.put(2, 1, 6);
    board.put(3, 1, 6);
    board.swipe(MOVE_DOWN);  // two 64s merge above the boss
    EXPECT_EQ(levelAt(layer, 2, 1), 7);
    EXPECT_EQ(boss->HP, 172);
    EXPECT_EQ(boss->hpLabel->getString(), "172");

    BoardState weak = layer->getBoard();
    weak.boss.hp = 100;
    layer->setBoard(weak);
    EXPECT_EQ(boss->hpLabel->getString(), "100");
    board.put(2, 1, 6);
    board.put(3, 1, 6);
    boss->retain();
    board.swipe(MOVE_DOWN);
    EXPECT_EQ(layer->boss, nullptr);
    EXPECT_EQ(layer->getBoard().boss.kind, 0);
    EXPECT_NE(boss->getParent(), nullptr);  // it is still dying
    EXPECT_EQ(boss->bossState, 4);
    EXPECT_EQ(movementOf(boss), "02fenshen_xiaoshi");
    EXPECT_TRUE(blockedCells(layer).empty());
    EXPECT_FALSE(layer->isTouchLocked());
    board.driver().runFrames(30);
    EXPECT_EQ(boss->getParent(), nullptr);
    boss->release();

    // The boss's cells take tiles again.
    board.swipe(MOVE_DOWN);
    EXPECT_EQ(levelAt(layer, 0, 1), 7);
}

TEST(BigMonsterTest, TheBossAnnouncesItsTargetsAndThenStrikesThem) {
    BoardFixture board;
    board.load(40);
    GameLayer* layer = board.layer();
    BoardState ready = layer->getBoard();
    ready.boss.attackTypes = {1};
    ready.boss.attackOdds = {100};
    ready.boss.attackCountdown = 2;
    ready.boss.buffChance = 0;
    ready.spawn.enabled = false;
    ready.tile(3, 3).present = true;
    ready.tile(3, 3).level = 1;
    layer->setBoard(ready);
    board.driver().swipe(Vec2(320, 500), Vec2(120, 500), 3);
    board.driver().runFrames(8);
    const std::vector<int> targets = layer->getBoard().boss.targets;
    ASSERT_EQ(targets.size(), 1u);
    Floor* target = layer->getFloor(layer->getBoard().rowOf(targets[0]), layer->getBoard().colOf(targets[0]));
    EXPECT_GT(target->getNumberOfRunningActions(), 0u);  // it blinks
    board.driver().runFrames(40);
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);

    board.driver().swipe(Vec2(120, 500), Vec2(320, 500), 3);
    board.driver().runFrames(8);
    EXPECT_EQ(movementOf(layer->boss), "02fenshenkaishi");
    ASSERT_NE(target->Tiled, nullptr);
    EXPECT_EQ(target->Tiled->Type, kTileBox);
    EXPECT_TRUE(target->Tiled->isVisible());
    board.driver().runFrames(60);
    EXPECT_EQ(movementOf(layer->boss), "02fenshen_biaoqing01");
}

TEST(BigMonsterTest, TheBossSleepsAndWakesOnScreen) {
    BoardFixture board;
    board.load(40);
    BigMonster* boss = board.layer()->boss;
    ASSERT_NE(boss, nullptr);
    boss->sleep();
    EXPECT_EQ(boss->bossState, 3);
    EXPECT_EQ(movementOf(boss), "02fenshen_bingdong");
    board.driver().runFrames(120);
    EXPECT_EQ(movementOf(boss), "02fenshen_bingdong");
    boss->wake();
    EXPECT_EQ(movementOf(boss), "02fenshen_biaoqing01");
}

// Each kind leaves the board when its death ends, and one whose death movement never ends leaves
// it all the same.
TEST(BigMonsterTest, ADeadBossAlwaysLeavesTheBoard) {
    struct Case {
        int level;
        const char* death;
        bool endless;
    };
    for (const Case& c : {Case{40, "02fenshen_xiaoshi", false}, Case{41, "kiujiabingdong", false},
                          Case{40, "02fenshen_xiaoshi", true}}) {
        BoardFixture board;
        board.load(c.level);
        BigMonster* boss = board.layer()->boss;
        ASSERT_NE(boss, nullptr) << c.level;
        boss->retain();
        boss->HP = 0;
        boss->die();
        EXPECT_EQ(movementOf(boss), c.death) << c.level;
        for (Floor* cell : boss->cells) EXPECT_EQ(cell->blocked, 0) << c.level;
        if (c.endless) boss->picture->getAnimation()->play("02fenshenjingzhi");
        board.driver().runFrames(c.endless ? 60 : 50);
        EXPECT_EQ(boss->getParent() == nullptr, !c.endless) << c.level;
        board.driver().runFrames(80);  // two seconds at most
        EXPECT_EQ(boss->getParent(), nullptr) << c.level;
        boss->release();
    }
}

}  // namespace
