// The lucky draw: its reels stop on the prize and multiplier that were drawn and credited, over
// many seeded pulls; free draws and won chances give one pull each; pop-up mode's silver pull;
// the prices by pull; taps while the reels spin; the near miss; and a won level that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/LabelAtlas.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/WinScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

// Looks the table up by path through the shared manager. The tests here launch the game before
// they ask for a table.
SXml* table(const char* path) { return SXmlManage::getInstance()->createXml(path); }

// Reads one integer column of one record. Used below on the type column, 0 means gold, 100 means
// silver, and another value is the id of the prop that is won.
int field(const char* path, int record, const std::string& name) { return table(path)->getIntFoyID(record, name, 0); }

// The map of a later start with plenty of both currencies; `popup` is the online setting.
void mapForDraws(GameDriver& g, bool popup, int chances, int gold = 100000, int silver = 100000) {
    g.launch();
    // Progress is stored after the launch but before the map opens, so the map is opened with
    // level 12 already reached.
    storeProgress(12);
    ASSERT_TRUE(openMap(g));
    SAdminister* profile = SAdminister::getInstance();
    profile->luckyDrawPopup = popup;
    // The change functions take a difference, so subtracting the current total lands on the exact
    // amount wanted. With 300 gold in hand and 100000 asked for, the change is 99700.
    profile->changeGold(gold - profile->getTotalGold());
    profile->changeSilver(silver - profile->getTotalSilver());
    profile->changeLottery(chances - profile->getLotteryCount());
    // openDraw chooses its way in by whether the map's icon is visible, so the icon has to be
    // brought in line with the count just set.
    g.map()->updateLottery();
}

// Opens the draw as its map icon does (the icon shows only with a chance to spend).
DrawLuckyScene* openDraw(GameDriver& g) {
    // With no chances the icon is hidden and cannot be tapped. The dialog is then created directly
    // and added to the map, where the lookup at the end finds it just the same.
    if (widgetIn(g.map(), "Image_choujiang")->isVisible()) {
        tapIn(g, g.map(), "Image_choujiang");
    } else if (DrawLuckyScene* draw = DrawLuckyScene::create()) {
        g.map()->addChild(draw, 1);
    }
    g.driver().runSeconds(0.6);
    // Null when no draw opened, so callers assert on the result before they use it.
    return childOf<DrawLuckyScene>(g.map());
}

// Where a reel stopped: the strip entry nearest the window's middle just before the reel went
// back to rest, and how far from the middle it was.
struct Stop {
    // Stays 0 when no entry was seen; real records start at 1, so an empty stop cannot match a
    // drawn prize.
    int record = 0;
    // Filled only from entries that are atlas labels, as on the number reel.
    std::string label;
    // Starts far larger than a real distance, so the first entry examined replaces it.
    float offset = 1e9f;
};

// Finds the entry closest to `middle` at this instant. Entries are placed relative to the reel, so
// both heights are added: an entry at 600 on a reel moved to -500 stands at 100, which is 5 above
// a middle of 95.
Stop nearest(engine::Node* reel, float middle) {
    Stop stop;
    for (engine::Node* entry : reel->getChildren()) {
        const float offset = entry->getPositionY() + reel->getPositionY() - middle;
        // Distances are compared without their sign, but the signed offset is kept. On a tie the
        // earlier child stays.
        if (std::fabs(offset) < std::fabs(stop.offset)) {
            // The tag of a strip entry carries its table record, which is what the tests compare
            // with the drawn ids.
            stop.record = entry->getTag();
            stop.offset = offset;
            if (auto* label = dynamic_cast<engine::LabelAtlas*>(entry)) stop.label = label->getString();
        }
    }
    return stop;
}

