// The campaign played as a person plays it, through the real screens from a fresh install: a level
// won by a real swipe and the map that opens the next one, a level lost with its revive offer, the
// failure and a retry, a level left half-way and the game started again, the goal introduction,
// and a time-limited level with its clock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/screens/MapScene.h"
#include "game/screens/OverScene.h"
#include "game/screens/PauseScene.h"
#include "game/screens/ReviveScene.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// A level against the clock: 50 seconds on a 4 x 4 board to make a 128.
constexpr int kTimedLevel = 75;

// The live rows of a board, top row first: tile levels, 0 for an empty cell.
using Rows = std::vector<std::vector<int>>;

// Puts plain tiles of these levels on the board on screen, with the steps or seconds left and the
// score so far.
void layOut(GameDriver& g, const Rows& rows, int stepsLeft, int secondsLeft = 0, int score = 0) {
    BoardState b = g.game()->getBoard();
    for (CellState& cell : b.cells) cell.tile = TileState();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t j = 0; j < rows[r].size(); ++j) {
            if (rows[r][j] <= 0) continue;
            TileState& t = b.tile(b.endRow - 1 - static_cast<int>(r), static_cast<int>(j));
            t.present = true;
            t.level = rows[r][j];
        }
    }
    b.stepsLeft = stepsLeft;
    b.secondsLeft = secondsLeft;
    b.score = score;
    g.game()->setBoard(b);
}

template <typename Dialog>
Dialog* dialogOn(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

template <typename Dialog>
int dialogsOn(engine::Node* parent) {
    int n = 0;
    for (engine::Node* child : parent->getChildren()) n += dynamic_cast<Dialog*>(child) != nullptr;
    return n;
}

void tapIn(GameDriver& g, engine::Node* root, const char* name) {
    Widget* widget = Helper::seekWidgetByName(root, name);
    ASSERT_NE(widget, nullptr) << name;
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    g.driver().runFrames(2);
}

std::string shownText(engine::Node* root, const std::string& name) {
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name));
    return label ? label->getString() : "";
}

TEST(CampaignLoopTest, LevelOneWonByASwipeOpensLevelTwoOnTheMap) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi"));
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(1); }, 900)) << "Play on a fresh install leads to level 1";
    // The goal bar shows the one goal, a 16, and the 20 steps.
    Widget* slot = Helper::seekWidgetByName(g.game()->getInterface(), "Image_tiaojian1611");
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(shownText(slot, "AtlasLabel_tcnum"), "1");
    EXPECT_EQ(shownText(g.game()->getInterface(), "AtlasLabel_xianzhi"), "20");

    // Two 8s merge into the 16 with 10 steps left: 9 remain after the move. (The first level's
    // tutorial takes a swipe to the right first.)
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 3, 3}}, 10);
    g.swipe(MOVE_RIGHT);
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getGameState() == 3; }, 60)) << "the goal met wins the level";
    EXPECT_EQ(shownText(g.game()->getInterface(), "AtlasLabel_xianzhi"), "9");
    const int scoreAtWin = g.game()->getScore();
    WinScene* won = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (won = dialogOn<WinScene>(g.game())) != nullptr; }, 900));
    // The 9 steps left paid 64 points each; the goal slot carries its mark.
    EXPECT_EQ(scoreAtWin, 16 + 9 * 64);
    EXPECT_EQ(shownText(g.game()->getInterface(), "AtlasLabel_xianzhi"), "0");
    EXPECT_NE(slot->getChildByTag(123), nullptr);
    ASSERT_TRUE(g.runUntil([&] { return won->isSettled(); }, 600));
    g.driver().runSeconds(2);
    EXPECT_EQ(dialogsOn<WinScene>(g.game()), 1) << "the win dialog opens once";
    EXPECT_EQ(won->getStars(), 2);
    LevelManage* levels = LevelManage::getInstance();
    EXPECT_EQ(levels->getMaxLevel(), 2);
    EXPECT_EQ(levels->getLevelInfo(1)->wins, 1);

    // Next: level 2 is the newest, so the map opens, the saucer flies to it and its start dialog
    // opens there.
    tapIn(g, won, "Button_xiayiguan");
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning(); }, 600));
    StartLevelScene* start = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (start = dialogOn<StartLevelScene>(g.map())) != nullptr; }, 900));
    EXPECT_EQ(MapScene::mapMaxLevel, 2);
    EXPECT_EQ(levels->getLevel(), 2);
    g.driver().runSeconds(1);
    tapIn(g, start, "Button_kaishi2");
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(2); }, 900));
    EXPECT_EQ(levels->getLevelInfo(2)->plays, 1);
}

