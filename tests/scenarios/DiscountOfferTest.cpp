// The discount offer before a level that keeps beating the player: after the right number of
// plays without a win, from the map and from the failure dialog, not twice for one level until it
// is started again, bought once at half price, and followed by the start dialog either way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "game/board/GameLayer.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/OverScene.h"
#include "game/screens/OverflowScene.h"
#include "game/screens/StartLevelScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

// Level 4 offers the hammer (30 gold) after every third play without a win (4 div 50 + 3).
constexpr int kLevel = 4;
// Half of the hammer's 30 gold. The purses of 14, 15 and 16 gold further down are chosen around
// this number.
constexpr int kHalfPrice = 15;

// The stored mark holds the number of the level the offer was last shown for. 0 means that no
// level is marked, and a missing key reads the same.
int overflow() { return engine::KeyValueStore::getInstance().getIntegerForKey("overflow", 0); }

// Opens the map with level 6 as the highest unlocked level, so level 4 can be tapped. An empty
// `record` stores nothing for level 4, which stands for a level never played.
void mapWithLevel4(GameDriver& g, const std::string& record, int gold = 100) {
    g.launch();
    storeProgress(6, record.empty() ? std::map<int, std::string>{} : std::map<int, std::string>{{kLevel, record}});
    ASSERT_TRUE(openMap(g));
    SAdminister* profile = SAdminister::getInstance();
    // changeGold adds a difference, so taking off the present total leaves exactly `gold` in the
    // purse, whatever the profile held before.
    profile->changeGold(gold - profile->getTotalGold());
    g.map()->getScrollView()->jumpToBottom();
    g.driver().runFrames(2);
}

// Taps level 4 on the map and tells what opened.
std::string tapLevel4(GameDriver& g) {
    // The tap's own result is not checked here: a tap that opens neither dialog comes out as
    // "nothing", which no case expects.
    tapIn(g, g.map(), "Panel_guan_" + std::to_string(kLevel));
    g.driver().runSeconds(0.6);
    if (childOf<OverflowScene>(g.map())) return "offer";
    if (childOf<StartLevelScene>(g.map())) return "start";
    return "nothing";
}

// `record` is the stored level record, whose third and fourth numbers are plays and wins; `stored`
// is the mark in place before the tap, and `opens` is the answer expected from tapLevel4.
struct PlaysCase {
    const char* name;
    const char* record;
    int stored;
    const char* opens;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const PlaysCase& c, std::ostream* os) { *os << c.name; }

class OfferDueTest : public ::testing::TestWithParam<PlaysCase> {};

TEST_P(OfferDueTest, TheOfferComesAfterEveryThirdPlayWithoutAWin) {
    const PlaysCase& c = GetParam();
    GameDriver g;
    mapWithLevel4(g, c.record);
    // The mark is written once the map is open and before the tap, because the tap is what decides
    // between the two dialogs.
    engine::KeyValueStore::getInstance().setIntegerForKey("overflow", c.stored);
    EXPECT_EQ(tapLevel4(g), c.opens);
    // Showing the offer must itself write the mark: in the case that starts with a mark of 5, it
    // has to read 4 afterwards.
    if (OverflowScene* offer = childOf<OverflowScene>(g.map())) {
        EXPECT_EQ(offer->getPropId(), 1);
        EXPECT_EQ(offer->getPrice(), kHalfPrice);
        EXPECT_EQ(overflow(), kLevel);
    }
}

// With a step of 3, plays of 3 and 6 bring the offer while 4 and 5 do not. Zero plays also divide
// by 3 but must not count, and a single win ends the offers. A mark blocks only its own level: 4
// does, 5 does not.
INSTANTIATE_TEST_SUITE_P(Offer, OfferDueTest,
                         ::testing::Values(PlaysCase{"ThreePlays", "4,0,3,0,5,0", 0, "offer"},
                                           PlaysCase{"FourPlays", "4,0,4,0,5,0", 0, "start"},
                                           PlaysCase{"FivePlays", "4,0,5,0,5,0", 0, "start"},
                                           PlaysCase{"SixPlays", "4,0,6,0,5,0", 0, "offer"},
                                           PlaysCase{"WonOnce", "4,1,3,1,5,1", 0, "start"},
                                           PlaysCase{"NeverPlayed", "", 0, "start"},
                                           PlaysCase{"OfferedForThisLevel", "4,0,3,0,5,0", kLevel, "start"},
                                           PlaysCase{"OfferedForAnother", "4,0,3,0,5,0", 5, "offer"}),
                         [](const ::testing::TestParamInfo<PlaysCase>& info) { return std::string(info.param.name); });

