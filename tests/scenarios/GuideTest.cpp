// The tutorial through the real game: each guide played to its end on its own level from a fresh
// install, the shade's touch window, the guide gone for good once its level is won, and the first
// defeats for lack of steps and of time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/guide/GuideLayer.h"
#include "game/guide/GuideManage.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"
#include "game/screens/PauseScene.h"
#include "game/screens/ReviveScene.h"
#include "game/screens/WinScene.h"
#include "tests/scenarios/GuideSteps.h"
#include "tests/support/game/GameDriver.h"

using engine::Vec2;
using namespace guide_steps;

namespace {

// A fresh install's first start: Play leads straight into level 1.
bool firstStart(GameDriver& g) {
    g.launch();
    // The chain stops at the first step that fails: the wait for level 1 begins only once the tap
    // on Play has gone through, and a false reaches the ASSERT_TRUE of the calling test.
    return g.tapWhenShown("kaishi") && g.runUntil([&] { return g.onLevel(1); }, 900);
}

// Plays the guide of level 1 from step to step. A guide index is the level times ten plus the
// step, so 11 is step 1 of level 1, 16 its step 6, and 212 in a later test is step 2 of level 21.
// The text ids follow the same pair, as in levelyingdao_1_2.
TEST(GuideTest, TheFirstLevelTeachesTheFirstSwipesAndTheGoal) {
    GameDriver g;
    ASSERT_TRUE(firstStart(g));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(guide->isRunning());
    EXPECT_EQ(guide->getGuideIndex(), 11);
    ASSERT_NE(guide->getBox(), nullptr);
    EXPECT_TRUE(guide->getBox()->isVisible());
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_1_1"));
    ASSERT_NE(guide->getHand(), nullptr);
    EXPECT_EQ(guide->getShade(), nullptr) << "the first swipe is made on the open board";
    // Rows are written top row first, so the last list is the bottom row. The entries are levels,
    // not faces: 1 is a 2, 2 a 4, 3 an 8, 4 a 16, and 0 an empty cell. Here two 2s lie in columns
    // 0 and 2.
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}}));

    // Only a swipe to the right moves the board; the others are dropped, and the board takes the
    // next swipe at once.
    for (MoveDir dir : {MOVE_UP, MOVE_DOWN, MOVE_LEFT}) {
        g.swipe(dir);
        EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}})) << dir;
        EXPECT_FALSE(g.game()->isTouchLocked()) << dir;
        EXPECT_EQ(guide->getGuideIndex(), 11) << dir;
    }
    // Read before the first swipe the guide accepts, so the number covers just the three dropped
    // ones.
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 20) << "a dropped swipe takes no step";
    // The two 2s merge, and the new tile is a 4 in the top right corner.
    g.swipe(MOVE_RIGHT);
    // A merge raises the level by one: the two 1s become one 2 in the last column of the bottom
    // row. The whole board is compared, which works because the guide fixes the place and level of
    // the new tile; a random one would make this fail now and then.
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 2}}));
    EXPECT_EQ(guide->getGuideIndex(), 12);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_1_2"));
    // Then only up: the 4s merge into an 8, and the new 4 comes in the middle.
    g.swipe(MOVE_RIGHT);
    EXPECT_EQ(guide->getGuideIndex(), 12);
    g.swipe(MOVE_UP);
    // The level 2 tiles at the top and bottom of column 3 met in the top row as a level 3. The
    // other entry, a 2 in the second list, is the new tile.
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 3}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 13);

    // The new tile is shown in a window of the shade, lighter on this first level; the shade
    // takes every touch: no swipe, no pause.
    GuideLayer* shade = guide->getShade();
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(shade->getDimming(), nullptr);
    // The later levels checked here dim with 180. The helper gives -1 when it finds no colour
    // layer, so a shade without its dimming fails here as well.
    EXPECT_EQ(dimmingAlpha(shade), 100);
    EXPECT_FALSE(guide->getHand()->isVisible());
    // The numbers are in the board panel's own units and the helper turns them into screen
    // positions: x from 272 to 398, y from 337 to 503. Cell rows count from the bottom, so cell
    // (2, 2) is the entry in the second list of the board above.
    const engine::Rect hole = boardRect(g, 272, 337, 126, 166);
    EXPECT_TRUE(hole.containsPoint(cellCentre(g, 2, 2))) << "the window is on the new tile";
    // A tap at once is the tap that ended the move: it does not count.
    g.driver().tap(Vec2(20, 600));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 13);
    g.driver().runSeconds(0.5);
    // With the half second over, the touch that starts this swipe counts as the tap the shade is
    // waiting for. One gesture therefore proves two things: the board stays as it was, and the
    // guide goes on to step 14.
    g.swipe(MOVE_DOWN);
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 3}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 14) << "a touch on the shade is a tap for it";
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_1_4"));
    // From this step the text stands in the side box with the pet next to it, and the first box is
    // gone. A pointer from getBox() must not be carried from one step to the next.
    EXPECT_EQ(guide->getBox(), nullptr);
    ASSERT_NE(guide->getSideBox(), nullptr);
    ASSERT_NE(guide->getPet(), nullptr);
    EXPECT_TRUE(guide->getPet()->isVisible());
    // The window is on the goal's slot.
    engine::ui::Widget* bar = engine::ui::Helper::seekWidgetByName(g.game()->getInterface(), "Panel_19");
    // Only the corner is converted from the bar's units to the screen; the size of 90 x 95 is used
    // as it is, which holds as long as the bar is drawn unscaled.
    const engine::Rect goals(bar->convertToWorldSpace(Vec2(60, 6)), engine::Size(90, 95));
    EXPECT_TRUE(goals.containsPoint(widgetCentre(g, "Image_tiaojian1611")));
    EXPECT_NE(guide->getShade()->getDimming(), nullptr);
    // Neither the pause button nor the back key opens the pause dialog now.
    g.driver().runSeconds(0.5);
    // The half second run just before matters for the tap on the pause button below: the shade is
    // ready by then, so that tap counts and takes the guide from 14 to 15.
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(2);
    EXPECT_EQ(dialogOn<PauseScene>(g.game()), nullptr);
    g.driver().tapNode("Button_zanting");
    g.driver().runFrames(2);
    EXPECT_EQ(dialogOn<PauseScene>(g.game()), nullptr);
    EXPECT_EQ(guide->getGuideIndex(), 15) << "the tap on the pause button went to the shade";

    // Two more moves with the hand: the first puts its new 4 at row 3, column 1.
    EXPECT_EQ(guide->getShade(), nullptr);
    EXPECT_EQ(guide->getSideBox(), nullptr);
    EXPECT_TRUE(guide->getHand()->isVisible());
    // The same hand is mirrored to point left for the coming swipe instead of right.
    EXPECT_FLOAT_EQ(guide->getHand()->getScaleX(), -1);
    g.swipe(MOVE_LEFT);
    // The 8 and the 4 slide to column 0 of their own rows. They do not merge, since a swipe to the
    // left joins tiles within a row only, and the new 4 lands beside the 8.
    EXPECT_EQ(levels(g), (Rows{{3, 2, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 16);
    g.swipe(MOVE_RIGHT);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_EQ(guide->getHand(), nullptr);
    // The helper looks at the game layer's children and at the pointers GuideManage holds, so both
    // a node left on the screen and a pointer left in the manager are noticed.
    EXPECT_TRUE(noGuideNodes(g));
    // The guide is over: every swipe moves, and the back key pauses.
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(2);
    ASSERT_NE(dialogOn<PauseScene>(g.game()), nullptr);
    // The key that opened the dialog also closes it. The dialog may take some frames to leave the
    // layer, and the win below needs the board free again.
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<PauseScene>(g.game()) == nullptr; }, 60));

    // Won once, the level never shows its guide again.
    ASSERT_TRUE(winWithTwoEights(g));
    // The win has to be on record before the replay, because a level left without a win shows its
    // guide again, as the next test checks.
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(1)->wins, 1);
    ASSERT_TRUE(replay(g, 1));
    // GuideManage is one object for the whole process, so this pointer still serves after the
    // replay. The board, boxes, hand and shade belong to a screen and have to be fetched again.
    EXPECT_FALSE(guide->isRunning());
    g.driver().runSeconds(1);
    EXPECT_TRUE(noGuideNodes(g));
    const Rows before = levels(g);
    // Up is one of the directions step 11 dropped, so a guide still at work would leave the board
    // equal to the copy taken before.
    g.swipe(MOVE_UP);
    EXPECT_NE(levels(g), before) << "no direction is held back";
}