struct DefeatCase {
    const char* name;
    bool decline;  // else the revive's countdown runs out
};

void PrintTo(const DefeatCase& c, std::ostream* os) { *os << c.name; }

class LostLevelTest : public ::testing::TestWithParam<DefeatCase> {};

TEST_P(LostLevelTest, ARefusedReviveLeadsToTheFailureAndATryAgain) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.openLevel(2));
    // The last step slides the tiles without reaching 250 points.
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 2}}, 1);
    g.swipe(MOVE_LEFT);
    ReviveScene* revive = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (revive = dialogOn<ReviveScene>(g.game())) != nullptr; }, 120));
    EXPECT_EQ(revive->getReviveKind(), 1);
    if (GetParam().decline) {
        g.driver().runFrames(30);
        tapIn(g, revive, "Button_xiaci");
    } else {
        g.driver().runSeconds(13);
    }
    OverScene* failure = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (failure = dialogOn<OverScene>(g.game())) != nullptr; }, 300))
        << "the board must lead on to the failure dialog";
    EXPECT_EQ(dialogOn<ReviveScene>(g.game()), nullptr);
    g.driver().runSeconds(1);
    tapIn(g, failure, "Button_jixu");
    StartLevelScene* start = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (start = dialogOn<StartLevelScene>(g.game())) != nullptr; }, 120));
    g.driver().runSeconds(1);
    tapIn(g, start, "Button_kaishi2");
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(2); }, 900));
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(2)->plays, 2);
    EXPECT_EQ(g.game()->getBoard().stepsLeft, 35);
}

INSTANTIATE_TEST_SUITE_P(Revive, LostLevelTest,
                         ::testing::Values(DefeatCase{"Declined", true}, DefeatCase{"TimedOut", false}),
                         [](const ::testing::TestParamInfo<DefeatCase>& info) { return std::string(info.param.name); });

TEST(CampaignLoopTest, ALevelLeftHalfWayIsPlayedAgainFromTheMapAfterARestart) {
    GameDriver g;
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        bool ok = g.tapWhenShown("kaishi") && g.runUntil([&] { return g.onLevel(1); }, 900);
        for (MoveDir dir : {MOVE_LEFT, MOVE_DOWN, MOVE_RIGHT}) g.swipe(dir);
        // The pause button answers mid-level; Home leads to the map.
        ok = ok && g.tapWhenShown("Button_zanting", 60) && g.tapWhenShown("Button_zhu", 120);
        ok = ok && g.runUntil([&] { return g.map() && g.map()->isRunning(); }, 600);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run did not reach the map";

    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi"));
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning() && !g.map()->getChildByTag(1000); }, 600));
    LevelManage* levels = LevelManage::getInstance();
    EXPECT_EQ(levels->getMaxLevel(), 1);
    EXPECT_EQ(levels->getLevelInfo(1)->plays, 1);
    EXPECT_EQ(levels->getLevelInfo(1)->wins, 0);
    // Level 1 is played again from its panel; the back key on the board pauses it.
    g.driver().tap(testing_support::TestDriver::centreOf(g.map()->getLevelPanel(1)));
    StartLevelScene* start = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (start = dialogOn<StartLevelScene>(g.map())) != nullptr; }, 60));
    g.driver().runSeconds(1);
    tapIn(g, start, "Button_kaishi2");
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(1); }, 900));
    EXPECT_EQ(levels->getLevelInfo(1)->plays, 2);
    // Its tutorial runs again, so the back key waits; the pause button pauses, and the back key
    // closes the pause dialog.
    g.driver().tapNode("Button_zanting");
    g.driver().runFrames(2);
    EXPECT_NE(dialogOn<PauseScene>(g.game()), nullptr);
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.runUntil([&] { return dialogOn<PauseScene>(g.game()) == nullptr; }, 60));
    EXPECT_FALSE(g.game()->paused);
}

