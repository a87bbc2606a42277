// The campaign through its real screens: the title's Play button, the level map, the level start
// dialog with its energy and start props, and the board it leads to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/StartLevelScene.h"
#include "tests/support/game/GameDriver.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Progress as the game stores it, written before the profile loads: the highest unlocked level,
// level records ("level,bestStars,plays,wins,energyBudget,starsCounted") and a start count that
// makes the coming start a later one.
void storeProgress(int maxLevel, const std::map<int, std::string>& records) {
    GameTools::saveIntForKey("maxLevel", maxLevel);
    for (const auto& [level, text] : records) GameTools::saveStringForKey("levelinfo" + std::to_string(level), text);
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
}

// From a fresh title to the map, once its entry is over.
bool openMap(GameDriver& g) {
    if (!g.tapWhenShown("kaishi")) return false;
    return g.runUntil([&] { return g.map() && g.map()->isRunning() && !g.map()->getChildByTag(1000); }, 600);
}

Widget* panelOf(GameDriver& g, int level) { return g.map() ? g.map()->getLevelPanel(level) : nullptr; }

std::string buttonPicture(Widget* panel) {
    auto* button = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(panel, "Image_anniu"));
    return button ? button->getTextureFile() : "";
}

int starsShown(Widget* panel) {
    int shown = 0;
    for (engine::Node* child : panel->getChildren()) {
        if (child->isVisible() && child->getName().rfind("Image_xing", 0) == 0) ++shown;
    }
    return shown;
}

StartLevelScene* startDialog(GameDriver& g) {
    if (!g.map()) return nullptr;
    for (engine::Node* child : g.map()->getChildren()) {
        if (auto* dialog = dynamic_cast<StartLevelScene*>(child)) return dialog;
    }
    return nullptr;
}

// Scrolls the map so that a level's panel shows, as the map itself does.
void showLevel(GameDriver& g, int level) {
    engine::ui::ScrollView* view = g.map()->getScrollView();
    view->jumpToPercentVertical(MapScene::scrollPercentFor(panelOf(g, level)->getPositionY(),
                                                           view->getInnerContainerSize().height,
                                                           view->getContentSize().height, 1066.67f));
    g.driver().runFrames(1);
}

Widget* inDialog(StartLevelScene* dialog, const std::string& name) { return Helper::seekWidgetByName(dialog, name); }

void tapWidget(GameDriver& g, Widget* widget) {
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    g.driver().runFrames(2);
}

// Taps a level on the map and waits for its start dialog to land.
StartLevelScene* openStartDialog(GameDriver& g, int level) {
    Widget* panel = panelOf(g, level);
    if (!panel) return nullptr;
    showLevel(g, level);
    g.driver().tap(testing_support::TestDriver::centreOf(panel));
    g.driver().runFrames(40);
    return startDialog(g);
}

TEST(CampaignTest, AFirstStartPlaysLevelOneAndALaterStartOpensTheMap) {
    GameDriver g;
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        // Play on a fresh install: level 1's board, without the map on the way.
        bool ok = g.tapWhenShown("kaishi") && g.runUntil([&] { return g.onLevel(1); }, 600);
        ok = ok && MapScene::_oneself == nullptr && LevelManage::getInstance()->getCurrentLevelInfo()->plays == 1;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first start did not lead to level 1";

    g.launch();
    ASSERT_TRUE(openMap(g)) << "the second start's Play did not open the map";
    EXPECT_EQ(g.game(), nullptr);
    EXPECT_EQ(MapScene::mapMaxLevel, 1);
    // The saucer and the marker wait on level 1, which is open; level 2 is still locked.
    EXPECT_EQ(buttonPicture(panelOf(g, 1)), "gankajiemian/level_open.png");
    EXPECT_EQ(buttonPicture(panelOf(g, 2)), "gankajiemian/gkjm031.png");
    ASSERT_NE(g.map()->getMarker(), nullptr);
    EXPECT_EQ(g.map()->getMarker()->getParent(), panelOf(g, 1));
}

TEST(CampaignTest, TheMapShowsLocksAndStarsAndOpensAnUnlockedLevel) {
    GameDriver g;
    g.launch();
    // Level 13 is the newest unlocked level; a count of 7 stars is beyond what a level can earn.
    storeProgress(13, {{1, "1,7,4,2,5,3"}, {2, "2,1,3,1,5,1"}, {3, "3,2,2,1,5,2"}, {4, "4,0,1,0,5,0"}});
    ASSERT_TRUE(openMap(g));
    struct Case {
        int level;
        const char* picture;
        bool number;
        int stars;
    };
    const Case cases[] = {
        {1, "gankajiemian/level_open.png", true, 3}, {2, "gankajiemian/level_open.png", true, 1},
        {3, "gankajiemian/level_open.png", true, 2}, {4, "gankajiemian/level_open.png", true, 0},
        {10, "gankajiemian/level_open.png", true, 0}, {13, "gankajiemian/level_open.png", true, 0},
        {14, "gankajiemian/gkjm031.png", false, 0},
        {100, "gankajiemian/gkjm031.png", false, 0},
    };
    for (const Case& c : cases) {
        Widget* panel = panelOf(g, c.level);
        ASSERT_NE(panel, nullptr) << c.level;
        EXPECT_EQ(buttonPicture(panel), c.picture) << c.level;
        EXPECT_EQ(Helper::seekWidgetByName(panel, "AtlasLabel_guan")->isVisible(), c.number) << c.level;
        EXPECT_EQ(starsShown(panel), c.stars) << c.level;
    }
    EXPECT_EQ(panelOf(g, 101), nullptr);
    // The current level is the newest one; the map is scrolled so that it shows.
    EXPECT_EQ(g.map()->getMarker()->getParent(), panelOf(g, 13));

    // A locked level opens nothing.
    EXPECT_EQ(openStartDialog(g, 14), nullptr);
    StartLevelScene* dialog = openStartDialog(g, 3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(LevelManage::getInstance()->getLevel(), 3);
    auto* number = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(dialog, "AtlasLabel_guan"));
    EXPECT_EQ(number->getString(), "3");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(Helper::seekWidgetByName(dialog, "Image_xing" + std::to_string(k))->isVisible(), k <= 2) << k;
    }
    tapWidget(g, inDialog(dialog, "Button_kaishi2"));
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(3); }, 600));
    EXPECT_EQ(LevelManage::getInstance()->getCurrentLevelInfo()->plays, 3);
    // The share card was made while the level loaded, and the live board is upright again.
    EXPECT_EQ(access((g.driver().dataDir() + "/image.jpg").c_str(), R_OK), 0);
    EXPECT_FLOAT_EQ(g.game()->getBoardPanel()->getRotation(), 0);
    EXPECT_FLOAT_EQ(g.game()->getBoardPanel()->getScale(), 1);
}