// Pulls once and follows both reels frame by frame to their stops.
void pullAndWatch(GameDriver& g, DrawLuckyScene* draw, Stop& prizeStop, Stop& numberStop) {
    // A reel rests at height 0 and leaves it while spinning. Each moving frame overwrites the stop
    // with a new sample, so once the reel is back at 0 the last sample tells where it halted.
    engine::Node* prizes = draw->getPrizeReel();
    engine::Node* numbers = draw->getNumberReel();
    const float prizeMiddle = widgetIn(draw, "Panel_Prize_type")->getContentSize().height / 2;
    // Offsets on the number reel are measured from a point 15 below half the panel's height; a
    // panel 110 high gives 40.
    const float numberMiddle = widgetIn(draw, "Panel_Prize_num")->getContentSize().height / 2 - 15;
    // A failed assertion here leaves only this helper, so the caller must check for a fatal
    // failure before it trusts the two stops.
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    bool prizeMoved = false, numberMoved = false, prizeDone = false, numberDone = false;
    // The reels are followed separately because they may stop on different frames. The limit of
    // 1200 frames turns a reel that never returns into a failure instead of an endless loop.
    for (int frame = 0; frame < 1200 && !(prizeDone && numberDone); ++frame) {
        if (!prizeDone) {
            if (prizes->getPositionY() != 0) {
                prizeMoved = true;
                prizeStop = nearest(prizes, prizeMiddle);
            } else if (prizeMoved) {
                prizeDone = true;
            }
        }
        if (!numberDone) {
            if (numbers->getPositionY() != 0) {
                numberMoved = true;
                numberStop = nearest(numbers, numberMiddle);
            } else if (numberMoved) {
                numberDone = true;
            }
        }
        g.driver().runFrames(1);
    }
    ASSERT_TRUE(prizeDone && numberDone) << "the reels never stopped";
}

TEST(LuckyDrawRulesTest, StripsRunFromTheShownEntryToTheReservedOne) {
    // On a first strip the opening entry is 1 whatever `shown` is; on later ones it is the entry
    // already in the window, so the picture does not jump when the strip is replaced.
    for (bool first : {true, false}) {
        for (int shown = 1; shown <= DrawLuckyScene::kPrizes; ++shown) {
            for (int reserved = 1; reserved <= DrawLuckyScene::kPrizes; ++reserved) {
                const std::vector<int> strip = DrawLuckyScene::prizeStrip(shown, reserved, first);
                // The size is asserted, not just expected, because front() and back() on an empty
                // vector are undefined.
                ASSERT_EQ(strip.size(), 24u) << shown << " " << reserved;
                EXPECT_EQ(strip.front(), first ? 1 : shown);
                EXPECT_EQ(strip.back(), reserved);
            }
        }
        for (int shown = 1; shown <= DrawLuckyScene::kMultipliers; ++shown) {
            for (int reserved = 1; reserved <= DrawLuckyScene::kMultipliers; ++reserved) {
                const std::vector<int> strip = DrawLuckyScene::numberStrip(shown, reserved, first);
                ASSERT_EQ(strip.size(), 66u) << shown << " " << reserved;
                EXPECT_EQ(strip.front(), first ? 1 : shown);
                EXPECT_EQ(strip.back(), reserved);
            }
        }
    }
    // The stage follows the pull number: pulls 1 and 2 are stage 1, pulls 3 and 4 are stage 2, and
    // from pull 5 on it stays at 3. Both sides of each boundary are checked.
    EXPECT_EQ(DrawLuckyScene::stageOf(1), 1);
    EXPECT_EQ(DrawLuckyScene::stageOf(2), 1);
    EXPECT_EQ(DrawLuckyScene::stageOf(3), 2);
    EXPECT_EQ(DrawLuckyScene::stageOf(4), 2);
    EXPECT_EQ(DrawLuckyScene::stageOf(5), 3);
    EXPECT_EQ(DrawLuckyScene::stageOf(40), 3);
}