// The level is left at step 13, while a shade is up, and without a win. The guide must then begin
// again at 11, where no shade belongs, so a null shade afterwards shows that the old one did not
// come along.
TEST(GuideTest, LeavingTheFirstLevelMidGuideStartsItAgainFromItsFirstStep) {
    GameDriver g;
    ASSERT_TRUE(firstStart(g));
    GuideManage* guide = GuideManage::getInstance();
    g.swipe(MOVE_RIGHT);
    g.swipe(MOVE_UP);
    ASSERT_EQ(guide->getGuideIndex(), 13);
    ASSERT_TRUE(replay(g, 1));
    EXPECT_TRUE(guide->isRunning());
    EXPECT_EQ(guide->getGuideIndex(), 11);
    EXPECT_EQ(guide->getShade(), nullptr);
    // Only the new layer's nodes: nothing of the last one is left on the new screen.
    EXPECT_EQ(guide->getBox()->getParent(), g.game());
    EXPECT_EQ(guide->getHand()->getParent(), g.game());
}

TEST(GuideTest, TheSecondLevelShowsTheStepsThenTheGoal) {
    GameDriver g;
    g.launch();
    // Progress is written after launch and before the level is asked for, so that level 2 is open
    // and unplayed by the time the title starts it.
    freshProgress(2);
    BeginSceneLevel(2);
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(2); }, 1200));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 21);
    GuideLayer* shade = guide->getShade();
    ASSERT_NE(shade, nullptr);
    // Step 21 starts with the darker shade of 180, against 100 on level 1.
    EXPECT_EQ(dimmingAlpha(shade), 180);
    ASSERT_NE(guide->getSideBox(), nullptr);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_2_1"));
    // The window shows the steps left, at the top right.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The window's corner lies 190 from the right edge and 140 below the top, so on a screen of
    // 640 x 960 it spans x 450 to 580 and y 820 to 925. A label that is not found gives (-1, -1),
    // which falls outside and fails the check.
    EXPECT_TRUE(
        engine::Rect(win.width - 190, win.height - 140, 130, 105).containsPoint(widgetCentre(g, "AtlasLabel_xianzhi")));
    // The board takes no swipe under the shade.
    const Rows before = levels(g);
    g.driver().runSeconds(0.5);
    // This swipe is the tap for step 21: the board does not move, and the guide goes on to 22.
    g.swipe(MOVE_LEFT);
    EXPECT_EQ(levels(g), before);
    EXPECT_EQ(guide->getGuideIndex(), 22);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_2_2"));
    g.driver().runSeconds(0.5);
    g.driver().tap(Vec2(320, 500));
    g.driver().runFrames(2);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    g.swipe(MOVE_LEFT);
    g.swipe(MOVE_RIGHT);
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 33) << "the board plays on";
}