TEST(CampaignLoopTest, TheGoalIntroductionIsSkippedOnlyFromALevelsSecondPlay) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi") != nullptr; }, 1200));
    for (int play = 1; play <= 2; ++play) {
        LevelManage::getInstance()->setLevel(3);
        engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
        // The goal popup has landed and its icon is about to fly into the bar.
        ASSERT_TRUE(g.runUntil([&] { return g.game() && g.game()->isRunning() && g.game()->getIntroState() == 2; }, 900))
            << play;
        g.driver().tap(engine::Vec2(320, 500));
        g.driver().runFrames(2);
        if (play == 1) {
            EXPECT_EQ(g.game()->getIntroState(), 2) << "a first play shows its whole introduction";
            EXPECT_EQ(g.game()->getGameState(), 0);
            ASSERT_TRUE(g.runUntil([&] { return g.onLevel(3); }, 600));
        } else {
            // Skipped: the popup has gone and the game starts.
            EXPECT_EQ(g.game()->getIntroState(), 4);
            EXPECT_EQ(g.driver().findNode("Image_4_0"), nullptr);
            // Every slot is in its place with its icon and count.
            Widget* slot = Helper::seekWidgetByName(g.game()->getInterface(), "Image_tiaojian6411");
            ASSERT_NE(slot, nullptr);
            EXPECT_TRUE(slot->isVisible());
            EXPECT_TRUE(Helper::seekWidgetByName(slot, "AtlasLabel_tcnum")->isVisible());
            EXPECT_TRUE(g.runUntil([&] { return g.onLevel(3); }, 12)) << "the game starts at once";
        }
    }
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(3)->plays, 2);
}

TEST(CampaignLoopTest, ATimedLevelRunsItsClockAndItsWinPaysTheSecondsLeft) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.openLevel(kTimedLevel));
    GameLayer* game = g.game();
    Widget* clock = Helper::seekWidgetByName(game->getInterface(), "Panel_shijian");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_FALSE(Helper::seekWidgetByName(game->getInterface(), "Panel_bushu")->isVisible());
    // The countdown animation comes first; then a second of play takes a second off the clock.
    ASSERT_TRUE(g.runUntil([&] { return game->getBoard().secondsLeft == 49; }, 300));
    EXPECT_EQ(shownText(clock, "AtlasLabel_xiaoshi"), "0");
    EXPECT_EQ(shownText(clock, "AtlasLabel_fenzhong"), "49");
    // A pause stops the clock.
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runSeconds(3);
    EXPECT_EQ(game->getBoard().secondsLeft, 49);
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.runUntil([&] { return !game->paused; }, 60));

    // Two 64s merge into the 128 with 20 seconds left, the score already at one star: 640 points
    // for the seconds, and five tiles lifted.
    const int oneStar = game->getBoard().starScores[1];
    layOut(g, {{0, 0, 0, 0}, {1, 2, 3, 0}, {0, 0, 0, 0}, {6, 6, 0, 0}}, 0, 20, oneStar);
    g.swipe(MOVE_LEFT);
    ASSERT_TRUE(g.runUntil([&] { return game->getGameState() == 3; }, 60));
    const int before = game->getBoard().score;
    EXPECT_EQ(before, oneStar + 128 + 20 * 32);
    WinScene* won = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (won = dialogOn<WinScene>(game)) != nullptr; }, 900));
    EXPECT_EQ(shownText(clock, "AtlasLabel_fenzhong"), "00");
    // Every tile shows the level the rules gave it.
    for (int i = 0; i < game->getRows(); ++i) {
        for (int j = 0; j < game->getCols(); ++j) {
            const TileState& t = game->getBoard().tile(i, j);
            Tiled* shown = game->getFloor(i, j)->Tiled;
            ASSERT_EQ(shown != nullptr, t.present);
            if (shown) EXPECT_EQ(shown->Level, t.level) << i << "," << j;
        }
    }
    g.driver().runSeconds(3);
    EXPECT_EQ(dialogsOn<WinScene>(game), 1);
}

TEST(CampaignLoopTest, ATimedLevelOutOfTimeOffersMoreTime) {
    GameDriver g;
    g.launch();
    // The first time out of time is the tutorial's (GuideTest); this player has seen it.
    engine::KeyValueStore::getInstance().setIntegerForKey("guideshijian", 1);
    ASSERT_TRUE(g.openLevel(kTimedLevel));
    layOut(g, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}, 0, 3);
    ReviveScene* revive = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (revive = dialogOn<ReviveScene>(g.game())) != nullptr; }, 600));
    EXPECT_EQ(revive->getReviveKind(), 2);
    EXPECT_EQ(g.game()->getBoard().secondsLeft, 0);
    EXPECT_TRUE(g.game()->isTouchLocked());
}

}  // namespace
