// Building boards from level maps: tiles and cells from objects, the live window, the scale, the
// backdrop's outline, and maps that are odd or missing.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/tilemap/TmxReader.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/LevelManage.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/TestDriver.h"

namespace {

using engine::Vec2;
using Board = std::vector<std::vector<int>>;

TEST(BoardBuildTest, MapObjectsBecomeTilesAndCells) {
    BoardFixture board;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    board.load(12);
    engine::setLogSink(nullptr);  // `lines` ends with this test
    GameLayer* layer = board.layer();
    Floor* top0 = layer->getFloor(3, 0);
    ASSERT_NE(top0->Tiled, nullptr);
    EXPECT_EQ(top0->Tiled->Level, 10);  // "num" 1024
    Floor* top1 = layer->getFloor(3, 1);
    ASSERT_NE(top1->Tiled, nullptr);
    EXPECT_EQ(top1->Tiled->Level, 2);  // "num" 4020: a 4 with buff 2
    EXPECT_EQ(top1->Tiled->compoundBuff, 2);
    // A number tile object with "num" 0 is an empty placeholder that numbers may move into.
    ASSERT_NE(layer->getFloor(3, 2)->Tiled, nullptr);
    EXPECT_TRUE(BoardRules::isNullTile(layer->getBoard().tile(3, 2)));
    Floor* spawn = layer->getFloor(1, 3);
    EXPECT_EQ(spawn->Type, 26);
    ASSERT_NE(spawn->Tiled, nullptr);  // a special cell with a tile under it
    EXPECT_EQ(spawn->Tiled->Level, 3);
    EXPECT_EQ(layer->getFloor(0, 0)->Type, 16);
    EXPECT_EQ(layer->getFloor(0, 1)->rightOpen, 0);
    EXPECT_EQ(layer->getFloor(0, 2)->leftOpen, 0);
    EXPECT_EQ(layer->getFloor(2, 1)->rightOpen, 1);
    EXPECT_EQ(layer->walls.size(), 1u);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("outside the 4 x 4 board") != std::string::npos; }),
        1);
}

// Coordinates and sizes come from the map file: far off, negative or not a number at all, they
// must neither crash the build nor land on the board; a wall too long is kept to the board; a
// tile type the board does not know is left out.
TEST(BoardBuildTest, OddObjectCoordinatesAreSkippedOrKeptToTheBoard) {
    struct Case {
        int level;
        const char* what;
        int rows, tiles, outside, walls;
    };
    const Case cases[] = {
        {23, "x, y = 1e12 and -1e12", 4, 1, 3, 0},
        {24, "negative x and y", 4, 1, 3, 0},
        {25, "x = nan: the map is refused", 0, 0, 0, 0},
        {26, "walls of huge and negative length", 4, 1, 0, 2},
        {27, "a tile and a tile under a cell of types the board does not know", 4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BoardFixture board;
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        board.load(c.level);
        engine::setLogSink(nullptr);
        GameLayer* layer = board.layer();
        EXPECT_EQ(layer->getBoard().rows, c.rows) << c.what;
        int tiles = 0;
        for (const Floor* cell : layer->grid) tiles += cell->Tiled ? 1 : 0;
        EXPECT_EQ(tiles, c.tiles) << c.what;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("outside the") != std::string::npos; }),
                  c.outside)
            << c.what;
        EXPECT_EQ(layer->walls.size(), static_cast<size_t>(c.walls)) << c.what;
    }
    // The huge walls run to the board's edge and no further: along row 1 from column 1, and up
    // column 2 from row 2.
    BoardFixture board;
    board.load(26);
    GameLayer* layer = board.layer();
    ASSERT_EQ(layer->walls.size(), 2u);
    EXPECT_FLOAT_EQ(layer->walls[0]->getContentSize().width, 130 * 3);
    EXPECT_FLOAT_EQ(layer->walls[1]->getContentSize().height, 164 * 2);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(layer->getFloor(1, j)->topOpen, j == 0 ? 1 : 0) << j;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layer->getFloor(i, 2)->rightOpen, i >= 2 ? 0 : 1) << i;
    EXPECT_EQ(layer->getFloor(0, 0)->rightOpen, 1);  // the wall of negative length closes nothing
    board.swipe(MOVE_UP);                            // and the board plays
    EXPECT_EQ(board.levels()[0][0], 1);
}

