// The dialogs that end a campaign level, opened on a real board with set values: the win with its
// rewards, stars and medal, the failure with its retry and quick pass, and the revive for lack of
// steps or time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/OverScene.h"
#include "game/screens/ReviveScene.h"
#include "game/screens/ShareScene.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Writes the saved keys first and calls init() last, so that the level manager takes up the new
// values; tests call this after launch() and before they open a level. Levels not in `records`
// keep whatever is stored for them. In a record the first number is the level, the third its plays
// so far and the fourth its wins: "3,3,4,1,0,3" is level 3 with 4 plays and 1 win.
void storeProgress(int maxLevel, const std::map<int, std::string>& records) {
    GameTools::saveIntForKey("maxLevel", maxLevel);
    for (const auto& [level, text] : records) GameTools::saveStringForKey("levelinfo" + std::to_string(level), text);
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
}

// Changes the board on screen as `change` says.
template <typename Change>
void changeBoard(GameDriver& g, Change change) {
    // This is a copy, so `change` has no effect on the game until setBoard hands the whole state
    // back. Fields that `change` leaves alone return as they were.
    BoardState board = g.game()->getBoard();
    change(board);
    g.game()->setBoard(board);
}

// A live board of `level`, with star scores of 100, 500 and 900 and 10 energy to be topped up.
bool onBoard(GameDriver& g, int level) {
    // A level that does not open gives false before anything is altered, which is why callers
    // assert the result.
    if (!g.openLevel(level)) return false;
    LevelManage* levels = LevelManage::getInstance();
    // The index is the number of stars: 200 points reach entry 1 for one star, 600 reach entry 2,
    // and 1000 reach entry 3. The scores go both to the level manager and to the board, so that
    // the two agree.
    const int stars[4] = {0, 100, 500, 900};
    std::copy(stars, stars + 4, levels->starScores);
    changeBoard(g, [&](BoardState& b) { std::copy(stars, stars + 4, b.starScores); });
    SAdminister* profile = SAdminister::getInstance();
    // changeEnargy takes a difference, not a new value. With 7 energy this adds 3, with 12 it
    // takes 2 away, and either way the profile ends at 10.
    profile->changeEnargy(10 - profile->getEnargy());
    return true;
}

// The level on screen won with `score` and `stepsLeft`, once the win dialog's count-up is over
// and its buttons answer. A game won already opens its dialog again.
WinScene* win(GameDriver& g, int score, int stepsLeft = 0) {
    // The score and the steps left must be in place before the dialog opens, since its stars,
    // rewards and medal are checked against them.
    changeBoard(g, [&](BoardState& b) {
        b.score = score;
        b.stepsLeft = stepsLeft;
    });
    WinScene* dialog = nullptr;
    // State 3 is a game already won. gameWin() is not run a second time then; the dialog is opened
    // directly under tag 7. This lets a test remove the dialog and win the same board again with
    // another score.
    if (g.game()->getGameState() == 3) {
        dialog = dynamic_cast<WinScene*>(g.game()->toMenu(7));
    } else {
        g.game()->gameWin();
        // The condition also stores what it finds, so `dialog` is set as soon as a child with tag
        // 7 is a WinScene and stays null if the wait runs out.
        g.runUntil([&] { return (dialog = dynamic_cast<WinScene*>(g.game()->getChildByTag(7))) != nullptr; }, 600);
    }
    // Null stands for both failures, a dialog that did not open and one that did not settle, so
    // callers must check it before use.
    if (!dialog || !g.runUntil([&] { return dialog->isSettled(); }, 600)) return nullptr;
    return dialog;
}

// A missing widget, or one that is not a TextAtlas, gives "". An expected number then fails to
// match instead of a null label being read.
std::string atlasText(engine::Node* root, const char* name) {
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name));
    return label ? label->getString() : "";
}

// A failed ASSERT leaves just this helper, and the calling test goes on. The two frames after the
// tap give the game time to act on it before the caller looks at the outcome.
void tapIn(GameDriver& g, engine::Node* root, const char* name) {
    Widget* widget = Helper::seekWidgetByName(root, name);
    ASSERT_NE(widget, nullptr) << name;
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    g.driver().runFrames(2);
}