TEST(GuideTest, TheFourthLevelExplainsTheGoalsBeforeTheyFly) {
    GameDriver g;
    g.launch();
    freshProgress(4);
    BeginSceneLevel(4);
    GuideManage* guide = GuideManage::getInstance();
    // The wait is for the guide's index and not for onLevel(4): this guide holds the goal popup
    // before the game begins, so a wait for the running board would end without success.
    ASSERT_TRUE(g.runUntil([&] { return guide->getGuideIndex() == 41; }, 1200));
    GameLayer* game = g.game();
    engine::ui::Widget* popup = game->getuiMuBiao();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getChildByTag(10), nullptr) << "the popup stands out of a dimmed screen";
    EXPECT_EQ(game->getIntroState(), 1);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_4_1"));
    // The popup waits for the tap, however long.
    g.driver().runSeconds(5);
    // Five seconds without a tap leave both states where they were. Intro state 1 is the popup
    // standing still, and game state 0 means that play has not begun.
    EXPECT_EQ(game->getIntroState(), 1);
    EXPECT_EQ(game->getGameState(), 0);
    g.driver().tap(Vec2(320, 300));
    g.driver().runFrames(2);
    // Step 42 has neither box nor shade and waits for no tap. The popup's dimming, its child with
    // tag 10, is already gone, and the guide ends when the game begins.
    EXPECT_EQ(guide->getGuideIndex(), 42);
    EXPECT_EQ(popup->getChildByTag(10), nullptr);
    EXPECT_EQ(guide->getBox(), nullptr);
    EXPECT_EQ(guide->getShade(), nullptr);
    // The goals fly in, the game starts and the guide ends with it.
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(4); }, 900));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    const Rows before = levels(g);
    // Two directions are tried, because a board already resting on its bottom row would not change
    // with the swipe down alone.
    g.swipe(MOVE_DOWN);
    g.swipe(MOVE_LEFT);
    EXPECT_NE(levels(g), before);
}

}  // namespace

namespace {

// The board as rows of levels (top row first) with that many steps or seconds left.
void layOut(GameDriver& g, const Rows& rows, int stepsLeft, int secondsLeft = 0) {
    // Works on a copy, which the board takes over in setBoard at the end. Only the tiles are
    // cleared: what belongs to the cell itself, such as a suction hole, stays, and so do the
    // goals.
    BoardState b = g.game()->getBoard();
    for (CellState& cell : b.cells) cell.tile = TileState();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t j = 0; j < rows[r].size(); ++j) {
            if (rows[r][j] <= 0) continue;
            // The first list goes to the highest live row. With endRow at 4, list 0 becomes row 3
            // and list 3 becomes row 0. The lists must not be more or longer than the board has
            // rows and columns.
            TileState& t = b.tile(b.endRow - 1 - static_cast<int>(r), static_cast<int>(j));
            t.present = true;
            t.level = rows[r][j];
        }
    }
    // Both limits are written on each call, so a caller that names only the steps also sets the
    // seconds to 0.
    b.stepsLeft = stepsLeft;
    b.secondsLeft = secondsLeft;
    g.game()->setBoard(b);
}

// One row of the table at the end of the test. The two defeats take the same path and differ only
// in the limit that runs out, the prop given for it and the kind of revive offered.
struct DefeatGuideCase {
    const char* name;
    int level;
    int guide;       // 1000 out of steps, 1001 out of time
    int prop;        // the prop it gives
    int reviveKind;  // 1 steps, 2 time
};

// GoogleTest finds this function through the argument's namespace and prints the case's name in
// its messages; without it the struct would be shown as raw bytes.
void PrintTo(const DefeatGuideCase& c, std::ostream* os) { *os << c.name; }

class DefeatGuideTest : public ::testing::TestWithParam<DefeatGuideCase> {};