// Numbers of any size in a boss's or a trap's properties, and types no table knows, give a board
// that the board's text form holds whole.
TEST(BoardBuildTest, MapNumbersOfAnySizeGiveABoardItsTextHolds) {
    testing_support::TestDriver driver;
    LevelManage::getInstance()->initLevel(1);
    const std::optional<engine::TileMap> map = engine::TmxReader::parse(R"(<?xml version="1.0"?>
<map version="1.10" orientation="orthogonal" width="4" height="4" tilewidth="130" tileheight="164">
 <objectgroup id="1" name="objects">
  <object id="1" class="32" x="260" y="328" width="130" height="164">
   <properties><property name="id" type="int" value="1"/>
    <property name="hp" type="int" value="777777777777777777200"/>
    <property name="buff" type="int" value="-99999999999"/></properties>
  </object>
  <object id="2" class="10328" x="0" y="0" width="130" height="164">
   <properties><property name="num" type="int" value="2"/></properties>
  </object>
  <object id="3" class="27" x="130" y="0" width="130" height="164">
   <properties><property name="mode" type="int" value="33"/>
    <property name="count" type="int" value="5000000000"/>
    <property name="add" type="int" value="777"/><property name="num" type="int" value="4"/></properties>
  </object>
 </objectgroup>
</map>)",
                                                                       "odd_numbers.tmx");
    ASSERT_TRUE(map);
    BoardState b;
    engine::setLogSink([](const std::string&) {});
    ASSERT_TRUE(BoardBuilder::campaign(*map, *LevelManage::getInstance(), 1, b));
    engine::setLogSink(nullptr);
    EXPECT_EQ(b.boss.kind, 32);
    EXPECT_FALSE(b.tile(3, 0).present);  // no such type
    EXPECT_TRUE(b.cell(3, 1).trapArmed);
    EXPECT_FALSE(b.tile(3, 1).present);  // an add type no table knows places nothing
    BoardState again;
    std::string error;
    ASSERT_TRUE(BoardState::fromText(b.toText(), again, error)) << error;
    EXPECT_EQ(again, b);
}

TEST(BoardBuildTest, CellsBelongToTheirPanelAlone) {
    BoardFixture board;
    board.load(12);
    // A cell held by anything besides its panel outlives the board.
    for (const Floor* cell : board.layer()->grid) EXPECT_EQ(cell->getReferenceCount(), 1u);
}

TEST(BoardBuildTest, LiveWindowAndScaleFollowTheMapsShape) {
    struct Case {
        int level;
        int rows, cols, firstRow, endRow, scrollMode;
        float scale;
    };
    const Case cases[] = {
        {10, 4, 4, 0, 4, 0, 1.0f},  {16, 5, 5, 0, 5, 0, 0.8f},  {15, 4, 6, 0, 4, 0, 0.65f},
        {13, 9, 4, 0, 6, 1, 0.65f}, {14, 9, 4, 3, 9, 2, 0.65f},
    };
    for (const Case& c : cases) {
        BoardFixture board;
        board.load(c.level);
        GameLayer* layer = board.layer();
        EXPECT_EQ(layer->getBoard().rows, c.rows) << c.level;
        EXPECT_EQ(layer->getBoard().cols, c.cols) << c.level;
        EXPECT_EQ(layer->getBoard().firstRow, c.firstRow) << c.level;
        EXPECT_EQ(layer->getBoard().endRow, c.endRow) << c.level;
        EXPECT_EQ(layer->getBoard().scrollMode, c.scrollMode) << c.level;
        EXPECT_FLOAT_EQ(layer->getFloor(0, 0)->getScale(), c.scale) << c.level;
        // Cells sit 130 x 164 apart at the board's scale.
        const Vec2 step = layer->getFloor(1, 1)->getPosition() - layer->getFloor(0, 0)->getPosition();
        EXPECT_NEAR(step.x, 130 * c.scale, 1e-3) << c.level;
        EXPECT_NEAR(step.y, 164 * c.scale, 1e-3) << c.level;
    }
}

TEST(BoardBuildTest, BackdropScalesPerBoardShape) {
    const std::vector<std::tuple<int, float, float>> cases = {{10, 1, 1}, {16, 0.99f, 1}, {15, 0.96f, 0.65f}};
    for (const auto& [level, sx, sy] : cases) {
        BoardFixture board;
        board.load(level);
        const engine::Size panel = board.layer()->getBoardPanel()->getContentSize();
        const engine::Size backdrop = board.layer()->getBackdropSize();
        EXPECT_FLOAT_EQ(backdrop.width, panel.width * sx) << level;
        EXPECT_FLOAT_EQ(backdrop.height, panel.height * sy) << level;
    }
}