// Silver and energy from before to after pressing start, by the highest unlocked level.
struct StartCase {
    const char* name;
    const char* rule;
    int maxLevel;
    int energy;
    bool boardComes;
    int energyAfter;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.rule; }

class StartCostTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartCostTest, StartingCostsEnergyOnlyFromLevelSixteen) {
    const StartCase& c = GetParam();
    GameDriver g;
    g.launch();
    storeProgress(c.maxLevel, {{3, "3,1,1,1,5,1"}});
    ASSERT_TRUE(openMap(g));
    SAdminister* profile = SAdminister::getInstance();
    profile->changeEnargy(c.energy - profile->getEnargy());
    profile->changeSilver(1000);
    StartLevelScene* dialog = openStartDialog(g, 3);
    ASSERT_NE(dialog, nullptr);
    const bool free = c.maxLevel < 16;
    Widget* start = inDialog(dialog, free ? "Button_kaishi2" : "Button_kaishi");
    EXPECT_TRUE(start->isVisible()) << c.rule;
    EXPECT_FALSE(inDialog(dialog, free ? "Button_kaishi" : "Button_kaishi2")->isVisible()) << c.rule;
    // A start prop bought for silver: level 3 offers the extra steps (prop 13, 300 silver).
    auto* box = dynamic_cast<engine::ui::CheckBox*>(inDialog(dialog, "daoju_1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTag(), 13);
    tapWidget(g, box);
    EXPECT_EQ(profile->getTotalSilver(), 700) << c.rule;
    ASSERT_EQ(StartLevelScene::selectProp.size(), 1u);

    tapWidget(g, start);
    const bool reached = g.runUntil([&] { return g.onLevel(3); }, 900);
    EXPECT_EQ(reached, c.boardComes) << c.rule;
    EXPECT_EQ(profile->getEnargy(), c.energyAfter) << c.rule;
    if (c.boardComes) {
        EXPECT_EQ(profile->getTotalSilver(), 700) << c.rule;
    } else {
        // Too little energy: nothing is spent, the prop's silver comes back and the energy shop
        // takes the dialog's place.
        EXPECT_EQ(profile->getTotalSilver(), 1000) << c.rule;
        EXPECT_TRUE(StartLevelScene::selectProp.empty()) << c.rule;
        EXPECT_EQ(startDialog(g), nullptr) << c.rule;
        EnargyShopScene* shop = EnargyShopScene::getMenuLayer();
        ASSERT_NE(shop, nullptr) << c.rule;
        EXPECT_EQ(shop->getParent(), g.map()) << c.rule;
        EXPECT_FALSE(shop->getMenuState()) << c.rule;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Energy, StartCostTest,
    ::testing::Values(StartCase{"Free", "below level 16 a start is free", 15, 3, true, 3},
                      StartCase{"FiveEnergy", "from level 16 a start costs 5 energy", 16, 10, true, 5},
                      StartCase{"TooLittle", "with 4 energy nothing starts and nothing is spent", 16, 4, false, 4}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(CampaignTest, ClosingTheStartDialogGivesTheSilverOfItsPropsBack) {
    GameDriver g;
    g.launch();
    storeProgress(4, {{4, "4,0,1,0,5,0"}});
    ASSERT_TRUE(openMap(g));
    SAdminister* profile = SAdminister::getInstance();
    profile->changeSilver(500 - profile->getTotalSilver());
    StartLevelScene* dialog = openStartDialog(g, 4);
    ASSERT_NE(dialog, nullptr);
    // Level 4's second start prop is a ready 128 tile, which opens at level 8.
    auto* tile = dynamic_cast<engine::ui::CheckBox*>(inDialog(dialog, "daoju_2"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTag(), 15);
    EXPECT_EQ(SAdminister::getInstance()->getProp(15)->getPropValue(), 12800);
    EXPECT_FALSE(tile->isTouchEnabled());
    EXPECT_TRUE(Helper::seekWidgetByName(tile, "Image_suo")->isVisible());
    // Buying and selling back returns the silver exactly.
    Widget* steps = inDialog(dialog, "daoju_1");
    for (int expected : {200, 500, 200}) {
        tapWidget(g, steps);
        EXPECT_EQ(profile->getTotalSilver(), expected);
    }
    tapWidget(g, inDialog(dialog, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return startDialog(g) == nullptr; }, 120));
    EXPECT_EQ(profile->getTotalSilver(), 500);
    EXPECT_TRUE(StartLevelScene::selectProp.empty());
}

}  // namespace