TEST(LuckyDrawRulesTest, TheShippedTablesWeighEveryColumnToAThousandAndDrawByTheirWeights) {
    GameDriver g;
    g.launch();
    EXPECT_EQ(field("xml/Luckydraw_type.xml", DrawLuckyScene::kGoldPrize, "type"), 0);
    EXPECT_EQ(field("xml/Luckydraw_type.xml", DrawLuckyScene::kSilverPrize, "type"), 100);
    for (int stage = 1; stage <= 3; ++stage) {
        const std::string odds = "odds_" + std::to_string(stage);
        int total = 0;
        for (int i = 1; i <= DrawLuckyScene::kPrizes; ++i) total += field("xml/Luckydraw_type.xml", i, odds);
        // Weights are parts of a thousand, so a weight of 250 means a chance of 0.25. The division
        // by 1000 further down relies on this sum.
        EXPECT_EQ(total, 1000) << odds;
        for (const std::string column : {"gold_", "item_"}) {
            int sum = 0;
            for (int i = 1; i <= DrawLuckyScene::kMultipliers; ++i) {
                sum += field("xml/multiple_odds.xml", i, column + std::to_string(stage));
            }
            EXPECT_EQ(sum, 1000) << column << stage;
        }
        // Seeded draws fall on each prize about as often as its weight says.
        GameTools::seedRandom(1000 + stage);
        // Counts draws by prize record. The seed set just before differs by stage but is fixed, so
        // each run sees the same sequence.
        std::map<int, int> hits;
        const int draws = 20000;
        for (int n = 0; n < draws; ++n) ++hits[DrawLuckyScene::random_propid(stage)];
        // count() is used because hits[0] would insert the very key whose absence is being
        // checked.
        EXPECT_EQ(hits.count(0), 0u);
        for (int i = 1; i <= DrawLuckyScene::kPrizes; ++i) {
            const double p = field("xml/Luckydraw_type.xml", i, odds) / 1000.0;
            // Four standard deviations of a binomial count, plus one. For a weight of 250, 5000
            // hits are expected and the spread is 4 * sqrt(3750) + 1, about 246. The added one
            // keeps some tolerance when a weight is 0.
            const double spread = 4 * std::sqrt(draws * p * (1 - p)) + 1;
            EXPECT_NEAR(hits[i], draws * p, spread) << "prize " << i << " at stage " << stage;
        }
    }
    int silver = 0;
    // The silver column has no stage suffix: one set of weights serves all stages.
    for (int i = 1; i <= DrawLuckyScene::kMultipliers; ++i) silver += field("xml/multiple_odds.xml", i, "silver");
    EXPECT_EQ(silver, 1000);
}

TEST(LuckyDrawTest, ManySeededPullsStopOnThePrizeAndMultiplierTheyCredited) {
    GameDriver g;
    mapForDraws(g, false, 0);
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    SAdminister* profile = SAdminister::getInstance();
    std::map<int, int> kinds;
    for (int pull = 1; pull <= 40; ++pull) {
        // The dialog must be idle before the ids are read, so that they belong to the coming pull
        // and the tap is not ignored.
        ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900)) << "pull " << pull;
        // The outcome is already reserved before the button is tapped. It has to be read now,
        // because another one is reserved for the following pull.
        const int prize = draw->getPrizeId();
        const int multiplier = draw->getMultiplierId();
        ASSERT_GE(prize, 1);
        ASSERT_GE(multiplier, 1);
        const int type = field("xml/Luckydraw_type.xml", prize, "type");
        const int amount = field("xml/multiple_odds.xml", multiplier, "order");
        const bool free = draw->hasFreePull();
        // The price is also taken before the tap, since a pull advances the pull number.
        const int price = free ? 0 : DrawLuckyScene::priceOf(draw->getPullNumber());
        const int gold = profile->getTotalGold(), silverBefore = profile->getTotalSilver();
        // Only a prop prize has a stock to compare. For gold and silver the type is not a prop id,
        // so no prop is looked up.
        const int props = type == 0 || type == 100 ? 0 : profile->getProp(type)->getNum();
        Stop prizeStop, numberStop;
        pullAndWatch(g, draw, prizeStop, numberStop);
        // Stops the test when the helper failed, because its assertions cannot end this function
        // themselves.
        if (HasFatalFailure()) return;
        // All props share key 1, so the map ends with three keys exactly when gold, silver and
        // some prop have each been won.
        ++kinds[type == 0 ? 0 : type == 100 ? 100 : 1];
        // What the reels show is what was credited at the pull.
        EXPECT_EQ(prizeStop.record, prize) << "pull " << pull;
        // Matching the nearest entry is not enough, as it could still stand between two places;
        // the entry must also be within 30 units of the middle.
        EXPECT_LT(std::fabs(prizeStop.offset), 30.0f) << "pull " << pull;
        EXPECT_EQ(numberStop.record, multiplier) << "pull " << pull;
        // Labels on the number reel carry a semicolon before the amount, so an amount of 5 reads
        // ";5".
        EXPECT_EQ(numberStop.label, ";" + std::to_string(amount)) << "pull " << pull;
        EXPECT_LT(std::fabs(numberStop.offset), 30.0f) << "pull " << pull;
        // Price and prize meet in one total: a pull costing 100 that wins 50 gold leaves 50 less,
        // while a free one leaves 50 more.
        EXPECT_EQ(profile->getTotalGold(), gold - price + (type == 0 ? amount : 0)) << "pull " << pull;
        EXPECT_EQ(profile->getTotalSilver(), silverBefore + (type == 100 ? amount : 0)) << "pull " << pull;
        if (type != 0 && type != 100) EXPECT_EQ(profile->getProp(type)->getNum(), props + amount) << "pull " << pull;
    }
    EXPECT_EQ(kinds.size(), 3u) << "forty pulls win gold, silver and props";
}

