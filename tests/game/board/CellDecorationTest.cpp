// What special cells from a level map show: suction-hole marks beside the cell, teleport gates
// over the tiles, the spawn and trap looks, and the trap's count.
#include <gtest/gtest.h>

#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Label.h"
#include "game/board/Floor.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using engine::Vec2;

// The cases below name cells of this map by row and column, so a change to the map has to be
// matched here.
constexpr int kCellsLevel = 50;  // map/cells.tmx, 4 x 7

// Null stands both for a cell without a decoration and for one whose decoration is no Armature, so
// a caller has to check the result before using it.
engine::Armature* decorationOf(Floor* cell) { return dynamic_cast<engine::Armature*>(cell->getDecoration()); }

// The gate over a cell: the one teleport mark at the cell's place.
engine::Armature* gateOver(GameLayer* layer, Floor* cell) {
    engine::Armature* found = nullptr;
    // The loop goes on after a match so that a second gate at the same place is reported rather
    // than hidden by the first. Positions can be compared directly only because gate and cell have
    // the same parent; a cell without a gate gives null.
    for (engine::Armature* gate : layer->teleportGates) {
        if (gate->getPosition() != cell->getPosition()) continue;
        EXPECT_EQ(found, nullptr) << "two gates over cell " << cell->Row << "," << cell->Col;
        found = gate;
    }
    return found;
}

TEST(CellDecorationTest, EachCellTypeShowsItsDecoration) {
    BoardFixture board;
    board.load(kCellsLevel);
    GameLayer* layer = board.layer();
    enum Side { Centre, Below, Left, Right };
    struct Case {
        int row, col, type;
        const char* armature;
        const char* movement;
        Side side;
        float rotation;
    };
    const Case cases[] = {
        {0, 0, 7, "citie_jiangbei", "citie_jiangbei", Below, 0},    // no "dir": below
        {0, 1, 7, "citie_jiangbei", "citie_jiangbei", Left, 90},    // "dir" 3
        {0, 2, 7, "citie_jiangbei", "citie_jiangbei", Right, 270},  // "dir" 0: any other side is right
        {0, 3, 26, "chuansong_1", "chuansong_kong", Centre, 0},
        {1, 0, 20, "chuansong_1", "chuansong_kong", Centre, 0},
        {1, 3, 21, "chuansong_1", "chuansong_kong", Centre, 0},
        {1, 2, 27, "guanka_paizhi", "xianjing", Centre, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        Floor* cell = layer->getFloor(c.row, c.col);
        // The ASSERT leaves the test here, as the lines below dereference the cell.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Type, c.type);
        engine::Armature* decoration = decorationOf(cell);
        ASSERT_NE(decoration, nullptr);
        EXPECT_EQ(decoration->getParent(), cell);
        EXPECT_EQ(decoration->getArmatureName(), c.armature);
        EXPECT_EQ(decoration->getAnimation()->getCurrentMovementID(), c.movement);
        EXPECT_FLOAT_EQ(decoration->getRotation(), c.rotation);
        const engine::Size box = cell->getContentSize();
        const engine::Size mark = decoration->getContentSize();
        // The decoration is a child of the cell, so its position is in the cell's own space, where
        // the middle is half the content size.
        const Vec2 centre(box.width / 2, box.height / 2);
        Vec2 offset;
        switch (c.side) {
            case Centre:
                break;
            case Below:
                // Half the cell plus half the mark would set the two edge to edge; the +10 draws
                // the mark back over the cell. With a cell 100 high and a mark 40 high the offset
                // is -50 - 20 + 10 = -60.
                offset = Vec2(0, -box.height / 2 - mark.height / 2 + 10);
                break;
            case Left:
                // At the sides the 13 pushes the mark away instead: widths of 100 and 40 give -50
                // - 20 - 13 = -83. The mark's width counts here even though the mark is turned by
                // 90 or 270 degrees.
                offset = Vec2(-box.width / 2 - mark.width / 2 - 13, 0);
                break;
            case Right:
                offset = Vec2(box.width / 2 + mark.width / 2 + 13, 0);
                break;
        }
        EXPECT_FLOAT_EQ(decoration->getPositionX(), centre.x + offset.x);
        EXPECT_FLOAT_EQ(decoration->getPositionY(), centre.y + offset.y);
    }
}

TEST(CellDecorationTest, TeleportsGetAGateOverTheBoardMarkedWithTheirPair) {
    BoardFixture board;
    board.load(kCellsLevel);
    GameLayer* layer = board.layer();
    struct Case {
        int row, col, pair;
        const char* movement;
    };
    // The number that ends a movement's name is one above the pair: pair 1 plays "02" and pair 2
    // plays "03", for entrances and exits alike.
    const Case cases[] = {
        {1, 0, 2, "chuansong_jinkou03"},  // entrance with "pair" 2
        {1, 3, 2, "chuansong_chukou03"},  // its exit
        {1, 1, 1, "chuansong_jinkou02"},  // no "pair": pair 1
        {2, 0, 1, "chuansong_chukou02"},
    };
    // An exact count also rules out gates over other cells. The type 26 cell at (0, 3) shows the
    // same armature as its decoration, yet gets no gate.
    EXPECT_EQ(layer->teleportGates.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        Floor* cell = layer->getFloor(c.row, c.col);
        EXPECT_EQ(cell->Pair, c.pair);
        engine::Armature* gate = gateOver(layer, cell);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->getArmatureName(), "chuansong_1");
        EXPECT_EQ(gate->getAnimation()->getCurrentMovementID(), c.movement);
        // Beside the cells and tiles, above the tiles.
        EXPECT_EQ(gate->getParent(), cell->getParent());
        EXPECT_EQ(gate->getLocalZOrder(), 3);
        // The gate is a sibling of the cell, not its child, so it inherits no scale from the cell
        // and has to carry FloorScale itself.
        EXPECT_FLOAT_EQ(gate->getScale(), cell->FloorScale);
    }
}