// One win and what it must change. `silver`, `energy` and `starsAdded` are amounts added to the
// profile, while `stars` and `bestAfter` are final values. `name` becomes part of the test's name
// and `rule` is the text shown when a check fails.
struct RewardCase {
    const char* name;
    const char* rule;
    const char* before;  // level 3's record before the win
    int score;
    int stars;
    int silver;
    int energy;
    int starsAdded;
    int bestAfter;
};

// GoogleTest finds this by overload and prints the rule for a failing case instead of the struct's
// raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.rule; }

class WinRewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(WinRewardTest, TheWinPaysByItsStarsAndTheLevelsRecord) {
    const RewardCase& c = GetParam();
    GameDriver g;
    g.launch();
    storeProgress(3, {{3, c.before}});
    ASSERT_TRUE(onBoard(g, 3));
    SAdminister* profile = SAdminister::getInstance();
    LevelManage* levels = LevelManage::getInstance();
    // Copied by value because getLevelInfo returns a pointer, and the win changes the record
    // behind it. The profile's totals are read now for the same reason: the checks below compare
    // differences, not fixed totals.
    const LevelInfo before = *levels->getLevelInfo(3);
    const int silver = profile->getTotalSilver();
    const int energy = profile->getEnargy();
    const int stars = profile->getStarNum();
    WinScene* dialog = win(g, c.score);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getStars(), c.stars) << c.rule;
    EXPECT_EQ(dialog->getSilverReward(), c.silver) << c.rule;
    EXPECT_EQ(dialog->getEnergyReward(), c.energy) << c.rule;
    EXPECT_EQ(profile->getTotalSilver(), silver + c.silver) << c.rule;
    EXPECT_EQ(profile->getEnargy(), energy + c.energy) << c.rule;
    // Just the stars beyond those already counted for the level are added. With 2 counted, a
    // 3-star win adds 1 and a 1-star win adds 0, while starsCounted keeps the higher of the two
    // numbers.
    EXPECT_EQ(profile->getStarNum(), stars + c.starsAdded) << c.rule;
    const LevelInfo* after = levels->getLevelInfo(3);
    EXPECT_EQ(after->wins, before.wins + 1) << c.rule;
    EXPECT_EQ(after->bestStars, c.bestAfter) << c.rule;
    EXPECT_EQ(after->starsCounted, std::max(before.starsCounted, c.stars)) << c.rule;
    // Level 3 was the highest one open, so winning it opens level 4. The manager's value and the
    // saved key are checked apart, as one could change without the other.
    EXPECT_EQ(levels->getMaxLevel(), 4) << c.rule;
    EXPECT_EQ(GameTools::getIntForKey("maxLevel", 0), 4) << c.rule;
    // The labels show what was won, and the silver the player now has.
    EXPECT_EQ(atlasText(dialog, "AtlasLabel_dangqian"), std::to_string(c.score)) << c.rule;
    EXPECT_EQ(atlasText(dialog, "AtlasLabel_deyinbi"), std::to_string(c.silver)) << c.rule;
    EXPECT_EQ(atlasText(dialog, "AtlasLabel_tili"), std::to_string(c.energy)) << c.rule;
    EXPECT_EQ(atlasText(dialog, "AtlasLabel_yinbi"), std::to_string(silver + c.silver)) << c.rule;
    // Applied once: nothing more comes while the dialog stays.
    g.driver().runSeconds(3);
    EXPECT_EQ(profile->getTotalSilver(), silver + c.silver) << c.rule;
    EXPECT_EQ(levels->getLevelInfo(3)->wins, before.wins + 1) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, WinRewardTest,
    ::testing::Values(
        RewardCase{"FirstThreeStars", "a first 3-star win pays 600 silver and 5 energy", "3,0,1,0,5,0", 1000, 3, 600,
                   5, 3, 3},
        RewardCase{"LaterThreeStars", "a later 3-star win pays 100 silver and 5 energy", "3,3,4,1,0,3", 1000, 3, 100,
                   5, 0, 3},
        RewardCase{"TwoAfterOne", "2 stars after a 1-star best pay 200 silver and 2 energy", "3,1,3,1,4,1", 600, 2,
                   200, 2, 1, 2},
        RewardCase{"OneAfterTwo", "no better result pays 100 silver and 1 energy", "3,2,3,1,3,2", 200, 1, 100, 1, 0,
                   2},
        RewardCase{"ThreeAfterTwoCounted", "3 stars with 2 already counted add 1 to the star total", "3,2,3,1,3,2",
                   1000, 3, 600, 5, 1, 3}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// Level 3 is replayed with progress stored up to level 5, so level 4 is already open for the
// next-level button. The dialog comes straight from toMenu(7) rather than through win(), which
// would return after the count-up that is under test here.
TEST(ResultDialogsTest, TheScoreCountsUpBeforeTheRewardsShowAndTheButtonsAnswer) {
    GameDriver g;
    g.launch();
    storeProgress(5, {{3, "3,1,2,1,5,1"}});
    ASSERT_TRUE(onBoard(g, 3));
    changeBoard(g, [](BoardState& b) { b.score = 1000; });
    auto* dialog = dynamic_cast<WinScene*>(g.game()->toMenu(7));
    ASSERT_NE(dialog, nullptr);
    // 33 points a tick: 1000 shows at the 31st tick, the rewards at the next.
    ASSERT_TRUE(g.runUntil([&] { return dialog->getShownScore() == 1000; }, 300));
    // The score has reached 1000 but the silver label still reads 0: the rewards wait for the end
    // of the count. Once they show, the dialog is still unsettled, so the first tap below must
    // leave it open and the second one must close it.
    EXPECT_EQ(atlasText(dialog, "AtlasLabel_deyinbi"), "0");
    ASSERT_TRUE(g.runUntil([&] { return atlasText(dialog, "AtlasLabel_deyinbi") != "0"; }, 10));
    EXPECT_FALSE(dialog->isSettled());
    // The buttons answer a second later: the next level is unlocked, so it opens its start dialog
    // on the game screen.
    tapIn(g, dialog, "Button_xiayiguan");
    EXPECT_NE(g.game()->getChildByTag(7), nullptr);
    ASSERT_TRUE(g.runUntil([&] { return dialog->isSettled(); }, 90));
    tapIn(g, dialog, "Button_xiayiguan");
    EXPECT_EQ(g.game()->getChildByTag(7), nullptr);
    EXPECT_NE(dynamic_cast<StartLevelScene*>(g.game()->getChildByTag(8)), nullptr);
    EXPECT_EQ(LevelManage::getInstance()->getLevel(), 4);
}

TEST(ResultDialogsTest, WinningTheLastLevelOffersNoLevelAfterIt) {
    GameDriver g;
    g.launch();
    // Level 100 is the last one and has no stars yet, so 1000 points make a first three-star
    // result. The highest level must stay at 100 instead of going on to 101.
    storeProgress(100, {{100, "100,0,1,0,5,0"}});
    ASSERT_TRUE(onBoard(g, 100));
    WinScene* dialog = win(g, 1000);
    ASSERT_NE(dialog, nullptr);
    LevelManage* levels = LevelManage::getInstance();
    EXPECT_EQ(levels->getMaxLevel(), 100);
    EXPECT_EQ(GameTools::getIntForKey("maxLevel", 0), 100);
    // A first three-star result opens the lucky draw over the win (pop-up mode); the player
    // closes it first.
    if (DrawLuckyScene* draw = DrawLuckyScene::getOpen()) {
        tapIn(g, draw, "Button_guanbi");
        g.driver().runSeconds(0.5);
    }
    tapIn(g, dialog, "Button_xiayiguan");
    EXPECT_EQ(LoadingScene::getLoading()->getMapLevel(), 0);
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning() && !g.map()->getChildByTag(1000); }, 600));
    // A start dialog could open some time after the map appears. The three seconds give it that
    // chance, so that finding none among the map's children means something.
    g.driver().runSeconds(3);
    EXPECT_EQ(g.map()->getBeginLevel(), 0);
    EXPECT_EQ(MapScene::mapMaxLevel, 100);
    EXPECT_EQ(g.map()->getLevelPanel(101), nullptr);
    for (engine::Node* child : g.map()->getChildren()) {
        EXPECT_EQ(dynamic_cast<StartLevelScene*>(child), nullptr) << "a start dialog opened after the last level";
    }
}