// Follows a first defeat from the guide's opening words to the paid revive, then repeats the
// defeat to see that the guide stays away. The indices are built as on the levels: guide 1000 has
// its steps at 10001, 10002 and 10003.
TEST_P(DefeatGuideTest, TheFirstDefeatGivesTheLimitPropAndTeachesTheRevive) {
    const DefeatGuideCase& c = GetParam();
    GameDriver g;
    g.launch();
    freshProgress(c.level);
    ASSERT_TRUE(g.openLevel(c.level));
    SAdminister* profile = SAdminister::getInstance();
    // Too poor to pay for the revive: the given prop pays it.
    profile->changeGold(-profile->getTotalGold());
    Prop* prop = profile->getProp(c.prop);
    // Kept from before the gift. The check after the prop's flight compares with it to show that
    // the gift went into the count for this level and left the lasting count alone.
    const int lasting = prop->getNum();
    const bool steps = c.guide == GuideManage::kOutOfSteps;
    // The last step or second goes without meeting the goal.
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}, steps ? 1 : 0, steps ? 0 : 2);
    // The swipe uses up the one step left. In the timed case there is nothing to do: the clock
    // runs down its two seconds during the wait that follows.
    if (steps) g.swipe(MOVE_RIGHT);
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(reaches(g, c.guide * 10 + 1, 400));
    EXPECT_TRUE(g.game()->paused);
    EXPECT_EQ(dialogOn<ReviveScene>(g.game()), nullptr) << "the guide opens the offer itself";
    ASSERT_NE(guide->getSideBox(), nullptr);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_" + std::to_string(c.guide) + "_1"));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_TRUE(engine::Rect(win.width - 190, win.height - 140, 130, 105)
                    .containsPoint(widgetCentre(g, steps ? "AtlasLabel_xianzhi" : "Panel_shijian")));
    // The mark is stored at the guide's first step already, not at its end. There is one mark for
    // each kind of defeat, so having seen one guide does not use up the other.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey(steps ? "guidebushu" : "guideshijian", 0), 1);
    ASSERT_TRUE(tapShade(g));
    // The prop flies in and counts for this level.
    EXPECT_EQ(guide->getGuideIndex(), c.guide * 10 + 2);
    EXPECT_EQ(guide->getShade(), nullptr);
    // Step 10002 (or 10012) is the flight of the prop. It has no shade to tap, so the test can
    // only wait for the next index.
    ASSERT_TRUE(reaches(g, c.guide * 10 + 3, 200));
    EXPECT_EQ(prop->getTempNum(), 1);
    EXPECT_EQ(prop->getNum(), lasting);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_" + std::to_string(c.guide) + "_3"));
    ASSERT_TRUE(tapShade(g));
    // The offer has one way out, the revive, and the hand points at it; no countdown runs.
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    ReviveScene* revive = dialogOn<ReviveScene>(g.game());
    ASSERT_NE(revive, nullptr);
    EXPECT_TRUE(revive->isGuided());
    EXPECT_EQ(revive->getReviveKind(), c.reviveKind);
    EXPECT_TRUE(revive->getUsesProp());
    g.driver().runSeconds(15);
    EXPECT_EQ(dialogOn<ReviveScene>(g.game()), revive) << "it waits for the player";
    // Still 11 after fifteen seconds, so nothing has been counted down.
    EXPECT_EQ(revive->getCountdown(), 11);
    EXPECT_EQ(g.driver().findNode("Button_xiaci"), nullptr);
    bool handShown = false;
    // The hand is not a child of the button but stands next to it, so the search goes through the
    // children of the button's parent. One match among them is enough.
    for (engine::Node* child :
         engine::ui::Helper::seekWidgetByName(revive, "Button_shiyong")->getParent()->getChildren()) {
        auto* armature = dynamic_cast<engine::Armature*>(child);
        handShown |= armature && armature->getArmatureName() == "jiaoxueshoushi";
    }
    EXPECT_TRUE(handShown);
    ASSERT_TRUE(g.driver().tapNode("Button_shiyong"));
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getGameState() == 1 && !g.game()->isTouchLocked(); }, 600));
    // The defeat left nothing of the limit, so the numbers are what the revive itself gives: 20
    // steps or 30 seconds. They are read once the board is in play and its touches are free.
    EXPECT_EQ(steps ? g.game()->getBoard().stepsLeft : g.game()->getBoard().secondsLeft, steps ? 20 : 30);
    // The given prop went from 1 to 0 and the gold stayed at 0, so the prop paid for the revive.
    EXPECT_EQ(prop->getTempNum(), 0);
    EXPECT_EQ(profile->getTotalGold(), 0);

    // Only once per installation: the next such defeat, on any level, offers the revive at once.
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}, steps ? 1 : 0, steps ? 0 : 2);
    if (steps) g.swipe(MOVE_RIGHT);
    // The wait is for the offer itself, with no tap in between: a guide coming up again would
    // stand before the offer and let the wait run out.
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<ReviveScene>(g.game()) != nullptr; }, 400));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_FALSE(dialogOn<ReviveScene>(g.game())->isGuided());
}

INSTANTIATE_TEST_SUITE_P(Guides, DefeatGuideTest,
                         ::testing::Values(DefeatGuideCase{"OutOfSteps", 5, GuideManage::kOutOfSteps, 10, 1},
                                           DefeatGuideCase{"OutOfTime", 75, GuideManage::kOutOfTime, 11, 2}),
                         [](const ::testing::TestParamInfo<DefeatGuideCase>& info) {
                             // The name becomes the end of the test's full name, so it must be
                             // unique and made of letters and digits, with no spaces.
                             return std::string(info.param.name);
                         });

// The same defeat as above on level 4, where the guide does not step in: the ordinary offer opens,
// and the stored mark stays unset, so the guide can still come later.
TEST(GuideTest, OutOfStepsOnTheFirstLevelsOffersTheReviveAtOnce) {
    GameDriver g;
    g.launch();
    freshProgress(4);
    ASSERT_TRUE(g.openLevel(4));
    // Six entries to a row, for the wider board of this level. The last swipe moves the single 2
    // without meeting the goal.
    layOut(g, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, 1);
    g.swipe(MOVE_RIGHT);
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<ReviveScene>(g.game()) != nullptr; }, 400));
    EXPECT_FALSE(GuideManage::getInstance()->isRunning());
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("guidebushu", 0), 0) << "kept for a later level";
}

}  // namespace

