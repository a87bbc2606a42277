// The tutorial through the real game: each guide played to its end on its own level from a fresh
// install, the shade's touch window, the guide gone for good once its level is won, and the first
// defeats for lack of steps and of time.
#include <gtest/gtest.h>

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
#include "game/guide/GuideLayer.h"
#include "game/guide/GuideManage.h"
#include "game/screens/PauseScene.h"
#include "game/screens/WinScene.h"
#include "tests/scenarios/GuideSteps.h"
#include "tests/support/game/GameDriver.h"

using engine::Vec2;
using namespace guide_steps;

namespace {

// A fresh install's first start: Play leads straight into level 1.
bool firstStart(GameDriver& g) {
    g.launch();
    return g.tapWhenShown("kaishi") && g.runUntil([&] { return g.onLevel(1); }, 900);
}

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
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}}));

    // Only a swipe to the right moves the board; the others are dropped, and the board takes the
    // next swipe at once.
    for (MoveDir dir : {MOVE_UP, MOVE_DOWN, MOVE_LEFT}) {
        g.swipe(dir);
        EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}})) << dir;
        EXPECT_FALSE(g.game()->isTouchLocked()) << dir;
        EXPECT_EQ(guide->getGuideIndex(), 11) << dir;
    }
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 20) << "a dropped swipe takes no step";
    // The two 2s merge, and the new tile is a 4 in the top right corner.
    g.swipe(MOVE_RIGHT);
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 2}}));
    EXPECT_EQ(guide->getGuideIndex(), 12);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_1_2"));
    // Then only up: the 4s merge into an 8, and the new 4 comes in the middle.
    g.swipe(MOVE_RIGHT);
    EXPECT_EQ(guide->getGuideIndex(), 12);
    g.swipe(MOVE_UP);
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 3}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 13);

    // The new tile is shown in a window of the shade, lighter on this first level; the shade
    // takes every touch: no swipe, no pause.
    GuideLayer* shade = guide->getShade();
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(shade->getDimming(), nullptr);
    EXPECT_EQ(dimmingAlpha(shade), 100);
    EXPECT_FALSE(guide->getHand()->isVisible());
    const engine::Rect hole = boardRect(g, 272, 337, 126, 166);
    EXPECT_TRUE(hole.containsPoint(cellCentre(g, 2, 2))) << "the window is on the new tile";
    // A tap at once is the tap that ended the move: it does not count.
    g.driver().tap(Vec2(20, 600));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 13);
    g.driver().runSeconds(0.5);
    g.swipe(MOVE_DOWN);
    EXPECT_EQ(levels(g), (Rows{{0, 0, 0, 3}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 14) << "a touch on the shade is a tap for it";
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_1_4"));
    EXPECT_EQ(guide->getBox(), nullptr);
    ASSERT_NE(guide->getSideBox(), nullptr);
    ASSERT_NE(guide->getPet(), nullptr);
    EXPECT_TRUE(guide->getPet()->isVisible());
    // The window is on the goal's slot.
    engine::ui::Widget* bar = engine::ui::Helper::seekWidgetByName(g.game()->getInterface(), "Panel_19");
    const engine::Rect goals(bar->convertToWorldSpace(Vec2(60, 6)), engine::Size(90, 95));
    EXPECT_TRUE(goals.containsPoint(widgetCentre(g, "Image_tiaojian1611")));
    EXPECT_NE(guide->getShade()->getDimming(), nullptr);
    // Neither the pause button nor the back key opens the pause dialog now.
    g.driver().runSeconds(0.5);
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
    EXPECT_FLOAT_EQ(guide->getHand()->getScaleX(), -1);
    g.swipe(MOVE_LEFT);
    EXPECT_EQ(levels(g), (Rows{{3, 2, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(guide->getGuideIndex(), 16);
    g.swipe(MOVE_RIGHT);
    EXPECT_FALSE(guide->isRunning());
    EXPECT_EQ(guide->getHand(), nullptr);
    EXPECT_TRUE(noGuideNodes(g));
    // The guide is over: every swipe moves, and the back key pauses.
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(2);
    ASSERT_NE(dialogOn<PauseScene>(g.game()), nullptr);
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<PauseScene>(g.game()) == nullptr; }, 60));

    // Won once, the level never shows its guide again.
    ASSERT_TRUE(winWithTwoEights(g));
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(1)->wins, 1);
    ASSERT_TRUE(replay(g, 1));
    EXPECT_FALSE(guide->isRunning());
    g.driver().runSeconds(1);
    EXPECT_TRUE(noGuideNodes(g));
    const Rows before = levels(g);
    g.swipe(MOVE_UP);
    EXPECT_NE(levels(g), before) << "no direction is held back";
}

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
    freshProgress(2);
    BeginSceneLevel(2);
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(2); }, 1200));
    GuideManage* guide = GuideManage::getInstance();
    ASSERT_EQ(guide->getGuideIndex(), 21);
    GuideLayer* shade = guide->getShade();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(dimmingAlpha(shade), 180);
    ASSERT_NE(guide->getSideBox(), nullptr);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_2_1"));
    // The window shows the steps left, at the top right.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_TRUE(
        engine::Rect(win.width - 190, win.height - 140, 130, 105).containsPoint(widgetCentre(g, "AtlasLabel_xianzhi")));
    // The board takes no swipe under the shade.
    const Rows before = levels(g);
    g.driver().runSeconds(0.5);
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
    ASSERT_TRUE(g.runUntil([&] { return guide->getGuideIndex() == 41; }, 1200));
    GameLayer* game = g.game();
    engine::ui::Widget* popup = game->getuiMuBiao();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getChildByTag(10), nullptr) << "the popup stands out of a dimmed screen";
    EXPECT_EQ(game->getIntroState(), 1);
    EXPECT_EQ(guide->getInfoLabel()->getString(), word("levelyingdao_4_1"));
    // The popup waits for the tap, however long.
    g.driver().runSeconds(5);
    EXPECT_EQ(game->getIntroState(), 1);
    EXPECT_EQ(game->getGameState(), 0);
    g.driver().tap(Vec2(320, 300));
    g.driver().runFrames(2);
    EXPECT_EQ(guide->getGuideIndex(), 42);
    EXPECT_EQ(popup->getChildByTag(10), nullptr);
    EXPECT_EQ(guide->getBox(), nullptr);
    EXPECT_EQ(guide->getShade(), nullptr);
    // The goals fly in, the game starts and the guide ends with it.
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(4); }, 900));
    EXPECT_FALSE(guide->isRunning());
    EXPECT_TRUE(noGuideNodes(g));
    const Rows before = levels(g);
    g.swipe(MOVE_DOWN);
    g.swipe(MOVE_LEFT);
    EXPECT_NE(levels(g), before);
}

}  // namespace
