// The energy dialogs played through the map and the start dialog: which one the energy counter
// opens, the fill-up and the potions at, below and above their price, taps while a potion flies,
// the cap raise at half price at 30 up to 60, and a start without energy that goes through the
// energy shop and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/board/GameLayer.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyMaxScene.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/PauseScene.h"
#include "game/screens/StartLevelScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

// The profile's gold, energy and cap as given.
void setPurse(int gold, int energy, int cap) {
    // Gold and energy change by a difference, so the current value is subtracted first: with 40
    // gold in the profile and 100 wanted, changeGold gets 60. The cap takes its value directly and
    // is set before the energy is brought up to its target.
    SAdminister* profile = SAdminister::getInstance();
    profile->changeGold(gold - profile->getTotalGold());
    profile->setEnargyMax(cap);
    profile->changeEnargy(energy - profile->getEnargy());
    // An ASSERT here ends only this helper. The calling test is marked as failed but still runs
    // on, so later failures in the same test may merely follow from this one.
    ASSERT_EQ(profile->getEnargy(), energy);
}

// The map of a later start at `maxLevel`, with that purse.
void mapWith(GameDriver& g, int maxLevel, int gold, int energy, int cap) {
    // The stored progress has to be in place before the map opens. The purse is set once the map
    // is up, which is why updateTili comes last, when the new energy and cap are known.
    g.launch();
    storeProgress(maxLevel, {{3, "3,1,1,1,5,1"}});
    ASSERT_TRUE(openMap(g));
    setPurse(gold, energy, cap);
    g.map()->updateTili();
}

// Taps the map's energy counter and lets the dialog slide in.
void tapEnergy(GameDriver& g) {
    ASSERT_TRUE(tapIn(g, g.map(), "Image_tili"));
    g.driver().runSeconds(0.6);
}

int potions(int id) { return SAdminister::getInstance()->getProp(id)->getNum(); }

// A hint is a child of the dialog found by its tag. The tests use it as the sign of a refused
// purchase.
bool hinted(engine::Node* dialog) { return dialog->getChildByTag(MenuMessage::kTag) != nullptr; }

// The field `opens` holds one of the three words the test builds from what it finds on the map:
// "cap", "shop" or "nothing".
struct OpenCase {
    const char* name;
    int maxLevel;
    int cap;
    const char* opens;
};

// GoogleTest finds PrintTo by the argument's type, so it has to stay in the same namespace as the
// struct. Failure messages then show the case name instead of raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class EnergyCounterTest : public ::testing::TestWithParam<OpenCase> {};

// The purse is the same in each case, so only the level and the cap decide. Level 15 opens nothing
// and level 16 opens a dialog; from there a cap of 30 or 55 leads to the raise and a cap of 60 to
// the shop.
TEST_P(EnergyCounterTest, OpensTheCapRaiseWhileTheCapCanRiseAndTheShopAtTheTop) {
    const OpenCase& c = GetParam();
    GameDriver g;
    mapWith(g, c.maxLevel, 100, 10, c.cap);
    tapEnergy(g);
    const std::string opens = childOf<EnargyMaxScene>(g.map())    ? "cap"
                              : childOf<EnargyShopScene>(g.map()) ? "shop"
                                                                  : "nothing";
    EXPECT_EQ(opens, c.opens);
    // The menu state is true for a shop opened from the energy counter. The test that reaches the
    // shop through the start dialog expects false.
    if (EnargyShopScene* shop = childOf<EnargyShopScene>(g.map())) EXPECT_TRUE(shop->getMenuState());
}

