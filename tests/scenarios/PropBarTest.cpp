// The prop bar of a campaign level through the real screens: props armed by tapping their
// widgets, used by tapping the board, undo, the freeze, buying an empty prop, the first-use
// description, and the start props bought before a level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/PropHint.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

using engine::ui::Helper;
using engine::ui::Widget;
using Board = std::vector<std::vector<int>>;

namespace {

// Exactly `count` lasting copies of a prop, and none for the level.
Prop* holding(int id, int count) {
    Prop* prop = SAdminister::getInstance()->getProp(id);
    // changeNum takes a difference, not a total. With 5 copies held and a count of 2 it is called
    // with -3, so the result does not depend on what an earlier step left in the profile.
    prop->changeNum(count - prop->getNum());
    // Copies given for the level are spent before the lasting ones, so a leftover one here would
    // keep getNum from falling when a test uses the prop.
    prop->setTempNum(0);
    return prop;
}

void setGold(int gold) {
    SAdminister* profile = SAdminister::getInstance();
    // The same difference trick as in holding: with 120 gold in the purse and 0 wanted, changeGold
    // gets -120.
    profile->changeGold(gold - profile->getTotalGold());
}

// The live board laid out with plain tiles of these levels, top row first (0 empty).
void layOut(GameLayer* game, const Board& rows) {
    // This is a copy of the live state. Goals, steps, score and the freeze pass through unchanged,
    // and nothing reaches the game until setBoard below.
    BoardState b = game->getBoard();
    // Whole tiles are reset, not just their levels, so a merge buff on a tile dealt by the level
    // cannot leak into the test's layout.
    for (CellState& cell : b.cells) cell.tile = TileState();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t j = 0; j < rows[r].size(); ++j) {
            if (rows[r][j] <= 0) continue;
            // The literal's first row is the top one, while board rows count up from the bottom.
            // On a board whose endRow is 4, r = 0 lands on row 3 and r = 3 on row 0. The literal's
            // size is not checked against the board, so it has to fit.
            TileState& t = b.tile(b.endRow - 1 - static_cast<int>(r), static_cast<int>(j));
            t.present = true;
            // A level is the power of two on the tile: 1 is a 2, 4 is a 16, 5 is a 32 and 7 is a
            // 128.
            t.level = rows[r][j];
        }
    }
    game->setBoard(b);
}

// The rules' view of the board, in the same form layOut takes: top row first, 0 for an empty cell.
// The last element is therefore the bottom row, which is why tests read it with back().
Board stateLevels(const BoardState& b) {
    Board out;
    for (int i = b.endRow - 1; i >= b.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < b.cols; ++j) row.push_back(b.tile(i, j).present ? b.tile(i, j).level : 0);
        out.push_back(row);
    }
    return out;
}

// The player's view of the board, read from the tile nodes that stand on the floors and not from
// their BoardState entries. Comparing it with stateLevels shows that the picture and the rules
// agree, which makes sense once the animations are over, so tests call settle first where a move
// was shown.
Board shownLevels(GameLayer* game) {
    const BoardState& b = game->getBoard();
    Board out;
    for (int i = b.endRow - 1; i >= b.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < b.cols; ++j) {
            Tiled* tile = game->getFloor(i, j)->Tiled;
            // A floor without a tile and a floor whose tile is hidden both count as empty.
            row.push_back(tile && tile->isVisible() ? tile->Level : 0);
        }
        out.push_back(row);
    }
    return out;
}

// Finds how many are still owed of the goal with this kind and number. A level without such a goal
// gives -1, which cannot be mistaken for a goal already met at 0.
int goalCount(const BoardState& b, int kind, int number) {
    for (const Condition& goal : b.goals) {
        if (goal.kind == kind && goal.number == number) return goal.count;
    }
    return -1;
}

void tapWidget(GameDriver& g, Widget* widget) {
    // A fatal assertion in a helper returns from the helper alone. The calling test is marked as
    // failed but runs on, so a test that uses the widget afterwards has to check it for itself.
    ASSERT_NE(widget, nullptr);
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    // Two frames are enough for the tap to be handled, not for what it starts to finish. Callers
    // that need the end result run settle or more frames.
    g.driver().runFrames(2);
}

void tapProp(GameDriver& g, int id) { tapWidget(g, g.game()->getPropButton(id)); }