namespace {

// A level reached as a later start would reach it, its guide not yet seen.
bool openGuided(GameDriver& g, int level) {
    g.launch();
    freshProgress(level);
    BeginSceneLevel(level);
    // Waits for the board in play, so this helper does not suit levels 4 and 33, whose guides hold
    // the introduction and keep the board from starting.
    return g.runUntil([&] { return g.onLevel(level); }, 1500);
}

// Replayed after its win: no guide, no guide node, and the board takes every swipe.
void expectNoGuideOnReplay(GameDriver& g, int level) {
    // An ASSERT that fails in a helper leaves only the helper: the calling test goes on with its
    // next line. The level must have been won before the call, as an unwon level starts its guide
    // again.
    ASSERT_TRUE(replay(g, level));
    // Gives a guide that starts late the time to appear before the checks.
    g.driver().runSeconds(2);
    EXPECT_FALSE(GuideManage::getInstance()->isRunning()) << level;
    EXPECT_TRUE(noGuideNodes(g)) << level;
}

TEST(GuideTest, TheCloudLessonShowsTheCloudThenTheGoalAndEndsForGoodWithTheWin) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 8));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 81);
    // In panel units the window spans x 270 to 400 and y 340 to 504, and the cloud's cell must
    // have its centre in it.
    const engine::Rect hole = boardRect(g, 270, 340, 130, 164);
    EXPECT_TRUE(hole.containsPoint(cellCentre(g, 2, 2)));
    EXPECT_EQ(g.game()->getBoard().tile(2, 2).type, kTileCloud);
    EXPECT_TRUE(g.game()->getBoard().tile(2, 2).holdsGem);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_8_1"));
    ASSERT_TRUE(tapShade(g));
    EXPECT_EQ(guide->getGuideIndex(), 82);
    EXPECT_EQ(guide->getBox(), nullptr);
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    // The win is needed by the replay check that follows, and it also shows that the board can be
    // played to its goal after the lesson.
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 8);
}

TEST(GuideTest, TheLockLessonShowsBothLocksInOneShade) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 10));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 101);
    // The two windows of the shade sit on the locks.
    const BoardState& b = g.game()->getBoard();
    EXPECT_EQ(b.tile(1, 0).type, kTileLocked);
    EXPECT_EQ(b.tile(0, 2).type, kTileLocked);
    // The first window spans x 15 to 148 and y 168 to 340, the second x 273 to 405 and y 10 to
    // 178. They share no area, so each lock has to be matched by its own rectangle.
    EXPECT_TRUE(boardRect(g, 15, 168, 133, 172).containsPoint(cellCentre(g, 1, 0)));
    EXPECT_TRUE(boardRect(g, 273, 10, 132, 168).containsPoint(cellCentre(g, 0, 2)));
    ASSERT_NE(guide->getShade()->getDimming(), nullptr);
    EXPECT_EQ(dimmingAlpha(guide->getShade()), 180);
    const Rows before = levels(g);
    g.driver().runSeconds(0.5);
    g.swipe(MOVE_LEFT);
    EXPECT_EQ(levels(g), before) << "the shade holds the board";
    EXPECT_EQ(guide->getGuideIndex(), 102);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_10_2"));
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 10);
}

// Unlike the lessons that any tap moves on, this one lets touches through a window to the game
// below. Steps 112 and 113 are the button and the tile, 114 the refresh at work, 115 to 117 the
// same once more, 118 a closing word and 119 a swipe.
TEST(GuideTest, TheRefreshLessonGivesTwoRefreshesAndLetsTouchesInOnlyWhereItPoints) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 11));
    GuideManage* guide = GuideManage::getInstance();
    Prop* refresh = SAdminister::getInstance()->getProp(5);
    // The gift flies in first; the touches wait for it.
    EXPECT_EQ(guide->getGuideIndex(), 111);
    // Step 111 has nothing to tap; it ends by itself when the gift has landed, and only then do
    // the two refreshes count.
    ASSERT_TRUE(reaches(g, 112, 300));
    EXPECT_EQ(refresh->getTempNum(), 2);
    GuideLayer* shade = guide->getShade();
    ASSERT_NE(shade, nullptr);
    // The window is the refresh button, where the script draws it on this screen.
    EXPECT_TRUE(shade->getTouchRect().containsPoint(propCentre(g, 5)));
    // The position is held to within one unit, so a moved button is noticed even where it would
    // still lie inside the window.
    EXPECT_NEAR(propCentre(g, 5).x, 325, 1);
    EXPECT_NEAR(propCentre(g, 5).y, 72, 1);
    ASSERT_NE(guide->getPropHand(), nullptr);
    EXPECT_TRUE(guide->getPropHand()->isVisible());
    // Outside the window: another prop, a swipe, the pause button, all swallowed.
    g.driver().runSeconds(0.5);
    const Rows before = levels(g);
    g.driver().tap(propCentre(g, 1));
    g.driver().runFrames(2);
    // 0 means that no prop is armed; an armed prop shows its own id here, as 5 does below for the
    // refresh.
    EXPECT_EQ(g.game()->propState, 0);
    g.swipe(MOVE_LEFT);
    EXPECT_EQ(levels(g), before);
    g.driver().tapNode("Button_zanting");
    g.driver().runFrames(2);
    EXPECT_EQ(dialogOn<PauseScene>(g.game()), nullptr);
    EXPECT_EQ(guide->getGuideIndex(), 112) << "a tap outside the window does not advance this step";
    // Inside: the refresh arms, and the window moves to the tile in the corner.
    g.driver().tap(propCentre(g, 5));
    g.driver().runFrames(2);
    EXPECT_EQ(g.game()->propState, 5);
    EXPECT_EQ(guide->getGuideIndex(), 113);
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 0, 4)));
    EXPECT_FALSE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 0, 2)));
    g.driver().runSeconds(0.5);
    // With the refresh armed, this tap would change the tile if it got through. The board staying
    // the same and propState staying 5 show that the shade swallowed it and that the prop was not
    // spent.
    g.driver().tap(cellCentre(g, 0, 2));
    g.driver().runFrames(2);
    EXPECT_EQ(levels(g), before) << "the tile outside the window is not refreshed";
    EXPECT_EQ(g.game()->propState, 5);
    g.driver().tap(cellCentre(g, 0, 4));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 114);
    EXPECT_FALSE(guide->getPropHand()->isVisible());
    ASSERT_TRUE(reaches(g, 115, 300));
    // Level 4 is 2 to the power of 4, a 16. The second refresh below reaches level 6, a 64, so the
    // results are fixed by the lesson and not drawn at random.
    EXPECT_EQ(g.game()->getBoard().tile(0, 4).level, 4) << "the first refresh gives a 16";
    EXPECT_EQ(refresh->getTempNum(), 1);
    // Once more: the button, then the same tile.
    g.driver().runSeconds(0.5);
    g.driver().tap(propCentre(g, 5));
    g.driver().runFrames(2);
    ASSERT_EQ(guide->getGuideIndex(), 116);
    g.driver().runSeconds(0.5);
    g.driver().tap(cellCentre(g, 0, 4));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 117);
    ASSERT_TRUE(reaches(g, 118, 300));
    EXPECT_EQ(g.game()->getBoard().tile(0, 4).level, 6) << "the second gives a 64";
    EXPECT_EQ(refresh->getTempNum(), 0);
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 40) << "a refresh takes no step";
    // Step 118 only explains, so here a tap outside any window moves on again, unlike at 112 and
    // 113.
    ASSERT_TRUE(tapShade(g));
    EXPECT_EQ(guide->getGuideIndex(), 119);
    EXPECT_EQ(guide->getShade(), nullptr);
    EXPECT_TRUE(guide->getHand()->isVisible());
    g.swipe(MOVE_UP);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 11);
}

}  // namespace