TEST(CellDecorationTest, ATrapShowsItsCountOnlyWhenTheMapArmsIt) {
    BoardFixture board;
    board.load(kCellsLevel);
    Floor* armed = board.layer()->getFloor(1, 2);  // "mode" 33, "count" 3
    EXPECT_EQ(armed->trapMode, 33);
    EXPECT_EQ(armed->trapPeriod, 3);
    EXPECT_EQ(armed->trapCount, 3);
    ASSERT_NE(armed->trapLabel, nullptr);
    EXPECT_EQ(armed->trapLabel->getParent(), armed);
    EXPECT_EQ(armed->trapLabel->getLocalZOrder(), 3);
    EXPECT_EQ(armed->trapLabel->getString(), "3");
    EXPECT_EQ(armed->trapLabel->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(armed->trapLabel->getSystemFontSize(), 60);
    EXPECT_EQ(armed->trapLabel->getColor(), engine::Color3B::RED);
    // With the anchor at its left edge and x at half the cell's width, the text starts at the
    // middle of the cell and grows to the right.
    EXPECT_EQ(armed->trapLabel->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(armed->trapLabel->getPositionX(), armed->getContentSize().width / 2);

    // The type is 27 like that of the armed cell, so the type alone does not arm a trap: without
    // "mode" the mode stays 0 and no label is made.
    Floor* plain = board.layer()->getFloor(2, 1);  // a trap without "mode"
    EXPECT_EQ(plain->Type, 27);
    EXPECT_EQ(plain->trapMode, 0);
    EXPECT_EQ(plain->trapLabel, nullptr);

    // Arming again relabels the same label.
    engine::Label* label = armed->trapLabel;
    // The arguments are the mode and then the number to show: 12 ends up in trapMode and 1 in the
    // label. The pointer kept above proves that no second label is laid over the first.
    armed->setTrapCount(12, 1);
    EXPECT_EQ(armed->trapLabel, label);
    EXPECT_EQ(label->getString(), "1");
    EXPECT_EQ(armed->trapMode, 12);
}

TEST(CellDecorationTest, OtherTypesMakeAPlainCell) {
    BoardFixture board;
    Floor* cell = Floor::create();
    // A type without a look of its own falls back to 0, so the 5 passed in is not what Type reads
    // afterwards.
    cell->initFloor(5, 0);
    EXPECT_EQ(cell->Type, 0);
    EXPECT_EQ(cell->getDecoration(), nullptr);
}

TEST(CellDecorationTest, DecorationsScrollWithATallBoard) {
    BoardFixture board;
    board.load(kCellsLevel);
    GameLayer* layer = board.layer();
    // The rest means something only on a board that scrolls, so another mode stops the test here.
    ASSERT_EQ(layer->getBoard().scrollMode, 1);
    Floor* exit = layer->getFloor(1, 3);
    const Vec2 before = exit->getPosition();
    board.put(3, 0, 1);
    board.swipe(MOVE_RIGHT);
    // Positions are compared only after these frames, once the scroll has come to rest.
    board.driver().runFrames(60);
    ASSERT_EQ(layer->getBoard().firstRow, 1);
    // Scrolling up by one row moves the cells down by 164 times their scale, which is 82 at a
    // scale of 0.5.
    EXPECT_EQ(exit->getPosition(), before + Vec2(0, -164 * exit->FloorScale));
    // These rows hold the four gates listed in the teleport test. Gates are not children of their
    // cells, so the scroll has to move both by the same distance for gateOver to find them again.
    for (int row : {1, 2}) {
        for (int col = 0; col < layer->getBoard().cols; ++col) {
            Floor* cell = layer->getFloor(row, col);
            if (cell->Type != 20 && cell->Type != 21) continue;
            EXPECT_NE(gateOver(layer, cell), nullptr) << row << "," << col;
        }
    }
}

}  // namespace