// Taps the tile on board cell (row, col), counted from the bottom.
void tapCell(GameDriver& g, int row, int col) {
    Floor* cell = g.game()->getFloor(row, col);
    ASSERT_NE(cell, nullptr);
    // The floor's position is relative to its parent, so it is the parent that has to convert it
    // to the world point the tap needs.
    g.driver().tap(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    g.driver().runFrames(2);
}

// Lets every prop animation, flight and after-move check finish.
void settle(GameDriver& g) { g.driver().runFrames(90); }

// The bar's scrolled content, where its widgets, bubbles and overlays are.
engine::Node* barContent(GameLayer* game) {
    auto* bar =
        dynamic_cast<engine::ui::ScrollView*>(Helper::seekWidgetByName(game->getInterface(), "ScrollView_prop"));
    // Bubbles and overlays hang in the inner container and not on the scroll view itself, so
    // looking for their tags on the bar directly would miss them.
    return bar ? bar->getInnerContainer() : nullptr;
}

std::string bubbleText(GameLayer* game) {
    // The bubble is found by its tag, whichever prop it speaks for. A test that reads two bubbles
    // in a row has to let the first one go away in between.
    engine::Node* bubble = barContent(game) ? barContent(game)->getChildByTag(33) : nullptr;
    if (!bubble) return "";
    auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(dynamic_cast<Widget*>(bubble), "Label_info"));
    return info ? info->getString() : "";
}

std::string countShown(GameLayer* game, int id) {
    // Each button has its own label name with the prop's id at the end, such as AtlasLabel_num5
    // for prop 5.
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(
        Helper::seekWidgetByName(game->getPropButton(id), "AtlasLabel_num" + std::to_string(id)));
    return label ? label->getString() : "";
}

class PropBarTest : public ::testing::Test {
protected:
    // If the launch or the level fails, the fatal assertion ends SetUp and the test body is not
    // run, so tests can use game without a null check. The purse starts empty; tests that buy set
    // their own gold afterwards.
    void SetUp() override {
        g.launch();
        ASSERT_TRUE(g.openLevel(4));
        game = g.game();
        setGold(0);
    }
    GameDriver g;
    GameLayer* game = nullptr;
};

TEST_F(PropBarTest, TheBarShowsTheLevelsPropsWithTheirCounts) {
    holding(1, 3);
    holding(2, 0);
    // holding changes the profile's props, not the bar, so the labels are brought up to date
    // before they are read.
    game->updatePropNum();
    for (int id : {1, 2, 3, 4, 5}) {
        ASSERT_NE(game->getPropButton(id), nullptr) << id;
        EXPECT_TRUE(game->getPropButton(id)->isVisible()) << id;
    }
    EXPECT_EQ(countShown(game, 1), "3");
    EXPECT_EQ(countShown(game, 2), "0");
    // Props the level's bar does not hold stay hidden.
    Widget* bar = Helper::seekWidgetByName(game->getInterface(), "ScrollView_prop");
    EXPECT_TRUE(bar->isVisible());
    // The widget is still in the bar's tree, merely hidden, so it can be looked up by name and
    // asked.
    EXPECT_FALSE(Helper::seekWidgetByName(bar, "daoju_11")->isVisible());
}

TEST_F(PropBarTest, TheFreezeHoldsThreeMovesAndIsSpentOnTheFirst) {
    // Two copies are held so that a double charge would show: spent once leaves 1, while a charge
    // on each of the first two moves would leave 0.
    Prop* freeze = holding(3, 2);
    // The first swipe merges the two 2s into a single 4, and the later ones slide that 4 from side
    // to side. One tile is thus the right count after each move, and a spawned tile would make it
    // 2.
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}});
    const int steps = game->getBoard().stepsLeft;
    tapProp(g, 3);
    EXPECT_EQ(game->propState, 3);
    EXPECT_TRUE(game->getBoard().frozen);
    EXPECT_TRUE(game->paused) << "the clock stops";
    ASSERT_NE(game->getChildByTag(55), nullptr) << "the freeze's overlay";
    ASSERT_NE(game->frozenLabel, nullptr);
    // The directions alternate so that the lone tile has somewhere to go each time.
    const MoveDir moves[] = {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT};
    const char* shown[] = {"4", "3", "2"};
    for (int k = 0; k < 3; ++k) {
        g.swipe(moves[k]);
        settle(g);
        EXPECT_EQ(game->frozenLabel->getString(), shown[k]) << k;
        int tiles = 0;
        for (const CellState& cell : game->getBoard().cells) tiles += cell.tile.present ? 1 : 0;
        EXPECT_EQ(tiles, 1) << "no tile spawns, move " << k + 1;
        EXPECT_EQ(game->getBoard().stepsLeft, steps) << k;
        EXPECT_EQ(freeze->getNum(), 1) << "spent on the first move, once";
    }
    // The label still reads 2 after the third move, so the freeze has not run out yet.
    EXPECT_TRUE(game->getBoard().frozen);
}