namespace {

TEST(GuideTest, TheClockLessonHoldsTheClockUntilItEnds) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 14));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 141);
    // Read while the guide holds the clock, and used three times: to see that it stands still,
    // that it runs after the lesson, and that it runs on the replay.
    const int seconds = g.game()->getBoard().secondsLeft;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_TRUE(
        engine::Rect(win.width - 190, win.height - 140, 130, 105).containsPoint(widgetCentre(g, "Panel_shijian")));
    // Longer than the two seconds the clock must lose later, so a clock that ignored the guide
    // would show here.
    g.driver().runSeconds(4);
    EXPECT_EQ(g.game()->getBoard().secondsLeft, seconds) << "the clock waits for the guide";
    ASSERT_TRUE(tapShade(g));
    EXPECT_EQ(guide->getGuideIndex(), 142);
    EXPECT_EQ(guide->getSideBox(), nullptr);
    EXPECT_FALSE(guide->getPet()->isVisible());
    EXPECT_EQ(dimmingAlpha(guide->getShade()), 180);
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    // Waits for the exact moment two seconds are gone, which shows a clock running down second by
    // second. The 600 frames must also cover the countdown before it starts.
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getBoard().secondsLeft == seconds - 2; }, 600))
        << "the countdown, then the clock";
    // The limit on the bot's moves is raised from 80 to 200 for this level.
    ASSERT_TRUE(botWins(g, 200));
    expectNoGuideOnReplay(g, 14);
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getBoard().secondsLeft < seconds; }, 600))
        << "without its guide the clock starts by itself";
}

TEST(GuideTest, TheSnowLessonSaysItsLastWordAfterTheNextMove) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 15));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 151);
    EXPECT_EQ(g.game()->getBoard().tile(3, 2).type, kTileSnow);
    EXPECT_TRUE(boardRect(g, 225, 404, 100, 130).containsPoint(cellCentre(g, 3, 2)));
    ASSERT_TRUE(tapShade(g));
    // Nothing covers the board now: the explanation is over until the player has moved.
    EXPECT_EQ(guide->getGuideIndex(), 152);
    EXPECT_EQ(guide->getShade(), nullptr);
    EXPECT_EQ(guide->getBox(), nullptr);
    g.driver().runSeconds(3);
    // Time alone does not move step 152 on; it waits for a swipe the board accepts.
    EXPECT_EQ(guide->getGuideIndex(), 152);
    g.swipe(MOVE_RIGHT);
    ASSERT_EQ(guide->getGuideIndex(), 153);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_15_3"));
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 15);
}