TEST(BoardBuildTest, ShapeBuildersMakeTheirOutlines) {
    const std::vector<Vec2> square = GameLayer::roundOutline(100, 50, false, false, false, false);
    EXPECT_EQ(square, (std::vector<Vec2>{Vec2(0, 50), Vec2(100, 50), Vec2(100, 0), Vec2(0, 0)}));
    const std::vector<Vec2> rounded = GameLayer::roundOutline(100, 50, true, false, false, false);
    ASSERT_EQ(rounded.size(), 26u);  // 21 arc points and the two ends, then three corners
    EXPECT_EQ(rounded[0], Vec2(0, 30));
    EXPECT_EQ(rounded[1], Vec2(0, 30));    // the arc starts at (20, 0): 20 - 20, 30 + 0
    EXPECT_EQ(rounded[21], Vec2(20, 50));  // and ends at (0, 20)
    EXPECT_EQ(rounded[22], Vec2(20, 50));
    const std::vector<Vec2> corner = GameLayer::reverseAngleOutline(1);
    ASSERT_EQ(corner.size(), 42u);
    EXPECT_EQ(corner[0], Vec2(0, 0));
    EXPECT_EQ(corner[1], Vec2(-1, -19));  // one unit past the corner's sides
    EXPECT_EQ(corner.back(), Vec2(19, 1));
    for (const Vec2& p : corner) {
        EXPECT_EQ(p.x, std::trunc(p.x));
        EXPECT_EQ(p.y, std::trunc(p.y));
    }
}

TEST(BoardBuildTest, PlainBoardsHaveFourRoundedCorners) {
    BoardFixture board;
    board.load(10);
    const engine::Size size = board.layer()->getBackdropSize();
    const auto& shapes = board.layer()->getBackdropShapes();
    ASSERT_EQ(shapes.size(), 4u);
    const Vec2 expectedCorners[] = {Vec2(0, std::trunc(size.height)),
                                    Vec2(std::trunc(size.width), std::trunc(size.height)),
                                    Vec2(std::trunc(size.width), 0), Vec2(0, 0)};
    for (int i = 0; i < 4; ++i) {
        std::vector<Vec2> expected = GameLayer::reverseAngleOutline(i + 1);
        for (Vec2& p : expected) p += expectedCorners[i];
        EXPECT_EQ(shapes[static_cast<size_t>(i)], expected) << "corner " << i + 1;
    }
}

TEST(BoardBuildTest, EdgeVoidCellsAreCutOutAndMarkedOnesHidden) {
    BoardFixture board;
    board.load(20);
    GameLayer* layer = board.layer();
    Floor* edge = layer->getFloor(0, 2);
    Floor* marked = layer->getFloor(2, 1);
    Floor* inner = layer->getFloor(1, 2);
    EXPECT_TRUE(edge->framed);
    EXPECT_FALSE(edge->isVisible());
    EXPECT_TRUE(marked->framed);  // "v" = 0 in the map
    EXPECT_FALSE(marked->isVisible());
    EXPECT_TRUE(inner->framed);  // the run from the bottom edge goes up through it
    // The cut: from the bottom edge up to the top of the run, rounded at its two upper corners.
    const auto& shapes = layer->getBackdropShapes();
    const float width = layer->getBackdropSize().width;
    int cuts = 0, bottomPieces = 0;
    for (const auto& shape : shapes) {
        // Two rounded corners and two square ones.
        if (shape.size() == 2 + 2 * 23 && shape[0].y > 0 && shape.back().y == 0) ++cuts;
        // Corner pieces on the bottom edge, beside the cut.
        if (shape.size() == 42 && shape[0].y == 0 && shape[0].x > 0 && shape[0].x < std::trunc(width)) ++bottomPieces;
    }
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(bottomPieces, 2);
}

// What waits above or below the live rows of a tall board draws nothing, not even where the
// backdrop's margin leaves room for it.
TEST(BoardBuildTest, TallBoardsDrawOnlyTheirLiveRows) {
    for (const int level : {13, 14}) {
        BoardFixture board;
        board.load(level);
        GameLayer* layer = board.layer();
        const int hidden = layer->getBoard().firstRow > 0 ? layer->getBoard().firstRow - 1 : layer->getBoard().endRow;
        const int live = layer->getBoard().firstRow > 0 ? layer->getBoard().firstRow : layer->getBoard().endRow - 1;
        board.setLevels({});
        Tiled* waiting = board.put(hidden, 1, 10);
        Tiled* shown = board.put(live, 1, 10);
        board.driver().runFrames(1);
        const std::optional<engine::Image> all = board.driver().capture();
        ASSERT_TRUE(all) << level;
        waiting->setVisible(false);
        for (int j = 0; j < layer->getBoard().cols; ++j) layer->getFloor(hidden, j)->setVisible(false);
        board.driver().runFrames(1);
        EXPECT_EQ(board.driver().capture()->pixels, all->pixels) << level << ": row " << hidden << " shows";
        shown->setVisible(false);
        board.driver().runFrames(1);
        EXPECT_NE(board.driver().capture()->pixels, all->pixels) << level << ": the live rows draw";
    }
}