TEST(DiscountOfferTest, ShownOnceItWaitsUntilTheLevelIsStartedAgain) {
    GameDriver g;
    mapWithLevel4(g, "4,0,3,0,5,0");
    ASSERT_EQ(tapLevel4(g), "offer");
    // Closed, the offer hands over to the start dialog.
    ASSERT_TRUE(tapIn(g, childOf<OverflowScene>(g.map()), "Button_guanbi"));
    StartLevelScene* start = nullptr;
    // The condition also assigns `start`, so the dialog that ends the wait is the one used below.
    ASSERT_TRUE(g.runUntil([&] { return (start = childOf<StartLevelScene>(g.map())) != nullptr; }, 60));
    EXPECT_EQ(childOf<OverflowScene>(g.map()), nullptr);
    EXPECT_EQ(start->getTag(), 8);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, start, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<StartLevelScene>(g.map()) == nullptr; }, 60));
    // Closing the dialog started nothing, so the record still has three plays and no win. Only the
    // mark keeps the offer away this time.
    EXPECT_EQ(tapLevel4(g), "start");
    // Started, the level takes the mark off: the next offer is due three plays on.
    start = childOf<StartLevelScene>(g.map());
    // A start is free while the highest unlocked level is below 16, and the dialog then shows this
    // button instead of Button_kaishi.
    ASSERT_TRUE(tapIn(g, start, "Button_kaishi2"));
    ASSERT_TRUE(g.reachLevel(kLevel, 900));
    EXPECT_EQ(overflow(), 0);
    // The start itself counts as a play, taking 3 to 4, so the count is next due at 6.
    EXPECT_EQ(LevelManage::getInstance()->getLevelInfo(kLevel)->plays, 4);
}

struct PriceCase {
    const char* name;
    int gold;
    bool bought;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class OfferPriceTest : public ::testing::TestWithParam<PriceCase> {};

// The buy button is tapped twice in a row.
TEST_P(OfferPriceTest, TheHammerIsSoldOnceAtHalfPriceAndTheStartDialogFollows) {
    const PriceCase& c = GetParam();
    GameDriver g;
    mapWithLevel4(g, "4,0,3,0,5,0", c.gold);
    ASSERT_EQ(tapLevel4(g), "offer");
    OverflowScene* offer = childOf<OverflowScene>(g.map());
    Prop* hammer = SAdminister::getInstance()->getProp(1);
    // The count is compared with what the profile already owns, so the test does not depend on how
    // many hammers a new player gets.
    const int before = hammer->getNum();
    ASSERT_TRUE(tapIn(g, offer, "Button_linqubingjixu"));
    ASSERT_TRUE(tapIn(g, offer, "Button_linqubingjixu"));
    // One sale is allowed for the two taps: 15 gold becomes 0 and 16 becomes 1, each with one more
    // hammer, while 14 stays 14 with none.
    EXPECT_EQ(hammer->getNum(), before + (c.bought ? 1 : 0));
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), c.gold - (c.bought ? kHalfPrice : 0));
    // A refused purchase leaves the same offer open even after two seconds, so no start dialog
    // follows and the case ends here.
    if (!c.bought) {
        EXPECT_NE(offer->getChildByTag(10), nullptr);
        g.driver().runSeconds(2);
        EXPECT_EQ(childOf<OverflowScene>(g.map()), offer);
        return;
    }
    // The hammer flies into the bag, then the start dialog opens.
    ASSERT_TRUE(g.runUntil([&] { return childOf<StartLevelScene>(g.map()) != nullptr; }, 180));
    EXPECT_EQ(childOf<OverflowScene>(g.map()), nullptr);
    // The hammer was already credited at the tap, so its flight into the bag must not add another.
    EXPECT_EQ(hammer->getNum(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Offer, OfferPriceTest,
                         ::testing::Values(PriceCase{"BelowThePrice", 14, false}, PriceCase{"AtThePrice", 15, true},
                                           PriceCase{"AboveThePrice", 16, true}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(DiscountOfferTest, TheFailuresTryAgainShowsItOverTheGame) {
    GameDriver g;
    g.launch();
    // This start is the level's third play.
    storeProgress(6, {{kLevel, "4,0,2,0,5,0"}});
    ASSERT_TRUE(g.openLevel(kLevel));
    // The offer depends on this count: the stored 2 plays plus the start just made give 3.
    ASSERT_EQ(LevelManage::getInstance()->getLevelInfo(kLevel)->plays, 3);
    // The failure dialog is opened directly, so the level need not be played to a loss.
    auto* failure = dynamic_cast<OverScene*>(g.game()->toMenu(3));
    ASSERT_NE(failure, nullptr);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, failure, "Button_jixu"));
    OverflowScene* offer = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (offer = childOf<OverflowScene>(g.game())) != nullptr; }, 60));
    // openDialog has to follow the change of dialogs: the offer first, then the start dialog once
    // the offer is closed.
    EXPECT_EQ(g.game()->openDialog, offer);
    EXPECT_EQ(childOf<StartLevelScene>(g.game()), nullptr);
    g.driver().runSeconds(0.6);
    ASSERT_TRUE(tapIn(g, offer, "Button_guanbi"));
    StartLevelScene* start = nullptr;
    ASSERT_TRUE(g.runUntil([&] { return (start = childOf<StartLevelScene>(g.game())) != nullptr; }, 60));
    EXPECT_EQ(g.game()->openDialog, start);
    EXPECT_EQ(start->getTag(), 8);
}

}  // namespace