TEST(GuideTest, TheSwapLessonGivesASwapAndPointsAtBothTiles) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 17));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(reaches(g, 172, 300));
    EXPECT_EQ(SAdminister::getInstance()->getProp(4)->getTempNum(), 1);
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(propCentre(g, 4)));
    g.driver().runSeconds(0.5);
    g.driver().tap(propCentre(g, 4));
    g.driver().runFrames(2);
    ASSERT_EQ(guide->getGuideIndex(), 173);
    EXPECT_EQ(g.game()->propState, 4);
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 4, 3)));
    // The second tile first is outside the window.
    g.driver().runSeconds(0.5);
    // The tile is one of the two to be swapped, but its turn comes second. The window covers only
    // the first tile, so the order of the two taps is fixed.
    g.driver().tap(cellCentre(g, 4, 2));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 173);
    g.driver().tap(cellCentre(g, 4, 3));
    g.driver().runFrames(2);
    ASSERT_EQ(guide->getGuideIndex(), 174);
    // The window has moved from the first tile to the second and no longer covers the first, so a
    // second tap there could not undo the choice.
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 4, 2)));
    EXPECT_FALSE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 4, 3)));
    g.driver().runSeconds(0.5);
    g.driver().tap(cellCentre(g, 4, 2));
    g.driver().runFrames(2);
    ASSERT_EQ(guide->getGuideIndex(), 175);
    g.runUntil([&] { return atRest(g); }, 120);
    // List 0 is the top row, row 4 of this board. The taps on columns 3 and 2 turned 4, 3, 2, 3
    // into 4, 3, 3, 2, which brings the two 8s side by side.
    EXPECT_EQ(levels(g)[0], (std::vector<int>{4, 3, 3, 2})) << "the 4 and the 8 changed places";
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 35);
    EXPECT_EQ(guide->getShade(), nullptr);
    EXPECT_FALSE(guide->getPropHand()->isVisible());
    EXPECT_TRUE(guide->getHand()->isVisible());
    g.swipe(MOVE_LEFT);
    // From 4, 3, 3, 2 the two 3s become a 4 in column 1. The new 16 does not merge again with the
    // 16 beside it in the same swipe; otherwise column 1 would hold the old 4 tile, level 2.
    EXPECT_EQ(levels(g)[0][1], 4) << "the 8s merged";
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 17);
}

TEST(GuideTest, TheBoxLessonShowsTheStairsThenTheFirstMerge) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 18));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 181);
    const BoardState& b = g.game()->getBoard();
    EXPECT_EQ(b.tile(2, 3).type, kTileBox);
    EXPECT_EQ(b.tile(4, 4).type, kTileTripleBox);
    // The stairs of the window climb from row 2 to row 4 on the right of this 6 x 5 board.
    EXPECT_TRUE(boardRect(g, 150, 233, 335, 108).containsPoint(cellCentre(g, 2, 1)));
    EXPECT_TRUE(boardRect(g, 316, 341, 169, 107).containsPoint(cellCentre(g, 3, 3)));
    EXPECT_TRUE(boardRect(g, 400, 448, 85, 110).containsPoint(cellCentre(g, 4, 4)));
    ASSERT_TRUE(tapShade(g));
    EXPECT_EQ(guide->getGuideIndex(), 182);
    // The 4s merge beside the box, which breaks into its 8.
    g.swipe(MOVE_RIGHT);
    ASSERT_EQ(guide->getGuideIndex(), 183);
    EXPECT_EQ(g.game()->getBoard().tile(2, 2).level, 3);
    EXPECT_EQ(g.game()->getBoard().tile(2, 3).type, kTileNumber);
    // The place of this window is not fixed in advance but comes from the merge, in the panel's
    // units, so it is read after the swipe.
    const engine::Vec2 at = guide->getNextPos();
    EXPECT_TRUE(boardRect(g, at.x, at.y, 84, 110).containsPoint(cellCentre(g, 2, 2))) << "the window is on the merge";
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_18_3"));
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 18);
}

TEST(GuideTest, TheBallLessonTakesOnlyTheSwipeDown) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 20));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 201);
    EXPECT_EQ(g.game()->getBoard().tile(3, 1).type, kTileBall);
    EXPECT_EQ(g.game()->getBoard().cell(0, 1).type, kCellSuctionHole);
    // The window starts 50 below the panel's lower edge and reaches up to 653, so one rectangle
    // holds the ball in row 3 and the hole in row 0.
    const engine::Rect column = boardRect(g, 145, -50, 129, 703);
    EXPECT_TRUE(column.containsPoint(cellCentre(g, 3, 1)));
    EXPECT_TRUE(column.containsPoint(cellCentre(g, 0, 1)));
    ASSERT_TRUE(tapShade(g));
    ASSERT_EQ(guide->getGuideIndex(), 202);
    // The hand is flipped upside down to show the swipe down.
    EXPECT_FLOAT_EQ(guide->getHand()->getScaleY(), -1);
    const Rows before = levels(g);
    for (MoveDir dir : {MOVE_LEFT, MOVE_RIGHT, MOVE_UP}) {
        g.swipe(dir);
        EXPECT_EQ(levels(g), before) << dir;
    }
    g.swipe(MOVE_DOWN);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    const BoardState& b = g.game()->getBoard();
    EXPECT_EQ(b.goals.front().count, 1) << "the ball went into the hole";
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 20);
}

TEST(GuideTest, TheHammerLessonGivesAHammerForTheTileInTheWay) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 21));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(reaches(g, 212, 300));
    EXPECT_EQ(SAdminister::getInstance()->getProp(1)->getTempNum(), 1);
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(propCentre(g, 1)));
    g.driver().runSeconds(0.5);
    g.driver().tap(propCentre(g, 1));
    g.driver().runFrames(2);
    ASSERT_EQ(guide->getGuideIndex(), 213);
    EXPECT_TRUE(guide->getShade()->getTouchRect().containsPoint(cellCentre(g, 1, 3)));
    g.driver().runSeconds(0.5);
    // A 16 beside it is outside the window.
    g.driver().tap(cellCentre(g, 1, 4));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 213);
    g.driver().tap(cellCentre(g, 1, 3));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 214);
    ASSERT_TRUE(reaches(g, 215, 300));
    EXPECT_FALSE(g.game()->getBoard().tile(1, 3).present);
    EXPECT_EQ(SAdminister::getInstance()->getProp(1)->getTempNum(), 0);
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    // With the tile at column 3 gone, nothing stands between the two 16s; they meet in column 4 as
    // level 5, a 32.
    g.swipe(MOVE_RIGHT);
    EXPECT_EQ(g.game()->getBoard().tile(1, 4).level, 5) << "the 16s merged";
    ASSERT_TRUE(botWins(g));
    expectNoGuideOnReplay(g, 21);
}