// The last argument turns each case name into part of the test name, so names must be unique
// within the suite and made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Energy, EnergyCounterTest,
                         ::testing::Values(OpenCase{"FreeLevels", 15, 30, "nothing"},
                                           OpenCase{"FirstCap", 16, 30, "cap"}, OpenCase{"CapFiftyFive", 20, 55, "cap"},
                                           OpenCase{"TopCap", 16, 60, "shop"}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

struct PriceCase {
    const char* name;
    int gold;
    bool bought;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class FillUpTest : public ::testing::TestWithParam<PriceCase> {};

// Energy 57 of 60 lacks 3 points: 3 gold.
TEST_P(FillUpTest, CostsOneGoldAPointAndIsPaidOnce) {
    // The cap is 60 because below it the counter would open the cap raise instead of the shop.
    // With 2 gold the purchase is refused and gold and energy stay at 2 and 57; with 3 the purse
    // ends at 0, and with 10 at 7, both with energy 60.
    const PriceCase& c = GetParam();
    GameDriver g;
    mapWith(g, 16, c.gold, 57, 60);
    tapEnergy(g);
    EnargyShopScene* shop = childOf<EnargyShopScene>(g.map());
    ASSERT_NE(shop, nullptr);
    // The action tag tells what the dialog's main button does at the moment. It changes with the
    // energy, here from filling up to closing.
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kFillFromMap);
    auto* price = dynamic_cast<engine::ui::TextAtlas*>(widgetIn(shop, "AtlasLabel_bumanjinbi"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "3");
    ASSERT_TRUE(tapIn(g, shop, "Button_goumai"));
    SAdminister* profile = SAdminister::getInstance();
    EXPECT_EQ(profile->getTotalGold(), c.bought ? c.gold - 3 : c.gold);
    EXPECT_EQ(profile->getEnargy(), c.bought ? 60 : 57);
    EXPECT_EQ(hinted(shop), !c.bought);
    if (!c.bought) return;
    // Full now: the button closes the dialog, and a second tap buys nothing more.
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kClose);
    ASSERT_TRUE(tapIn(g, shop, "Button_goumai"));
    EXPECT_EQ(profile->getTotalGold(), c.gold - 3);
    ASSERT_TRUE(g.runUntil([&] { return childOf<EnargyShopScene>(g.map()) == nullptr; }, 60));
}

INSTANTIATE_TEST_SUITE_P(Energy, FillUpTest,
                         ::testing::Values(PriceCase{"BelowThePrice", 2, false}, PriceCase{"AtThePrice", 3, true},
                                           PriceCase{"AboveThePrice", 10, true}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(EnergyDialogsTest, APotionTappedAgainWhileItFliesIsNotDrunkForNothing) {
    GameDriver g;
    mapWith(g, 16, 0, 57, 60);
    // Two potions are needed so that the second tap can be refused only because of the energy, not
    // because the stock has run out.
    SAdminister::getInstance()->getProp(6)->changeNum(2);
    tapEnergy(g);
    EnargyShopScene* shop = childOf<EnargyShopScene>(g.map());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(tapIn(g, shop, "Button_tili0"));
    // The first flask is still on its way: the energy is in already, so the second is refused.
    ASSERT_TRUE(tapIn(g, shop, "Button_tili0"));
    EXPECT_EQ(potions(6), 1);
    // One potion adds 5 points even past the cap: 57 + 5 = 62 of 60. A second one drunk would show
    // as 67.
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 62);
    // The count label is read only after the flight has had time to end, while the stock and the
    // energy above are checked at once.
    g.driver().runSeconds(0.6);
    auto* count = dynamic_cast<engine::ui::Text*>(widgetIn(shop, "Label_tili0"));
    EXPECT_EQ(count->getString(), "1");
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kClose);
    // A potion of which there is none does nothing either.
    SAdminister::getInstance()->changeEnargy(-30);
    // Energy is now 62 - 30 = 32, well under the cap, so a full bar cannot be the reason for the
    // refusal. This button belongs to prop 8, as Button_tili0 does to prop 6.
    ASSERT_TRUE(tapIn(g, shop, "Button_tili2"));
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 32);
    EXPECT_EQ(potions(8), 0);
}