TEST(ResultDialogsTest, EachLevelReportsItsFirstResultOnce) {
    GameDriver g;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    java.define("org/gamebase/lib/ClickAgent", "clickAgentOnEvent", "(Ljava/lang/String;Ljava/lang/String;)V");
    g.launch();
    storeProgress(3, {{2, "2,0,1,0,5,0"}, {3, "3,0,1,0,5,0"}});
    ASSERT_TRUE(onBoard(g, 3));
    // Level 2's first result came earlier; level 3's is reported all the same, and only once.
    engine::KeyValueStore::getInstance().setBoolForKey("guankaxingji2", true);
    java.clearCalls();
    auto levelStars = [&] {
        int sent = 0;
        for (const engine::JavaCall& call : java.callsTo("org/gamebase/lib/ClickAgent", "clickAgentOnEvent")) {
            // Each call adds 0 or 1. The test for empty arguments comes first because call.args[0]
            // may not be read without one.
            sent += !call.args.empty() && std::get<std::string>(call.args[0]) == "levelstar";
        }
        return sent;
    };
    ASSERT_NE(win(g, 600), nullptr);
    EXPECT_EQ(levelStars(), 1);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("guankaxingji3"));
    // With the dialog gone but the game still won, the next win() opens a new dialog. It goes from
    // 2 stars to 3, and even this better result must not send a second report, because the level's
    // flag is already set.
    g.game()->removeChildByTag(7);
    ASSERT_NE(win(g, 1000), nullptr);
    EXPECT_EQ(levelStars(), 1);
}