TEST(BoardBuildTest, BoxedInSpawnCellsDoNotHangTheSpawn) {
    BoardFixture board;
    board.load(21);
    GameLayer* layer = board.layer();
    for (int i = 0; i < 20; ++i) layer->addTiled();
    int spawned = 0;
    for (Floor* cell : layer->grid) {
        if (cell->Type == 26 && cell->Tiled) ++spawned;
    }
    EXPECT_EQ(spawned, 2);
}

// A level whose map is missing has no board: the fault goes to the log, not to the player, and
// the empty board counts as stuck, so the game ends the ordinary way once every direction has been
// tried instead of leaving the player in front of nothing.
TEST(BoardBuildTest, MissingMapGivesAnEmptyGameNotACrash) {
    BoardFixture board;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    board.load(18);
    engine::setLogSink(nullptr);
    GameLayer* layer = board.layer();
    EXPECT_EQ(layer->getBoard().rows, 0);
    EXPECT_TRUE(layer->grid.empty());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("gives no board") != std::string::npos; }),
              1);
    EXPECT_TRUE(layer->isOver());
    board.swipe(MOVE_LEFT);
    EXPECT_EQ(layer->getGameState(), 1);
    EXPECT_FALSE(layer->isTouchLocked());
    for (MoveDir dir : {MOVE_RIGHT, MOVE_UP, MOVE_DOWN}) board.swipe(dir);
    board.driver().runFrames(60);
    EXPECT_EQ(layer->getGameState(), 2);
    EXPECT_EQ(layer->defeatReason, 0);  // the board is full
}

TEST(BoardBuildTest, TheRunningGameMakesRoomWhenTheBannerComesAndGoes) {
    {
        BoardFixture board;
        board.load(1);
        engine::ui::Widget* ui = board.layer()->getInterface();
        ASSERT_NE(ui, nullptr);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        SPlatformMethod::setBanner(true);
        const float reserved = ui->getPosition().y;
        EXPECT_GT(reserved, 0);
        EXPECT_FLOAT_EQ(ui->getContentSize().height, win.height - reserved);
        SPlatformMethod::setBanner(false);
        EXPECT_FLOAT_EQ(ui->getPosition().y, 0);
        EXPECT_FLOAT_EQ(ui->getContentSize().height, win.height);
    }
    // With no game left, only the flag changes.
    ASSERT_EQ(GameLayer::getGameLayer(), nullptr);
    SPlatformMethod::setBanner(true);
    EXPECT_TRUE(SPlatformMethod::isbanner);
    SPlatformMethod::setBanner(false);
}

TEST(BoardBuildTest, TallBoardsScrollOnceNoGemIsLeft) {
    BoardFixture board;
    board.load(13);
    board.setLevels({{1, 0, 0, 0}});
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(60);
    EXPECT_EQ(board.layer()->getBoard().firstRow, 2);
    EXPECT_EQ(board.layer()->getBoard().endRow, 8);
}

// A tall meadow: its only gem sits in a cloud at row 1, and the board climbs once a merge beside the
// cloud has broken it.
TEST(BoardBuildTest, TheTallMeadowClimbsOnceItsCloudIsBroken) {
    BoardFixture board;
    board.load(22);  // map/meadow.tmx
    GameLayer* layer = board.layer();
    ASSERT_EQ(layer->getBoard().rows, 9);
    ASSERT_EQ(layer->getBoard().scrollMode, 1);
    Tiled* cloud = layer->getFloor(1, 2)->Tiled;
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->Type, 28);
    EXPECT_TRUE(cloud->holdsGem);

    // A move without a merge beside the cloud leaves it, and the board stays put.
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(60);
    EXPECT_EQ(layer->getFloor(1, 2)->Tiled, cloud);
    EXPECT_EQ(layer->getBoard().firstRow, 0);

    // Two 2s merge next to the cloud: it breaks, the gem is free and the board climbs two rows.
    board.put(1, 0, 1);
    board.put(1, 1, 1);
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(60);
    EXPECT_EQ(layer->getFloor(1, 2)->Tiled, nullptr);
    ASSERT_NE(layer->getFloor(1, 1)->Tiled, nullptr);
    EXPECT_EQ(layer->getFloor(1, 1)->Tiled->Level, 2);
    EXPECT_EQ(layer->getBoard().firstRow, 2);
    EXPECT_EQ(layer->getBoard().endRow, 8);
    // The upper rows come with tiles of their own: an 8 and a 2 in row 6, a 16 in row 7.
    ASSERT_NE(layer->getFloor(6, 1)->Tiled, nullptr);
    EXPECT_EQ(layer->getFloor(6, 1)->Tiled->Level, 3);
    EXPECT_FALSE(layer->isTouchLocked());
}

}  // namespace