// Only the gold is given. The test works out the potions bought, the gold left and the hint from
// it.
struct GoldCase {
    const char* name;
    int gold;
};

void PrintTo(const GoldCase& c, std::ostream* os) { *os << c.name; }

class PotionPriceTest : public ::testing::TestWithParam<GoldCase> {};

// The small potion costs 10 gold; the buy button is tapped twice in a row.
TEST_P(PotionPriceTest, IsSoldForItsPriceAndNeverOnCredit) {
    // A cap of 30 at level 16 makes the counter open the cap raise, which sells potions too.
    const GoldCase& c = GetParam();
    GameDriver g;
    mapWith(g, 16, c.gold, 20, 30);
    tapEnergy(g);
    EnargyMaxScene* dialog = childOf<EnargyMaxScene>(g.map());
    ASSERT_NE(dialog, nullptr);
    const int before = potions(6);
    ASSERT_TRUE(tapIn(g, dialog, "Image_goumai0"));
    ASSERT_TRUE(tapIn(g, dialog, "Image_goumai0"));
    // Two taps buy at most two potions. With 9 gold none is bought, with 11 one is bought and 1
    // gold is left, and with 20 both are bought and no hint appears. With 10 the first tap
    // succeeds and the second brings the hint.
    const int bought = std::min(2, c.gold / 10);
    EXPECT_EQ(potions(6), before + bought);
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), c.gold - 10 * bought);
    EXPECT_EQ(hinted(dialog), bought < 2);
    auto* count = dynamic_cast<engine::ui::Text*>(widgetIn(dialog, "Label_tili0"));
    EXPECT_EQ(count->getString(), std::to_string(before + bought));
}

INSTANTIATE_TEST_SUITE_P(Energy, PotionPriceTest,
                         ::testing::Values(GoldCase{"BelowThePrice", 9}, GoldCase{"AtThePrice", 10},
                                           GoldCase{"AboveThePrice", 11}, GoldCase{"TwiceThePrice", 20}),
                         [](const ::testing::TestParamInfo<GoldCase>& info) { return std::string(info.param.name); });