TEST(LuckyDrawTest, AWonChanceGivesExactlyOnePullAndIsKeptUntilThen) {
    GameDriver g;
    mapForDraws(g, false, 1, 100);
    SAdminister* profile = SAdminister::getInstance();
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    // Opening takes nothing; the first opening ever adds the one free draw.
    EXPECT_EQ(profile->getLotteryCount(), 1);
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("free", 0), 1);
    EXPECT_TRUE(widgetIn(draw, "Panel_mianfei")->isVisible());
    // Closing without a pull must cost nothing: the chance is still counted and the icon still
    // offers it.
    ASSERT_TRUE(tapIn(g, draw, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<DrawLuckyScene>(g.map()) == nullptr; }, 60));
    EXPECT_EQ(profile->getLotteryCount(), 1);
    EXPECT_TRUE(widgetIn(g.map(), "Image_choujiang")->isVisible());

    // The closed dialog is gone from the map, so the pointer is replaced by the newly opened one.
    draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    const int gold = profile->getTotalGold();
    // The stored free draw first, then the chance: two pulls that cost nothing.
    for (int expectedChances : {1, 0}) {
        ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
        EXPECT_TRUE(draw->hasFreePull());
        const int prizeGold = field("xml/Luckydraw_type.xml", draw->getPrizeId(), "type") == 0
                                  ? field("xml/multiple_odds.xml", draw->getMultiplierId(), "order")
                                  : 0;
        const int before = profile->getTotalGold();
        ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
        // Checked right after the tap, while the reels may still be turning: the prize is credited
        // at the pull, not when the reels stop.
        EXPECT_EQ(profile->getTotalGold(), before + prizeGold);
        EXPECT_EQ(profile->getLotteryCount(), expectedChances);
    }
    // Still 0 after two free pulls, so reopening the dialog did not grant a second free draw.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("free", 0), 0);
    ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
    EXPECT_FALSE(draw->hasFreePull());
    EXPECT_FALSE(widgetIn(g.map(), "Image_choujiang")->isVisible());
    // Now the pulls are paid, from record 2's price on (this opening's pulls 1 and 2 were free).
    EXPECT_TRUE(widgetIn(draw, "Panel_jinbi")->isVisible());
    // The label is searched for inside the gold panel, so the text read is the one belonging to
    // the paid pull.
    auto* price = dynamic_cast<engine::ui::TextAtlas*>(widgetIn(widgetIn(draw, "Panel_jinbi"), "AtlasLabel_one"));
    const int second = field("xml/consumption_gold.xml", 2, "consumption");
    EXPECT_EQ(price->getString(), std::to_string(second));
    const int type = field("xml/Luckydraw_type.xml", draw->getPrizeId(), "type");
    const int won = type == 0 ? field("xml/multiple_odds.xml", draw->getMultiplierId(), "order") : 0;
    const int before = profile->getTotalGold();
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    EXPECT_EQ(profile->getTotalGold(), before - second + won);
    EXPECT_GE(gold, 0);
}