// Steps used are the limit less the steps left: 25 - 15 = 10 earns medal 3, while 25 - 14 = 11
// earns none. No steps left earns medal 1. The timed case stores 9 plays and opening the level
// makes it 10, for medal 2.
struct MedalCase {
    const char* name;
    int limitKind;  // 1 steps, 0 time
    int stepLimit;
    int stepsAtWin;
    // Level 3's record before the win; a first three-star result would open the lucky draw
    // rather than a medal.
    const char* before;
    int medal;  // 0 none
    const char* first;
    const char* rest;
};

void PrintTo(const MedalCase& c, std::ostream* os) { *os << c.name; }

class MedalTest : public ::testing::TestWithParam<MedalCase> {};

TEST_P(MedalTest, WinsFromLevelElevenOnEarnTheirMedal) {
    const MedalCase& c = GetParam();
    GameDriver g;
    g.launch();
    // Level 3 is the one won, yet it can earn a medal because the highest level stored is 12. The
    // number of the level being played need not reach eleven.
    storeProgress(12, {{3, c.before}});
    ASSERT_TRUE(onBoard(g, 3));
    LevelManage* levels = LevelManage::getInstance();
    // The limit is set on the manager after the level has opened, as opening it earlier than this
    // would leave the test without a board to change; the steps left go to the board through
    // win().
    levels->limitKind = c.limitKind;
    levels->stepLimit = c.stepLimit;
    WinScene* dialog = win(g, 600, c.stepsAtWin);
    ASSERT_NE(dialog, nullptr);
    ShareScene* medal = nullptr;
    for (engine::Node* child : dialog->getChildren()) {
        if (auto* found = dynamic_cast<ShareScene*>(child)) medal = found;
    }
    if (c.medal == 0) {
        EXPECT_EQ(medal, nullptr);
        return;
    }
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->getShareType(), c.medal);
    Widget* layout = dynamic_cast<Widget*>(medal->getChildren().front());
    ASSERT_NE(layout, nullptr);
    // The armature carries the medal's number as its tag, so a picture of another medal is not
    // found here. It starts with the `first` movement and must have passed on to `rest` a second
    // later.
    auto* shown = dynamic_cast<engine::Armature*>(layout->getChildByTag(c.medal));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getAnimation()->getCurrentMovementID(), c.first);
    g.driver().runSeconds(1);
    EXPECT_EQ(shown->getAnimation()->getCurrentMovementID(), c.rest);
    tapIn(g, medal, "Button_fenxiang");
    // The medal is freed once it has gone: look for it among the dialog's children instead.
    ASSERT_TRUE(g.runUntil(
        [&] {
            const auto& children = dialog->getChildren();
            return std::none_of(children.begin(), children.end(),
                                [](engine::Node* child) { return dynamic_cast<ShareScene*>(child) != nullptr; });
        },
        30));
}