TEST_F(PropBarTest, WhileFrozenASwipeDuringTheLastOnesSlidesWaitsForIt) {
    holding(3, 1);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}});
    tapProp(g, 3);
    ASSERT_TRUE(game->getBoard().frozen);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    // Each swipe takes three frames and no settling comes between the two, so the second begins
    // while the slides of the first are still on screen.
    g.driver().swipe(centre, centre + engine::Vec2(200, 0), 3);
    g.driver().swipe(centre, centre + engine::Vec2(0, -200), 3);
    settle(g);
    EXPECT_EQ(game->getBoard().frozenMoves, 1) << "one move, the second swipe came too early";
    EXPECT_EQ(shownLevels(game), stateLevels(game->getBoard()));
    // shownLevels goes from floors to tiles and cannot notice a visible tile that no floor knows.
    // This loop goes the other way, from the tiles back to their floors. Effect tiles are left out
    // of the check.
    for (Tiled* tile : game->getAllTiles()) {
        if (tile->isVisible() && !tile->IsEffect) {
            EXPECT_NE(tile->Floor, nullptr) << "a tile left on no cell";
        }
    }
}

TEST_F(PropBarTest, AFreezeUnselectedBeforeAnyMoveCostsNothing) {
    Prop* freeze = holding(3, 1);
    tapProp(g, 3);
    ASSERT_TRUE(game->getBoard().frozen);
    // A second tap on an armed prop puts it down. The freeze is charged with its first move, so
    // without a move there is nothing to give back.
    tapProp(g, 3);
    EXPECT_FALSE(game->getBoard().frozen);
    EXPECT_FALSE(game->paused) << "the clock runs again";
    EXPECT_EQ(game->propState, 0);
    EXPECT_EQ(game->getChildByTag(55), nullptr);
    EXPECT_EQ(freeze->getNum(), 1);
    // The rest of the test makes an ordinary move to see that the freeze has no after-effect: the
    // lone tile slides right and the step is charged again.
    const int steps = game->getBoard().stepsLeft;
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
    g.swipe(MOVE_RIGHT);
    settle(g);
    EXPECT_EQ(game->getBoard().stepsLeft, steps - 1);
}

TEST_F(PropBarTest, TwoMovesThenTwoUndosGoBackToTheStartAndAThirdIsRefused) {
    Prop* undo = holding(2, 3);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 2}});
    const BoardState start = game->getBoard();
    const int score = start.score;
    g.swipe(MOVE_DOWN);  // the two 16s make a 32: one of the level's goals
    settle(g);
    EXPECT_EQ(goalCount(game->getBoard(), 11, 32), goalCount(start, 11, 32) - 1);
    // A move also spawns a tile at a place the test cannot know, so the expected board is recorded
    // here and not written out as a literal.
    const Board afterOne = stateLevels(game->getBoard());
    g.swipe(MOVE_RIGHT);
    settle(g);
    // Taken after both moves, because the undos give back tiles, steps and goals but not score.
    const int scoreAfter = game->getBoard().score;
    EXPECT_GT(scoreAfter, score);

    tapProp(g, 2);
    EXPECT_EQ(stateLevels(game->getBoard()), afterOne) << "the second move and its new tile are gone";
    EXPECT_EQ(shownLevels(game), afterOne);
    g.driver().runFrames(12);
    tapProp(g, 2);
    EXPECT_EQ(stateLevels(game->getBoard()), stateLevels(start));
    EXPECT_EQ(shownLevels(game), stateLevels(start));
    EXPECT_EQ(game->getBoard().stepsLeft, start.stepsLeft) << "both steps given back";
    EXPECT_EQ(goalCount(game->getBoard(), 11, 32), goalCount(start, 11, 32)) << "the 32 is owed again";
    EXPECT_EQ(game->getBoard().score, scoreAfter) << "the score stays";
    // Three were held and two undos worked, which leaves 1. The third tap further down must leave
    // that number alone.
    EXPECT_EQ(undo->getNum(), 1);
    g.driver().runFrames(12);
    tapProp(g, 2);
    EXPECT_EQ(undo->getNum(), 1) << "nothing to take back, nothing spent";
    EXPECT_EQ(bubbleText(game), "Nothing to undo yet");
    EXPECT_EQ(stateLevels(game->getBoard()), stateLevels(start));
}