TEST(GuideTest, TheGoalLessonOfLevel33EndsWhenThePanelLeaves) {
    GameDriver g;
    g.launch();
    freshProgress(33);
    BeginSceneLevel(33);
    GuideManage* guide = GuideManage::getInstance();
    // As on level 4, the guide runs during the introduction, so its index is what can be waited
    // for. Here the single tap ends the guide at once, while the game itself starts later.
    ASSERT_TRUE(g.runUntil([&] { return guide->getGuideIndex() == 331; }, 1500));
    EXPECT_EQ(g.game()->getIntroState(), 1);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_33_1"));
    ASSERT_TRUE(tapShade(g));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    EXPECT_EQ(g.game()->getuiMuBiao()->getChildByTag(10), nullptr);
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(33); }, 900));
    ASSERT_TRUE(botWins(g));
    ASSERT_TRUE(replay(g, 33));
    EXPECT_FALSE(guide->isRunning());
}

}  // namespace

namespace {

TEST(GuideTest, AWinDuringAGuideEndsItAndLeavesTheWinDialogItsTouches) {
    GameDriver g;
    ASSERT_TRUE(firstStart(g));
    ASSERT_EQ(GuideManage::getInstance()->getGuideIndex(), 11);
    // The swipe has to go right: step 11 drops the other directions, and the 8s would never merge.
    ASSERT_TRUE(winWithTwoEights(g, MOVE_RIGHT));
    EXPECT_FALSE(GuideManage::getInstance()->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    // A shade left over would swallow this tap, so reaching the map shows that the dialog has its
    // touches.
    ASSERT_TRUE(g.driver().tapNode("Button_xiayiguan"));
    EXPECT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning(); }, 900));
}

TEST(GuideTest, ADefeatDuringAGuideEndsItAndLeavesTheReviveOfferItsTouches) {
    GameDriver g;
    ASSERT_TRUE(firstStart(g));
    ASSERT_EQ(GuideManage::getInstance()->getGuideIndex(), 11);
    // The 2 and the 4 cannot merge, yet a swipe to the right moves both. The last step is thus
    // used up by a move the guide allows, without meeting the goal.
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 2, 0}}, 1);
    g.swipe(MOVE_RIGHT);
    ReviveScene* revive = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (revive = dialogOn<ReviveScene>(g.game())) != nullptr; }, 400));
    EXPECT_FALSE(GuideManage::getInstance()->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    EXPECT_FALSE(revive->isGuided());
    g.driver().runFrames(30);
    // The ordinary offer has this button to decline; the guided one leaves it out.
    ASSERT_TRUE(g.driver().tapNode("Button_xiaci"));
    EXPECT_TRUE(g.runUntil([&] { return dialogOn<ReviveScene>(g.game()) == nullptr; }, 60)) << "declined";
}

TEST(GuideTest, ATaughtSwipeThatCannotMoveLetsAnySwipeThrough) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 20));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(tapShade(g));
    ASSERT_EQ(guide->getGuideIndex(), 202);
    // Everything rests on the bottom row: a swipe down moves nothing.
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 2, 0}}, 30);
    g.swipe(MOVE_DOWN);
    EXPECT_EQ(guide->getGuideIndex(), 202);
    // The ball lesson drops this direction while a swipe down can still move something. Here it is
    // let through: the 2 stays in column 0 and the 4 slides to column 1.
    g.swipe(MOVE_LEFT);
    EXPECT_EQ(levels(g)[3][0], 1);
    EXPECT_EQ(levels(g)[3][1], 2);
    EXPECT_FALSE(guide->isRunning()) << "the move ended the guide's last step";
}

// The tile is taken away at step 212, before the hammer is armed, so the guide finds it missing
// when the tap on the button would lead to step 213.
TEST(GuideTest, APropLessonWhoseTileIsGoneEndsAndLeavesTheBoardToThePlayer) {
    GameDriver g;
    ASSERT_TRUE(openGuided(g, 21));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_TRUE(reaches(g, 212, 300));
    // The tile the lesson would point at is not there any more.
    BoardState b = g.game()->getBoard();
    b.tile(1, 3) = TileState();
    g.game()->setBoard(b);
    g.driver().runSeconds(0.5);
    g.driver().tap(propCentre(g, 1));
    g.driver().runFrames(2);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    EXPECT_EQ(g.game()->propState, 1) << "the hammer stays armed for any tile";
    // This is not the cell the lesson points at, so its tile disappearing shows that the armed
    // hammer works anywhere once the guide is gone. The two seconds cover the blow.
    g.driver().tap(cellCentre(g, 1, 2));
    g.driver().runSeconds(2);
    EXPECT_FALSE(g.game()->getBoard().tile(1, 2).present);
}

}  // namespace