// `capAfter` is the cap once all the taps are done, not after a single raise. `topReached` says
// whether the buy button has given way to the other one by then.
struct CapCase {
    const char* name;
    int cap;
    int gold;
    int capAfter;
    bool topReached;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class CapRaiseTest : public ::testing::TestWithParam<CapCase> {};

// The raise (prop 12) costs 60 gold, 30 at the first cap. The button is tapped twice in a row
// (the second tap goes to the purchase hint, which takes every touch while it shows), then again.
TEST_P(CapRaiseTest, CostsHalfAtThirtyFullAboveAndStopsAtSixty) {
    const CapCase& c = GetParam();
    GameDriver g;
    mapWith(g, 16, c.gold, 20, c.cap);
    tapEnergy(g);
    EnargyMaxScene* dialog = childOf<EnargyMaxScene>(g.map());
    ASSERT_NE(dialog, nullptr);
    const int price = c.cap == 30 ? 30 : 60;
    EXPECT_EQ(dialog->getCapPrice(), price);
    auto* shown = dynamic_cast<engine::ui::TextAtlas*>(widgetIn(dialog, "AtlasLabel_shanxianjinbi"));
    EXPECT_EQ(shown->getString(), std::to_string(price));
    // Image_zhe is looked up inside the buy button and goes with the half price, so it shows only
    // at a cap of 30.
    EXPECT_EQ(widgetIn(widgetIn(dialog, "Button_goumai"), "Image_zhe")->isVisible(), c.cap == 30);
    ASSERT_TRUE(tapIn(g, dialog, "Button_goumai"));
    ASSERT_TRUE(tapIn(g, dialog, "Button_goumai"));
    // The wait lets the purchase hint go away, so that the next tap reaches the button itself.
    g.driver().runSeconds(1);
    // At the top cap the button is hidden and there is nothing left to tap. Otherwise this tap
    // tries a second raise, at the price of the new cap.
    if (widgetIn(dialog, "Button_goumai")->isVisible()) ASSERT_TRUE(tapIn(g, dialog, "Button_goumai"));
    SAdminister* profile = SAdminister::getInstance();
    // Each raise lifts the cap by 5 and gives 5 energy. From cap 30 with 90 gold, the first raise
    // costs 30 and the second 60, so the cap ends at 40 and the energy at 20 + 10 = 30.
    const int raises = (c.capAfter - c.cap) / 5;
    EXPECT_EQ(profile->getEnargyMax(), c.capAfter);
    EXPECT_EQ(profile->getEnargy(), 20 + 5 * raises);
    EXPECT_GE(profile->getTotalGold(), 0);
    EXPECT_EQ(widgetIn(dialog, "Button_goumai")->isVisible(), !c.topReached);
    EXPECT_EQ(widgetIn(dialog, "Button_shangxianyima")->isVisible(), c.topReached);
    // The new cap must be in the stored settings as well as in the profile. The default of 0 makes
    // a missing key fail the check.
    EXPECT_EQ(GameTools::getIntForKey("enargy_max", 0), c.capAfter);
}

INSTANTIATE_TEST_SUITE_P(Energy, CapRaiseTest,
                         ::testing::Values(CapCase{"ThirtyBelowHalfPrice", 30, 29, 30, false},
                                           CapCase{"ThirtyAtHalfPrice", 30, 30, 35, false},
                                           CapCase{"ThirtyThenFullPrice", 30, 90, 40, false},
                                           CapCase{"ThirtyFiveBelowPrice", 35, 59, 35, false},
                                           CapCase{"ThirtyFiveAtPrice", 35, 60, 40, false},
                                           CapCase{"FiftyFiveToTheTop", 55, 200, 60, true}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST(EnergyDialogsTest, AStartWithoutEnergyGoesThroughTheShopAndStartsWhenThereIsEnough) {
    GameDriver g;
    // Energy 4 is one short of the 5 a start costs, and with no gold the single potion is the only
    // way to get further.
    mapWith(g, 16, 0, 4, 30);
    SAdminister::getInstance()->getProp(6)->changeNum(1);
    // Level 3 lies near the bottom of the map.
    g.map()->getScrollView()->jumpToBottom();
    // The frames run before the tap so that the level's panel is looked up after the jump has been
    // applied.
    g.driver().runFrames(2);
    ASSERT_TRUE(tapIn(g, g.map(), "Panel_guan_3"));
    StartLevelScene* start = childOf<StartLevelScene>(g.map());
    ASSERT_NE(start, nullptr);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, start, "Button_kaishi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<EnargyShopScene>(g.map()) != nullptr; }, 60));
    EnargyShopScene* shop = childOf<EnargyShopScene>(g.map());
    // The shop takes the place of the start dialog, so `start` must not be used again until it is
    // assigned anew below. The refused start costs no energy.
    EXPECT_EQ(childOf<StartLevelScene>(g.map()), nullptr);
    EXPECT_FALSE(shop->getMenuState());
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 4);
    g.driver().runSeconds(0.6);
    EXPECT_TRUE(widgetIn(shop, "Image_tilibuzu")->isVisible());
    EXPECT_FALSE(widgetIn(shop, "Panel_weixin")->isVisible());
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kFillToStart);
    // A potion brings the energy to 9: enough for a start, so the button now starts.
    ASSERT_TRUE(tapIn(g, shop, "Button_tili0"));
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 9);
    g.driver().runSeconds(0.6);
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kStart);
    EXPECT_FALSE(widgetIn(shop, "Image_tilibuzu")->isVisible());
    ASSERT_TRUE(tapIn(g, shop, "Button_goumai"));
    // The condition also stores the pointer, because the start dialog that comes back is a new one
    // and the earlier `start` is gone.
    ASSERT_TRUE(g.runUntil([&] { return (start = childOf<StartLevelScene>(g.map())) != nullptr; }, 60));
    EXPECT_EQ(childOf<EnargyShopScene>(g.map()), nullptr);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, start, "Button_kaishi"));
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(3); }, 900));
    // The start takes 5 of the 9 points. Ending at 4 shows that the way through the shop and the
    // second start dialog charged for it just once.
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 4);
}