TEST_F(PropBarTest, AnUndoTappedWhileAMoveIsShownWaitsForTheBoardToRest) {
    Prop* undo = holding(2, 2);
    // The swipe left moves the 4 from column 5 to column 1 while the 2 stays put, so there is a
    // real move to take back.
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 2}});
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    g.driver().swipe(centre, centre + engine::Vec2(-200, 0), 3);
    ASSERT_TRUE(game->isTouchLocked()) << "the slides are being shown";
    tapProp(g, 2);
    // The tap came while touches were locked, so both copies are still there.
    EXPECT_EQ(undo->getNum(), 2);
    settle(g);
    EXPECT_EQ(shownLevels(game), stateLevels(game->getBoard()));
    tapProp(g, 2);
    EXPECT_EQ(undo->getNum(), 1);
    EXPECT_EQ(stateLevels(game->getBoard()).back(), (std::vector<int>{1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(shownLevels(game), stateLevels(game->getBoard()));
}

TEST_F(PropBarTest, TheHammerTakesATileWithAMergeBuffAndItsHammerFliesToTheBar) {
    Prop* hammer = holding(1, 2);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0}, {1, 0, 0, 0, 0, 2}});
    BoardState b = game->getBoard();
    // The literal's third row is board row 1, counted from the bottom, so this is the tile with
    // level 3. layOut makes plain tiles, which is why the buff is added to a second copy of the
    // board and set afterwards.
    b.tile(1, 2).compoundBuff = 1;
    game->setBoard(b);
    tapProp(g, 1);
    ASSERT_EQ(game->propState, 1);
    // A touch where no tile is leaves the hammer armed.
    tapCell(g, 2, 2);
    EXPECT_EQ(game->propState, 1);
    EXPECT_EQ(hammer->getNum(), 2);
    tapCell(g, 1, 2);
    EXPECT_EQ(game->propState, 0);
    EXPECT_EQ(hammer->getNum(), 1);
    EXPECT_FALSE(game->getBoard().tile(1, 2).present);
    settle(g);
    EXPECT_EQ(shownLevels(game), stateLevels(game->getBoard()));
    // holding set this count to 0, so the 1 can come from nothing but the smashed tile. The
    // lasting copies have meanwhile gone from 2 to 1, which keeps the price and the reward apart.
    EXPECT_EQ(hammer->getTempNum(), 1) << "the buff paid a hammer for this level";
    EXPECT_EQ(countShown(game, 1), "1");
    auto* badge = Helper::seekWidgetByName(game->getPropButton(1), "Image_di");
    EXPECT_EQ(badge->getColor().g, 255);
    EXPECT_EQ(badge->getColor().r, 0) << "a level's own props show on green";
    EXPECT_EQ(game->getBoard().stepsLeft, LevelManage::getInstance()->stepsLeft) << "no step used";
    // The overlays went with the hammer: the next prop arms at once.
    EXPECT_EQ(barContent(game)->getChildByTag(55), nullptr);
    EXPECT_EQ(game->getChildByTag(55), nullptr);
    // One refresh is put in hand so that the tap arms the prop and does not lead to the buy
    // dialog.
    holding(5, 1);
    tapProp(g, 5);
    EXPECT_EQ(game->propState, 5);
}

TEST_F(PropBarTest, TheHammerAndTheSwapWantTwoTiles) {
    holding(1, 1);
    holding(4, 1);
    // A single tile is one too few for either prop. Both taps are refused even though a copy of
    // each prop is held.
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
    for (int id : {1, 4}) {
        tapProp(g, id);
        EXPECT_EQ(game->propState, 0) << id;
        // The buttons are check boxes, so a refused tap must also leave the box unselected, or the
        // bar would show a prop as armed while propState is 0.
        EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(game->getPropButton(id))->isSelected()) << id;
        EXPECT_EQ(bubbleText(game), id == 1 ? "No tile to smash now" : "Nothing to swap now") << id;
        // Gives the first bubble time to go, since bubbleText would otherwise find it again when
        // the second prop is tried.
        g.driver().runFrames(150);
    }
}