INSTANTIATE_TEST_SUITE_P(
    Medals, MedalTest,
    ::testing::Values(MedalCase{"WonOnTheLastStep", 1, 25, 0, "3,1,1,1,5,1", 1, "djiangyou1", "djiangyou2"},
                      MedalCase{"WonWithTenStepsUsed", 1, 25, 15, "3,3,1,1,5,3", 3, "djiangkuai1", "djiangkuai2"},
                      MedalCase{"WonWithElevenStepsUsed", 1, 25, 14, "3,1,1,1,5,1", 0, "", ""},
                      MedalCase{"TimedLevelFirstWonAfterTenPlays", 0, 0, 0, "3,0,9,0,5,0", 2, "djiangjing1",
                                "djiangjing2"}),
    [](const ::testing::TestParamInfo<MedalCase>& info) { return std::string(info.param.name); });

// Opening the level counts as a play of its own. A record with 2 plays is therefore in its third
// play and gets no offer, and one with 3 is in its fourth and does.
struct QuickPassCase {
    const char* name;
    const char* before;
    bool offered;
};

void PrintTo(const QuickPassCase& c, std::ostream* os) { *os << c.name; }

class QuickPassTest : public ::testing::TestWithParam<QuickPassCase> {};

TEST_P(QuickPassTest, TheFailureOffersTheQuickPassFromTheFourthPlay) {
    const QuickPassCase& c = GetParam();
    GameDriver g;
    g.launch();
    storeProgress(3, {{3, c.before}});
    ASSERT_TRUE(onBoard(g, 3));
    changeBoard(g, [](BoardState& b) { b.stepsLeft = 0; });
    auto* failure = dynamic_cast<OverScene*>(g.game()->toMenu(3));
    ASSERT_NE(failure, nullptr);
    g.driver().runFrames(40);
    Widget* pass = Helper::seekWidgetByName(failure, "Button_kuaisu");
    Widget* retry = Helper::seekWidgetByName(failure, "Button_jixu");
    EXPECT_EQ(pass->isVisible(), c.offered);
    if (!c.offered) {
        // The retry button's place depends on the offer: x is 270 when it stands alone and 430
        // when the quick pass is shown beside it.
        EXPECT_EQ(retry->getPosition(), engine::Vec2(270, 136));
        return;
    }
    EXPECT_EQ(retry->getPosition(), engine::Vec2(430, 136));
    EXPECT_EQ(atlasText(failure, "AtlasLabel_tongguojinbi"), "58");
    SAdminister* profile = SAdminister::getInstance();
    // Gold is set to 57, one short of the price of 58. The first tap must show the notice and take
    // nothing. One more gold then makes exactly 58, so the second tap must leave 0 and bring the
    // win dialog in place of the failure.
    profile->changeGold(57 - profile->getTotalGold());
    tapIn(g, failure, "Button_kuaisu");
    EXPECT_NE(g.driver().findNode("Image_jinbibuzu"), nullptr);
    EXPECT_EQ(profile->getTotalGold(), 57);
    g.driver().runSeconds(3);
    profile->changeGold(1);
    tapIn(g, failure, "Button_kuaisu");
    EXPECT_EQ(profile->getTotalGold(), 0);
    ASSERT_TRUE(g.runUntil([&] { return dynamic_cast<WinScene*>(g.game()->getChildByTag(7)) != nullptr; }, 300));
    EXPECT_EQ(g.game()->getChildByTag(3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Plays, QuickPassTest,
                         ::testing::Values(QuickPassCase{"ThirdPlay", "3,0,2,0,5,0", false},
                                           QuickPassCase{"FourthPlay", "3,0,3,0,5,0", true}),
                         [](const ::testing::TestParamInfo<QuickPassCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ResultDialogsTest, TryingAgainOpensTheLevelsStartDialogOnTheBoard) {
    GameDriver g;
    g.launch();
    storeProgress(3, {{3, "3,0,1,0,5,0"}});
    ASSERT_TRUE(onBoard(g, 3));
    auto* failure = dynamic_cast<OverScene*>(g.game()->toMenu(3));
    ASSERT_NE(failure, nullptr);
    failure->setNormalInfo();
    g.driver().runFrames(40);
    EXPECT_NE(g.driver().findNode("Label_tishi"), nullptr);
    tapIn(g, failure, "Button_jixu");
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(3) == nullptr; }, 60));
    auto* start = dynamic_cast<StartLevelScene*>(g.game()->getChildByTag(8));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(g.game()->paused);
    // Starting from there plays the level again: a new board, and one more play counted.
    g.driver().runFrames(40);
    tapIn(g, start, "Button_kaishi2");
    // The old board is of level 3 too, so the level alone would not tell that a new game has
    // begun. The plays do: 1 in the record, 2 after onBoard, 3 after the restart.
    ASSERT_TRUE(g.runUntil(
        [&] { return g.onLevel(3) && LevelManage::getInstance()->getCurrentLevelInfo()->plays == 3; }, 600));
    EXPECT_EQ(g.game()->getChildByTag(8), nullptr);
}