// One purse for the silver pull: how much silver is held, and whether that is enough for the pull
// to happen.
struct PriceCase {
    const char* name;
    int silver;
    bool pulls;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it the
// struct would be shown as raw bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PopupPullTest : public ::testing::TestWithParam<PriceCase> {};

// In pop-up mode the first pull of an opening costs record 1's price in silver (200), with no
// free draw; the second costs record 2's in gold.
TEST_P(PopupPullTest, TheFirstPullIsPaidInSilverAndTheNextInGold) {
    const PriceCase& c = GetParam();
    GameDriver g;
    // No chances, 1000 gold, and the case's silver. The gold is ample, so a refused pull shows
    // that gold does not stand in for missing silver.
    mapForDraws(g, true, 0, 1000, c.silver);
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    SAdminister* profile = SAdminister::getInstance();
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("free", 0), 0);
    EXPECT_TRUE(widgetIn(draw, "Panel_yinbi")->isVisible());
    EXPECT_FALSE(widgetIn(draw, "Panel_mianfei")->isVisible());
    const int price = field("xml/consumption_gold.xml", 1, "consumption");
    // The cases 199, 200 and 450 are built around this price, so a changed table must stop the
    // test here.
    ASSERT_EQ(price, 200);
    const int type = field("xml/Luckydraw_type.xml", draw->getPrizeId(), "type");
    const int amount = field("xml/multiple_odds.xml", draw->getMultiplierId(), "order");
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    // Tapped twice on purpose. With enough silver the first tap starts the reels and the second
    // must be ignored; with too little, both are refused.
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    if (!c.pulls) {
        EXPECT_FALSE(draw->isBusy());
        EXPECT_EQ(profile->getTotalSilver(), c.silver);
        EXPECT_EQ(profile->getTotalGold(), 1000);
        EXPECT_NE(draw->getChildByTag(MenuMessage::kTag), nullptr);
        // A refused pull does not advance the number, so the next attempt is still the one paid in
        // silver.
        EXPECT_EQ(draw->getPullNumber(), 1);
        return;
    }
    // The second tap fell on the spinning reels and did nothing.
    EXPECT_TRUE(draw->isBusy());
    EXPECT_EQ(profile->getTotalSilver(), c.silver - price + (type == 100 ? amount : 0));
    // Two and not three: this is what shows that the second tap did not count as a pull.
    EXPECT_EQ(draw->getPullNumber(), 2);
    ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
    EXPECT_TRUE(widgetIn(draw, "Panel_jinbi")->isVisible());
    // Taken after the first pull has finished, because that pull may itself have won gold.
    const int gold = profile->getTotalGold();
    const int nextType = field("xml/Luckydraw_type.xml", draw->getPrizeId(), "type");
    const int nextAmount = field("xml/multiple_odds.xml", draw->getMultiplierId(), "order");
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    EXPECT_EQ(profile->getTotalGold(),
              gold - field("xml/consumption_gold.xml", 2, "consumption") + (nextType == 0 ? nextAmount : 0));
}

// One silver below the price, exactly at it, and well above. The last argument turns each case's
// name into the test's suffix, so names must be unique and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(LuckyDraw, PopupPullTest,
                         ::testing::Values(PriceCase{"BelowThePrice", 199, false}, PriceCase{"AtThePrice", 200, true},
                                           PriceCase{"AboveThePrice", 450, true}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(LuckyDrawTest, PullsPastTheSixthCostTheLastPriceAndAShortPurseStopsThem) {
    GameDriver g;
    mapForDraws(g, false, 0);
    // Must be set before the dialog opens: it keeps this first opening from granting a free draw,
    // so that the loop below pays for its pulls from the start.
    engine::KeyValueStore::getInstance().setIntegerForKey("initfree", 1);
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    // Outside pop-up mode an opening starts at pull 2, so its first paid pull already costs record
    // 2's price.
    EXPECT_EQ(draw->getPullNumber(), 2);
    EXPECT_EQ(DrawLuckyScene::priceOf(6), DrawLuckyScene::priceOf(9));
    SAdminister* profile = SAdminister::getInstance();
    for (int pull = 2; pull <= 8; ++pull) {
        ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
        EXPECT_EQ(draw->getPullNumber(), pull);
        // Record 6 is the last price used: pulls 7 and 8 are both charged as pull 6.
        const int price = field("xml/consumption_gold.xml", std::min(pull, 6), "consumption");
        const int type = field("xml/Luckydraw_type.xml", draw->getPrizeId(), "type");
        const int won = type == 0 ? field("xml/multiple_odds.xml", draw->getMultiplierId(), "order") : 0;
        const int before = profile->getTotalGold();
        ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
        EXPECT_EQ(profile->getTotalGold(), before - price + won) << "pull " << pull;
    }
    ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
    // One gold short of the price: the hint, and nothing spins or changes.
    profile->changeGold(DrawLuckyScene::priceOf(draw->getPullNumber()) - 1 - profile->getTotalGold());
    // The purse now holds the next price minus one, the largest amount that must still be refused.
    const int before = profile->getTotalGold();
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    EXPECT_FALSE(draw->isBusy());
    EXPECT_EQ(profile->getTotalGold(), before);
    EXPECT_NE(draw->getChildByTag(MenuMessage::kTag), nullptr);
    // The close button works once the presentation is over.
    g.driver().runSeconds(1);
    ASSERT_TRUE(tapIn(g, draw, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<DrawLuckyScene>(g.map()) == nullptr; }, 60));
}