TEST_F(PropBarTest, TheSwapExchangesTwoTilesWithoutAStep) {
    Prop* swap = holding(4, 1);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 5}});
    const int steps = game->getBoard().stepsLeft;
    tapProp(g, 4);
    tapCell(g, 0, 0);
    EXPECT_TRUE(game->swapPicked);
    // The first tap picks a tile up and a second tap on the same one puts it down without using
    // the prop up. Then the pick is made again, and a tap on a different tile completes the
    // exchange.
    tapCell(g, 0, 0);
    EXPECT_FALSE(game->swapPicked) << "the same tile again puts it down";
    EXPECT_EQ(game->propState, 4);
    tapCell(g, 0, 0);
    tapCell(g, 0, 5);
    settle(g);
    // back() is the bottom row, board row 0, where the two taps were made. The 5 and the 1 have
    // changed columns and the cells between them are still empty.
    EXPECT_EQ(stateLevels(game->getBoard()).back(), (std::vector<int>{5, 0, 0, 0, 0, 1}));
    EXPECT_EQ(shownLevels(game), stateLevels(game->getBoard()));
    EXPECT_EQ(game->getBoard().stepsLeft, steps);
    EXPECT_EQ(swap->getNum(), 0);
    EXPECT_EQ(game->propState, 0);
}

TEST_F(PropBarTest, TheRefreshRollsATileByItsTable) {
    Prop* refresh = holding(5, 40);
    // The roll is random, so one try would prove little. The board is laid out anew each time,
    // which makes every roll start from a 2 and not from the result of the last one.
    for (int k = 0; k < 20; ++k) {
        // One tile is enough here, unlike for the hammer and the swap.
        layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
        tapProp(g, 5);
        ASSERT_EQ(game->propState, 5) << k;
        tapCell(g, 0, 0);
        settle(g);
        // A 2 becomes a 4 or an 8: the table's record for 2s, never the 2 again.
        const int level = game->getBoard().tile(0, 0).level;
        EXPECT_TRUE(level == 2 || level == 3) << level;
        EXPECT_EQ(game->getFloor(0, 0)->Tiled->Level, level);
    }
    // 40 copies minus 20 rolls, one for each.
    EXPECT_EQ(refresh->getNum(), 20);
}

TEST_F(PropBarTest, AnEmptyPropWithTooLittleGoldOpensTheBuyDialogWithTheGoldHint) {
    Prop* hammer = holding(1, 0);
    // One gold short of a single copy, the closest case that must still be refused.
    setGold(hammer->getPropGold() - 1);
    tapProp(g, 1);
    auto* dialog = dynamic_cast<BuyPropScene*>(game->getChildByTag(5));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getChildByTag(10), nullptr) << "the not-enough-gold hint";
    EXPECT_EQ(game->propState, 0);
    EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(game->getPropButton(1))->isSelected());
    g.driver().runFrames(60);
    // The buy button can be tapped in spite of the hint, so the refusal has to hold here too:
    // neither the props nor the gold may change.
    tapWidget(g, Helper::seekWidgetByName(dialog, "Button_goumai"));
    EXPECT_EQ(hammer->getNum(), 0);
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), hammer->getPropGold() - 1);
}

TEST_F(PropBarTest, BuyingPaysOnceAndGivesWhatWasPaidFor) {
    Prop* hammer = holding(1, 0);
    const int price = hammer->getPropGold();
    // Enough for three copies with 5 left over, so the remainder tells how many were charged:
    // exactly 5 means three. It relies on a price above 5, or the gold would also cover a fourth.
    setGold(price * 3 + 5);
    tapProp(g, 1);
    auto* dialog = dynamic_cast<BuyPropScene*>(game->getChildByTag(5));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getChildByTag(10), nullptr);
    g.driver().runFrames(40);
    // Four packs cost more than the gold: nothing is bought.
    for (int k = 0; k < 3; ++k) tapWidget(g, Helper::seekWidgetByName(dialog, "Button_jia"));
    EXPECT_EQ(dialog->getQuantity(), 4);
    tapWidget(g, Helper::seekWidgetByName(dialog, "Button_goumai"));
    EXPECT_EQ(hammer->getNum(), 0);
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), price * 3 + 5);
    g.driver().runFrames(60);
    tapWidget(g, Helper::seekWidgetByName(dialog, "Button_jian"));
    // Three are paid for and given, however often the button is hit.
    Widget* buy = Helper::seekWidgetByName(dialog, "Button_goumai");
    // The point is worked out once, before the first tap, so the second tap hits the same spot
    // even if the first has already set the dialog moving.
    const engine::Vec2 at = testing_support::TestDriver::centreOf(buy);
    g.driver().tap(at);
    g.driver().tap(at);
    g.driver().runFrames(3);
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 5);
    EXPECT_EQ(hammer->getNum(), 3);
    settle(g);
    EXPECT_EQ(game->getChildByTag(5), nullptr);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(countShown(game, 1), "3");
    // Gold and props are checked again after the animations, because a second charge or delivery
    // could also arrive late, when the dialog closes or the props land.
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 5);
    EXPECT_EQ(hammer->getNum(), 3);
}