// Kind 1 is for steps, paid with prop 10 and giving 20 steps. Kind 2 is for time, paid with prop
// 11 and giving 30 seconds.
struct ReviveCase {
    const char* name;
    int kind;
    bool withProp;
};

void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

class LimitReviveTest : public ::testing::TestWithParam<ReviveCase> {};

TEST_P(LimitReviveTest, ARevivePaysWithTheLimitPropOrItsGoldAndGivesMoreOfTheLimit) {
    const ReviveCase& c = GetParam();
    GameDriver g;
    g.launch();
    storeProgress(3, {{3, "3,0,1,0,5,0"}});
    ASSERT_TRUE(onBoard(g, 3));
    SAdminister* profile = SAdminister::getInstance();
    Prop* prop = profile->getProp(c.kind == 1 ? 10 : 11);
    if (c.withProp) prop->changeNum(1);
    // The gold equals the price in both ways of paying. With the prop it must stay untouched while
    // the prop's count falls from 1 to 0; without the prop it must fall to exactly 0.
    profile->changeGold(prop->getPropGold() - profile->getTotalGold());
    changeBoard(g, [](BoardState& b) {
        b.stepsLeft = 0;
        b.secondsLeft = 0;
    });
    auto* revive = dynamic_cast<ReviveScene*>(g.game()->toMenu(2));
    ASSERT_NE(revive, nullptr);
    // toMenu(2) is not told which limit ran out, so the kind is set here, before the payment, the
    // price and the panels are checked.
    revive->setReviveType(c.kind);
    EXPECT_EQ(revive->getUsesProp(), c.withProp);
    EXPECT_EQ(revive->getPrice(), prop->getPropGold());
    const char* propPanel = c.kind == 1 ? "Panel_bushuxiaohao" : "Panel_shijianxiaohao";
    EXPECT_EQ(Helper::seekWidgetByName(revive, propPanel)->isVisible(), c.withProp);
    EXPECT_EQ(Helper::seekWidgetByName(revive, "Panel_jinbixiaohao")->isVisible(), !c.withProp);
    g.driver().runFrames(30);
    tapIn(g, revive, "Button_shiyong");
    // The dialog is gone; the picture that flies to the game carries the kind as its tag.
    EXPECT_EQ(dynamic_cast<ReviveScene*>(g.game()->getChildByTag(2)), nullptr);
    EXPECT_EQ(prop->getNum(), 0);
    EXPECT_EQ(profile->getTotalGold(), c.withProp ? prop->getPropGold() : 0);
    // The limit comes when the flying picture lands.
    const BoardState& board = g.game()->getBoard();
    // Both limits were set to 0, and the wait ends when either is filled. The next check then
    // reads the one that belongs to the kind, so filling the wrong limit fails there.
    ASSERT_TRUE(g.runUntil([&] { return board.stepsLeft == 20 || board.secondsLeft == 30; }, 120));
    EXPECT_EQ(c.kind == 1 ? board.stepsLeft : board.secondsLeft, c.kind == 1 ? 20 : 30);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LimitReviveTest,
                         ::testing::Values(ReviveCase{"StepsWithTheProp", 1, true},
                                           ReviveCase{"StepsForGold", 1, false},
                                           ReviveCase{"TimeWithTheProp", 2, true},
                                           ReviveCase{"TimeForGold", 2, false}),
                         [](const ::testing::TestParamInfo<ReviveCase>& info) { return std::string(info.param.name); });

}  // namespace