TEST(EnergyDialogsTest, TheShopClosedOverAGameTakesThePlayerToTheMap) {
    GameDriver g;
    g.launch();
    storeProgress(16, {{3, "3,1,1,1,5,1"}});
    ASSERT_TRUE(g.openLevel(3));
    // The energy is lowered only after the level has opened, so that whatever that start cost,
    // exactly 4 points remain for the restart.
    SAdminister::getInstance()->changeEnargy(4 - SAdminister::getInstance()->getEnargy());
    // The pause dialog's restart goes through the start dialog of the same level.
    ASSERT_TRUE(g.tapWhenShown("Button_zanting", 300));
    ASSERT_TRUE(g.tapWhenShown("Button_fanhui", 120));
    StartLevelScene* start = nullptr;
    // The dialog is searched for under the game, not the map, since the restart is asked for from
    // a running level.
    ASSERT_TRUE(g.runUntil([&] { return (start = childOf<StartLevelScene>(g.game())) != nullptr; }, 120));
    EXPECT_EQ(start->getTag(), 8);
    EXPECT_EQ(childOf<PauseScene>(g.game()), nullptr);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, start, "Button_kaishi"));
    EnargyShopScene* shop = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (shop = childOf<EnargyShopScene>(g.game())) != nullptr; }, 60));
    // It is the game's dialog now: the board stays paused behind it.
    EXPECT_EQ(g.game()->openDialog, shop);
    EXPECT_TRUE(g.game()->paused);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, shop, "Button_guanbi"));
    // The map pointer is tested first because there may be no map until the change of scene is
    // done.
    ASSERT_TRUE(g.runUntil([&] { return g.map() && g.map()->isRunning(); }, 300));
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 4);
}

// With 58 of 60 the refill has two points to bring in while the shop stays open, and no tap is
// made until the bar is full.
TEST(EnergyDialogsTest, TheOpenShopFollowsTheRefillEverySecond) {
    GameDriver g;
    mapWith(g, 16, 0, 58, 60);
    tapEnergy(g);
    EnargyShopScene* shop = childOf<EnargyShopScene>(g.map());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(EnargyShopScene::getMenuLayer(), shop);
    auto* status = dynamic_cast<engine::ui::Text*>(widgetIn(shop, "Label_shuoming"));
    const std::string before = status->getString();
    // Slightly more than a second passes, so that one update is sure to fall within it. The old
    // text was copied beforehand, which keeps the comparison valid after the label changes.
    g.driver().runSeconds(1.05);
    EXPECT_NE(status->getString(), before);
    // The last two points come in: the dialog shows the full bar and its button closes.
    g.driver().runSeconds(600);
    // The refill stops at the cap, however long it runs, whereas a potion can carry the energy
    // above it.
    EXPECT_EQ(SAdminister::getInstance()->getEnargy(), 60);
    EXPECT_EQ(status->getString(), "Energy is full");
    EXPECT_EQ(dynamic_cast<engine::ui::TextAtlas*>(widgetIn(shop, "AtlasLabel_dangqiantili"))->getString(), "60");
    EXPECT_EQ(shop->getActionTag(), EnargyShopScene::kClose);
    ASSERT_TRUE(tapIn(g, shop, "Button_guanbi"));
    // getMenuLayer has to return null once the dialog has closed, so that nobody is handed a
    // pointer to a shop that no longer exists.
    ASSERT_TRUE(g.runUntil([&] { return EnargyShopScene::getMenuLayer() == nullptr; }, 60));
}

}  // namespace