TEST_F(PropBarTest, ASwapThatLeavesTheGoalsMetWinsWithoutAStep) {
    holding(4, 1);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 5}});
    // Both 32s have been made; the win is for the checks after the swap to find.
    BoardState b = game->getBoard();
    // A count of 0 means nothing more is owed, so the goals are met before the swap and no merge
    // is needed to win.
    for (Condition& goal : b.goals) goal.count = 0;
    game->setBoard(b);
    const int steps = game->getBoard().stepsLeft;
    tapProp(g, 4);
    tapCell(g, 0, 0);
    tapCell(g, 0, 5);
    // The win dialog comes only after the swap's animation and the checks behind it, so the test
    // waits for it with a limit and does not count on a fixed number of frames.
    ASSERT_TRUE(g.runUntil([&] { return dynamic_cast<WinScene*>(game->getChildByTag(7)) != nullptr; }, 900));
    EXPECT_EQ(LevelManage::getInstance()->stepsAtWin, steps) << "the swap used no step";
}

// A step level whose bar has the extra steps (prop 10).
class ExtraStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.launch();
        ASSERT_TRUE(g.openLevel(9));
        game = g.game();
    }
    GameDriver g;
    GameLayer* game = nullptr;
};

TEST_F(ExtraStepsTest, ExtraStepsWakeAtNineteenAndSaveALevelOneStepFromDefeat) {
    Prop* steps = holding(10, 1);
    Widget* button = game->getPropButton(10);
    ASSERT_EQ(button, game->limitPropButton);
    // The button sleeps although a copy is held: what wakes it is the number of steps left.
    EXPECT_FALSE(button->isEnabled()) << "asleep while the steps last";
    layOut(game, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}});
    BoardState b = game->getBoard();
    // Set to 20 so that the swipe itself crosses the border to 19. The button has to wake as the
    // result of a move, not of setBoard.
    b.stepsLeft = 20;
    game->setBoard(b);
    g.swipe(MOVE_RIGHT);
    settle(g);
    EXPECT_TRUE(button->isEnabled()) << "19 steps left";
    // One step from defeat.
    b = game->getBoard();
    b.stepsLeft = 1;
    game->setBoard(b);
    tapWidget(g, button);
    settle(g);
    EXPECT_EQ(steps->getNum(), 0);
    // The extra steps are added to the one that was left, they do not replace it. The swipe below
    // then uses one, which leaves exactly the prop's value.
    EXPECT_EQ(game->getBoard().stepsLeft, 1 + steps->getPropValue());
    EXPECT_FALSE(button->isEnabled()) << "used, it sleeps again";
    EXPECT_FALSE(game->paused);
    g.swipe(MOVE_LEFT);
    settle(g);
    EXPECT_EQ(game->getBoard().stepsLeft, steps->getPropValue());
    EXPECT_EQ(game->getGameState(), 1) << "the game goes on";
}

TEST(PropBarTimeTest, ExtraTimeWakesAtTwentyNineSecondsAndAddsItsSeconds) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.openLevel(75));  // a timed level whose bar has the extra time
    GameLayer* game = g.game();
    Prop* time = holding(11, 1);
    Widget* button = game->getPropButton(11);
    ASSERT_EQ(button, game->limitPropButton);
    EXPECT_FALSE(button->isEnabled());
    BoardState b = game->getBoard();
    // Starting at 31 lets the running clock pass 30 and reach 29 by itself, so waking is tested on
    // the real countdown.
    b.secondsLeft = 31;
    game->setBoard(b);
    ASSERT_TRUE(g.runUntil([&] { return game->getBoard().secondsLeft == 29; }, 600)) << "the clock runs";
    g.driver().runFrames(30);
    EXPECT_TRUE(button->isEnabled());
    tapWidget(g, button);
    EXPECT_TRUE(game->paused) << "the clock waits while the time flies in";
    const int seconds = game->getBoard().secondsLeft;
    // The clock may have ticked from 29 to 28 in the frames before the tap, hence the minus 1.
    // With a prop worth 10 seconds the lowest accepted reading would be 38. The seconds count at
    // once, before the flight is over.
    EXPECT_GE(seconds, 29 - 1 + time->getPropValue());
    settle(g);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(time->getNum(), 0);
}

