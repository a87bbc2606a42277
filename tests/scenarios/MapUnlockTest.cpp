// Winning the newest level and coming back to the map: the level's award first, then the saucer
// flies to the new level, opens it and, unless the player closed the win dialog, its start dialog.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"
#include "game/screens/RewardScene.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Wins level 2 with level 3 still locked, leaves the win dialog by one of two buttons and follows
// the map through its unlock sequence. The helpers find a dialog among a node's direct children,
// read a level button's picture, tap a named widget and compute where the saucer should hover. The
// order matters: the award must be claimed before the saucer moves, and the final state is read
// only once the map's touch-blocking child is gone.
template <typename Dialog>
Dialog* childOf(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

// The picture file stands for the level's lock state in the checks below. The cast covers both a
// widget that is not found and one that is not an ImageView.
std::string buttonPicture(Widget* panel) {
    auto* button = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(panel, "Image_anniu"));
    return button ? button->getTextureFile() : "";
}

// Returns void because ASSERT_NE can only be used in a function without a return value.
void tapIn(GameDriver& g, engine::Node* root, const char* name) {
    Widget* widget = Helper::seekWidgetByName(root, name);
    ASSERT_NE(widget, nullptr) << name;
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    g.driver().runFrames(2);
}

// Treats the panel's position as its top left corner with y pointing up: a panel at (100, 500)
// sized 80 by 60 gives (140, 470). The result is compared with the saucer's own position, so both
// must share one coordinate space.
engine::Vec2 centreOf(MapScene* map, int level) {
    Widget* panel = map->getLevelPanel(level);
    return engine::Vec2(panel->getPositionX() + panel->getContentSize().width / 2,
                        panel->getPositionY() - panel->getContentSize().height / 2);
}

struct UnlockCase {
    const char* name;
    const char* button;
    bool startDialog;
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class MapUnlockTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(MapUnlockTest, TheSaucerOpensTheNextLevelAfterTheAward) {
    const UnlockCase& c = GetParam();
    GameDriver g;
    g.launch();
    // Level 2 has to be the highest unlocked level, or winning it would open nothing new. These
    // values are written before init is called, with level 1 stored as won once with three stars.
    GameTools::saveIntForKey("maxLevel", 2);
    GameTools::saveStringForKey("levelinfo1", "1,3,1,1,0,3");
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
    ASSERT_TRUE(g.openLevel(2));
    g.game()->addScore(300);
    // The win dialog is requested directly instead of playing the level out; the cast confirms
    // that this is the dialog returned.
    auto* won = dynamic_cast<WinScene*>(g.game()->toMenu(7));
    ASSERT_NE(won, nullptr);
    ASSERT_TRUE(g.runUntil([&] { return won->isSettled(); }, 600));
    tapIn(g, won, c.button);
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning(); }, 600));
    MapScene* map = g.map();
    EXPECT_EQ(map->getBeginLevel(), 3);
    // Level 2's award (two hammers) comes first; the new level waits, locked, under the saucer.
    ASSERT_TRUE(g.runUntil([&] { return childOf<RewardScene>(map) != nullptr; }, 60));
    RewardScene* award = childOf<RewardScene>(map);
    EXPECT_EQ(award->getRewardId(), 1);
    EXPECT_EQ(award->getRewardNum(), 2);
    // The award is left open for two seconds to show that the unlock waits for the claim: the
    // maximum stays at 2 although the map's begin level is already 3.
    g.driver().runSeconds(2);
    EXPECT_EQ(MapScene::mapMaxLevel, 2);
    EXPECT_EQ(buttonPicture(map->getLevelPanel(3)), "gankajiemian/gkjm031.png");
    ASSERT_NE(map->getSaucer(), nullptr);
    EXPECT_EQ(map->getSaucer()->getPosition(), centreOf(map, 2));
    Prop* hammer = SAdminister::getInstance()->getProp(1);
    // Counted with the award already showing, so the two extra hammers must come from the tap: 3
    // held before would be 5 after.
    const int hammers = hammer->getNum();
    tapIn(g, award, "Button_lingqu");
    EXPECT_EQ(hammer->getNum(), hammers + 2);
    ASSERT_TRUE(g.runUntil([&] { return childOf<RewardScene>(map) == nullptr; }, 120));
    // Then the saucer flies over and the level opens.
    ASSERT_TRUE(g.runUntil([&] { return !map->getChildByTag(1000); }, 400)) << "the unlock never ended";
    EXPECT_EQ(MapScene::mapMaxLevel, 3);
    EXPECT_EQ(map->getSaucer()->getPosition(), centreOf(map, 3));
    EXPECT_EQ(buttonPicture(map->getLevelPanel(3)), "gankajiemian/level_open.png");
    EXPECT_EQ(map->getMarker()->getParent(), map->getLevelPanel(3));
    StartLevelScene* start = childOf<StartLevelScene>(map);
    // Checked both ways: the next-level button must lead to the start dialog, and closing the win
    // dialog must not, although level 3 opens in both cases.
    EXPECT_EQ(start != nullptr, c.startDialog);
    if (start) EXPECT_EQ(LevelManage::getInstance()->getLevel(), 3);
    EXPECT_TRUE(MapScene::isPopupNext);
}

INSTANTIATE_TEST_SUITE_P(WinButtons, MapUnlockTest,
                         ::testing::Values(UnlockCase{"NextLevel", "Button_xiayiguan", true},
                                           UnlockCase{"Close", "Button_guanbi", false}),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

}  // namespace