TEST(LuckyDrawTest, TheCloseButtonWaitsWhileThePrizeIsOnItsWay) {
    GameDriver g;
    mapForDraws(g, false, 0);
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(tapIn(g, draw, "Button_choujiang"));
    // Tries the close button once a second for five seconds of the spin. The taps are delivered,
    // but the same dialog must still be on the map after each.
    for (int i = 0; i < 5; ++i) {
        g.driver().runSeconds(1);
        ASSERT_TRUE(tapIn(g, draw, "Button_guanbi"));
        ASSERT_EQ(childOf<DrawLuckyScene>(g.map()), draw) << "closed " << i + 1 << " s into the spin";
    }
    ASSERT_TRUE(g.runUntil([&] { return !draw->isBusy(); }, 900));
    ASSERT_TRUE(tapIn(g, draw, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<DrawLuckyScene>(g.map()) == nullptr; }, 60));
}

TEST(LuckyDrawTest, TheSmallestMultiplierLandsJustAfterAHundredfoldOne) {
    GameDriver g;
    mapForDraws(g, false, 0);
    DrawLuckyScene* draw = openDraw(g);
    ASSERT_NE(draw, nullptr);
    // Reserves again, without pulling or paying, until the smallest multiplier comes up. The limit
    // ends the loop if it never does, and the assertion after it reports that.
    for (int n = 0; n < 2000 && draw->getMultiplierId() != 1; ++n) draw->reservation_num();
    ASSERT_EQ(draw->getMultiplierId(), 1);
    std::vector<std::string> labels;
    for (engine::Node* entry : draw->getNumberReel()->getChildren()) {
        labels.push_back(dynamic_cast<engine::LabelAtlas*>(entry)->getString());
    }
    // Guards the two fixed indexes below. The reserved entry is the strip's last, at 65, so the
    // near miss is the one before it, at 64.
    ASSERT_EQ(labels.size(), 66u);
    EXPECT_EQ(labels[64], ";100");
    EXPECT_EQ(labels[65], ";1");
}

struct WinCase {
    const char* name;
    bool popup;
};

void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }

class WonLevelDrawTest : public ::testing::TestWithParam<WinCase> {};

// A first three-star result past level 10: a chance for the map's icon, or (pop-up mode) the
// draw itself over the win dialog.
TEST_P(WonLevelDrawTest, AFirstThreeStarWinGivesAChanceOrOpensTheDraw) {
    GameDriver g;
    g.launch();
    // Progress stands at 12 while an earlier level, 2, is the one played, with its stored record
    // given here as text.
    storeProgress(12, {{2, "2,0,1,0,5,0"}});
    ASSERT_TRUE(g.openLevel(2));
    SAdminister* profile = SAdminister::getInstance();
    // Set before the win, which is when the choice between a chance and the draw is made.
    profile->luckyDrawPopup = GetParam().popup;
    const int chances = profile->getLotteryCount();
    // The board is a copy: the new score counts only once it has been handed back with setBoard.
    BoardState board = g.game()->getBoard();
    board.score = 5000;
    g.game()->setBoard(board);
    g.game()->gameWin();
    WinScene* won = nullptr;
    // The dialog appears some frames after the win, under tag 7. The condition stores the pointer
    // as it tests it, so `won` is set once the wait succeeds.
    ASSERT_TRUE(
        g.runUntil([&] { return (won = dynamic_cast<WinScene*>(g.game()->getChildByTag(7))) != nullptr; }, 900));
    // The draw or the chance is checked only after the dialog has settled; checking earlier could
    // miss a draw that had yet to open.
    ASSERT_TRUE(g.runUntil([&] { return won->isSettled(); }, 900));
    // The draw is looked for on the win dialog, not on the map. Exactly one outcome is allowed: in
    // pop-up mode the draw opens and the count stays, otherwise the count grows by one and no draw
    // opens.
    EXPECT_EQ(childOf<DrawLuckyScene>(won) != nullptr, GetParam().popup);
    EXPECT_EQ(profile->getLotteryCount(), chances + (GetParam().popup ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(LuckyDraw, WonLevelDrawTest,
                         ::testing::Values(WinCase{"PopUp", true}, WinCase{"Chance", false}),
                         [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

}  // namespace