TEST(PropBarEndlessTest, TheEndlessBarUndoesAndTheSavedBoardFollows) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi1", 1200));
    ASSERT_TRUE(g.runUntil([&] { return g.game() && g.game()->getGameMode() == 1 && g.game()->getGameState() == 1; }));
    GameLayer* game = g.game();
    std::vector<int> bar;
    for (Widget* widget : game->propButtons) bar.push_back(widget->getTag());
    // The tags are the prop ids in the order of the bar, so this fixes both which props the
    // endless bar holds and how they are arranged.
    EXPECT_EQ(bar, (std::vector<int>{5, 4, 1, 2}));
    Prop* undo = holding(2, 1);
    // The endless board is four cells wide. The two 2s merge on the swipe, which gives the move a
    // score to keep after the undo.
    layOut(game, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}});
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    const Board start = stateLevels(game->getBoard());
    g.swipe(MOVE_RIGHT);
    settle(g);
    const std::string afterMove = store.getStringForKey("tabledata");
    const int score = game->getBoard().score;
    EXPECT_GT(score, 0);
    tapProp(g, 2);
    EXPECT_EQ(undo->getNum(), 0);
    EXPECT_EQ(stateLevels(game->getBoard()), start);
    EXPECT_EQ(shownLevels(game), start);
    // A game closed now comes back undone, with the score it had.
    EXPECT_NE(store.getStringForKey("tabledata"), afterMove);
    // The undo rewrites the saved tiles but leaves the points of the merge, the same rule as in a
    // campaign level.
    EXPECT_EQ(store.getIntegerForKey("tablescore"), score);
    g.swipe(MOVE_LEFT);
    settle(g);
    EXPECT_EQ(game->getGameState(), 1);
}

TEST_F(PropBarTest, TutorialGiftsLandOnTheirButtons) {
    // Four lasting copies are held so that the gift can be told apart from them in the checks
    // below.
    Prop* refresh = holding(5, 4);
    Prop* hammer = holding(1, 0);
    const int steps = game->getBoard().stepsLeft;
    game->giveProp(5);
    game->giveProp(1);
    game->giveProp(10);
    EXPECT_EQ(game->getBoard().stepsLeft, steps + 1) << "the step is the board's at once";
    // The node with tag 1000 stands for the whole flight and is gone once the gifts have landed.
    EXPECT_NE(game->getChildByTag(1000), nullptr) << "touches wait while the gifts fly";
    settle(g);
    EXPECT_EQ(game->getChildByTag(1000), nullptr);
    EXPECT_EQ(refresh->getTempNum(), 2) << "the refresh gift is exactly two";
    EXPECT_EQ(hammer->getTempNum(), 1);
    // The label shows the level's own copies while there are some: 2 here, neither the 4 lasting
    // ones nor the sum of 6.
    EXPECT_EQ(countShown(game, 5), "2");
    EXPECT_EQ(countShown(game, 1), "1");
    // The level's own copies are spent before the lasting ones.
    holding(1, 3);
    // This has to come after holding, which sets the level's copies back to 0.
    hammer->setTempNum(1);
    layOut(game, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 2}});
    tapProp(g, 1);
    tapCell(g, 0, 5);
    settle(g);
    EXPECT_EQ(hammer->getTempNum(), 0);
    EXPECT_EQ(hammer->getNum(), 3);
}

TEST(PropBarStartTest, StartPropsWaitingForTheLevelLandOnTheBoard) {
    GameDriver g;
    g.launch();
    SAdminister* profile = SAdminister::getInstance();
    for (int id : {13, 15}) {
        Prop* prop = profile->getProp(id);
        // The list is static and outlives this loop, so each prop gets one more reference before
        // it goes in.
        prop->retain();
        StartLevelScene::selectProp.push_back(prop);
    }
    ASSERT_TRUE(g.openLevel(4));
    GameLayer* game = g.game();
    // The list is shared by the whole process, so the level has to empty it, or the same props
    // would be applied to the next level as well.
    EXPECT_TRUE(StartLevelScene::selectProp.empty());
    // 45 are the steps the level itself gives; prop 13 adds its value to them before the first
    // move.
    EXPECT_EQ(game->getBoard().stepsLeft, 45 + profile->getProp(13)->getPropValue());
    int tiles128 = 0;
    for (int i = 0; i < game->getRows(); ++i) {
        for (int j = 0; j < game->getCols(); ++j) {
            // Level 7 is a 128. The cells are searched because the place where prop 15 puts its
            // tile is not fixed, and exactly one must be found.
            if (game->getBoard().tile(i, j).level != 7) continue;
            ++tiles128;
            ASSERT_NE(game->getFloor(i, j)->Tiled, nullptr);
            EXPECT_EQ(game->getFloor(i, j)->Tiled->Level, 7) << "shown where it landed";
        }
    }
    EXPECT_EQ(tiles128, 1);
    EXPECT_FALSE(game->paused);
}

TEST(PropBarStartTest, AStartPropBoughtInTheStartDialogLandsOnTheBoard) {
    GameDriver g;
    g.launch();
    // A player who has reached level 3 before.
    GameTools::saveIntForKey("maxLevel", 3);
    GameTools::saveStringForKey("levelinfo3", "3,1,1,1,5,1");
    GameTools::saveIntForKey("loginCount", 1);
    // Has to come after the three values are stored, so that the level data is built from them.
    LevelManage::getInstance()->init();
    ASSERT_TRUE(g.tapWhenShown("kaishi"));
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning() && !g.map()->getChildByTag(1000); }, 600));
    SAdminister* profile = SAdminister::getInstance();
    profile->changeSilver(1000);
    // None is held, so the copy used on the level can come from nowhere but the tap in the start
    // dialog.
    Prop* steps = holding(13, 0);
    Widget* panel = g.map()->getLevelPanel(3);
    engine::ui::ScrollView* view = g.map()->getScrollView();
    // A tap goes to a point on the screen, so the map is first scrolled to where the panel for
    // level 3 can be hit.
    view->jumpToPercentVertical(MapScene::scrollPercentFor(panel->getPositionY(), view->getInnerContainerSize().height,
                                                           view->getContentSize().height, 1066.67f));
    g.driver().runFrames(1);
    tapWidget(g, panel);
    g.driver().runFrames(40);
    StartLevelScene* dialog = nullptr;
    // The dialog is looked up by its type among the map's children, not by a tag.
    for (engine::Node* child : g.map()->getChildren()) {
        if (auto* found = dynamic_cast<StartLevelScene*>(child)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    Widget* box = Helper::seekWidgetByName(dialog, "daoju_1");
    ASSERT_EQ(box->getTag(), 13);
    tapWidget(g, box);
    // Tapping the box puts the prop in the list that the level reads. It stays there until the
    // level starts, which is checked after the start button.
    ASSERT_EQ(StartLevelScene::selectProp.size(), 1u);
    tapWidget(g, Helper::seekWidgetByName(dialog, "Button_kaishi2"));
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(3); }, 900));
    EXPECT_TRUE(StartLevelScene::selectProp.empty());
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 45 + steps->getPropValue());
    EXPECT_EQ(steps->getNum(), 0) << "spent on the level, not kept";
}

TEST(PropBarHintTest, TheFirstUseOnACompactScreenDescribesThePropFirst) {
    GameDriver g(engine::Size(640, 960));
    g.launch();
    ASSERT_TRUE(g.openLevel(4));
    GameLayer* game = g.game();
    ASSERT_TRUE(game->compactLayout);
    // On a 2:3 screen the buttons shrink with the board and stand on the bar's floor.
    for (Widget* button : game->propButtons) {
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
        // Half the scaled height plus 10: a button 100 high stands at 0.9 * 100 / 2 + 10 = 55,
        // which leaves its lower edge 10 above the floor when it is placed by its middle.
        EXPECT_FLOAT_EQ(button->getPositionY(), button->getContentSize().height * 0.9f / 2 + 10);
    }
    Prop* refresh = holding(5, 1);
    // A use index of 0 marks a prop that has not been used yet. Showing the description raises it
    // to 1, which is why the second tap arms the prop straight away.
    refresh->setUseIndex(0);
    tapProp(g, 5);
    auto* hint = dynamic_cast<PropHint*>(game->openDialog);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(game->propState, 0) << "not armed yet";
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(refresh->getUesIndex(), 1);
    auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(hint, "Label_info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), refresh->getInfo());
    // This tap closes the description and does no more: the clock runs again, but the prop has to
    // be tapped once more to be armed.
    g.driver().tap(engine::Vec2(320, 500));
    g.driver().runFrames(12);
    EXPECT_EQ(game->openDialog, nullptr);
    EXPECT_FALSE(game->paused);
    // The second time it arms, with the short hint in a bubble.
    tapProp(g, 5);
    EXPECT_EQ(game->propState, 5);
    EXPECT_EQ(bubbleText(game), "Tap a tile to roll its number");
    EXPECT_EQ(game->getChildByTag(55), nullptr) << "no dark overlay on a compact screen";
}

}  // namespace
