// The shop and the bag played from the map: the packs read at the title's first load, the cap
// raise at half price at 30 and its pack limit, packs bought at, below and above their price with
// the buy button tapped twice, the hint messages, and the bag's list, descriptions and potions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/BagScene.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/ShopScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;
using engine::ui::Widget;

namespace {

// changeGold and changeEnargy take a difference, not a total, so the current value is subtracted:
// with 200 gold held and 500 wanted, 300 is added. Energy is set to 20, below every cap used here,
// which leaves room for a purchase or a potion to raise it.
void mapWith(GameDriver& g, int gold, int cap) {
    g.launch();
    storeProgress(5);
    ASSERT_TRUE(openMap(g));
    SAdminister* profile = SAdminister::getInstance();
    profile->changeGold(gold - profile->getTotalGold());
    profile->setEnargyMax(cap);
    profile->changeEnargy(20 - profile->getEnargy());
}

ShopScene* openShop(GameDriver& g, const char* from = "Button_shop") {
    tapIn(g, g.map(), from);
    g.driver().runSeconds(0.4);
    return childOf<ShopScene>(g.map());
}

// A widget that is not a TextAtlas gives "?", so the comparison in the test fails with a readable
// value instead of reading through a null pointer.
std::string atlasText(engine::Node* root, const std::string& name) {
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(widgetIn(root, name));
    return label ? label->getString() : "?";
}

// Opens the buy dialog of a shop panel from its pack button.
BuyPropScene* openPack(GameDriver& g, ShopScene* shop, int panel) {
    // The button is looked up inside its own panel because the panels share the same child names.
    Widget* item = widgetIn(shop, "Panel_daoju_" + std::to_string(panel));
    tapIn(g, item, "Button_daojuan");
    g.driver().runSeconds(0.6);
    return childOf<BuyPropScene>(shop);
}

TEST(ShopTest, ThePacksAreReadAtTheFirstLoadAndTheShopOpensFromBothItsButtons) {
    GameDriver g;
    mapWith(g, 500, 35);
    const std::vector<shopProp>& packs = ShopScene::getShopData();
    ASSERT_EQ(packs.size(), 10u);
    EXPECT_EQ(packs[0].propid, 12);
    ShopScene* shop = openShop(g);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop, MapScene::shopMenu);
    for (int i = 0; i < ShopScene::kShownItems; ++i) {
        Widget* panel = widgetIn(shop, "Panel_daoju_" + std::to_string(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(atlasText(panel, "AtlasLabel_num"), ":" + std::to_string(packs[i].num)) << i;
        // A non-zero original_gold marks a pack on sale. The sale badge and the two-price panel
        // then replace the plain price label, and the price to pay is read from a different label,
        // though it comes from the same gold field.
        const bool sale = packs[i].original_gold != 0;
        EXPECT_EQ(widgetIn(panel, "Image_zhe")->isVisible(), sale) << i;
        EXPECT_EQ(widgetIn(panel, "Panel_dazhe")->isVisible(), sale) << i;
        EXPECT_EQ(widgetIn(panel, "AtlasLabel_jiaqian")->isVisible(), !sale) << i;
        EXPECT_EQ(atlasText(panel, sale ? "AtlasLabel_xianjia" : "AtlasLabel_jiaqian"), std::to_string(packs[i].gold))
            << i;
    }
    EXPECT_EQ(atlasText(shop, "AtlasLabel_jinbi"), "500");
    ASSERT_TRUE(tapIn(g, shop, "Button_guanbi"));
    // Closing takes the shop off the map but does not end the object: the next opening is expected
    // to return the same pointer.
    ASSERT_TRUE(g.runUntil([&] { return childOf<ShopScene>(g.map()) == nullptr; }, 60));
    // The gold counter opens the same shop again.
    EXPECT_EQ(openShop(g, "Image_jinbi"), shop);
}

TEST(ShopTest, TheCapPackIsHalfPriceAtThirtyOnePackAtATimeAndFullPriceAfterward) {
    GameDriver g;
    mapWith(g, 30, 30);
    ShopScene* shop = openShop(g);
    ASSERT_NE(shop, nullptr);
    Widget* first = widgetIn(shop, "Panel_daoju_0");
    EXPECT_TRUE(widgetIn(first, "Image_zhe")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(widgetIn(first, "Label_zhe"))->getString(), "5");
    EXPECT_EQ(atlasText(first, "AtlasLabel_yuanjia"), "60");
    EXPECT_EQ(atlasText(first, "AtlasLabel_xianjia"), "30");
    BuyPropScene* buy = openPack(g, shop, 0);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getUnitPrice(), 30);
    // At the half price the pack is limited to one, so three taps on plus leave the quantity at 1.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapIn(g, buy, "Button_jia"));
    EXPECT_EQ(buy->getQuantity(), 1);
    ASSERT_TRUE(tapIn(g, buy, "Button_goumai"));
    // Only the first tap may sell. One sale takes 30 gold to 0, the cap from 30 to 35 and the
    // energy from 20 to 25; a second would show as a cap of 40.
    ASSERT_TRUE(tapIn(g, buy, "Button_goumai"));
    SAdminister* profile = SAdminister::getInstance();
    EXPECT_EQ(profile->getTotalGold(), 0);
    EXPECT_EQ(profile->getEnargyMax(), 35);
    EXPECT_EQ(profile->getEnargy(), 25);
    // At 35 the pack is back at its own price.
    EXPECT_FALSE(widgetIn(first, "Image_zhe")->isVisible());
    EXPECT_EQ(atlasText(first, "AtlasLabel_jiaqian"), "60");
    // The shared pack data is put back too, not only the labels: gold is 60 again and the zero
    // original_gold ends the sale.
    EXPECT_EQ(ShopScene::getShopData()[0].gold, 60);
    EXPECT_EQ(ShopScene::getShopData()[0].original_gold, 0);
}

// One starting cap, with the quantity at which plus must stop and the prop expected in the first
// panel. Each cap pack adds 5 and the cap ends at 60, so 45 leaves room for three packs and 55 for
// one. At 60 there is no room left, and prop 8 stands in that panel with a limit of 99.
struct LimitCase {
    const char* name;
    int cap;
    int most;
    int propid;
};

// GoogleTest finds this overload by the type of its argument and prints the case's name in place
// of its raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PackLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PackLimitTest, ThePlusButtonStopsWhereThePackRunsOut) {
    const LimitCase& c = GetParam();
    GameDriver g;
    mapWith(g, 0, c.cap);
    ShopScene* shop = openShop(g);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->itemFor(0)->propid, c.propid);
    BuyPropScene* buy = openPack(g, shop, 0);
    ASSERT_NE(buy, nullptr);
    // The dialog starts at one pack, so most - 1 taps reach the limit and the other three must
    // change nothing. The map was set up with no gold, which shows that the limit does not depend
    // on what the player can pay.
    for (int i = 0; i < c.most + 2; ++i) ASSERT_TRUE(tapIn(g, buy, "Button_jia"));
    EXPECT_EQ(buy->getQuantity(), c.most);
    EXPECT_EQ(atlasText(buy, "AtlasLabel_num"), ":" + std::to_string(c.most));
    // AtlasLabel_danjia shows the price of the whole quantity, not of one pack.
    EXPECT_EQ(atlasText(buy, "AtlasLabel_danjia"), std::to_string(c.most * buy->getUnitPrice()));
}

// The lambda turns each case's name into part of the test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Shop, PackLimitTest,
                         ::testing::Values(LimitCase{"CapFortyFive", 45, 3, 12}, LimitCase{"CapFiftyFive", 55, 1, 12},
                                           LimitCase{"CapSixtyTakesTheLargePotions", 60, 99, 8}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Gold just below, at and just above the price of 60, and whether the sale should go through.
struct PriceCase {
    const char* name;
    int gold;
    bool bought;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PackPriceTest : public ::testing::TestWithParam<PriceCase> {};

// Pack 2 is three undos for 60 gold; the buy button is tapped twice.
TEST_P(PackPriceTest, APackIsSoldOnceForItsPrice) {
    const PriceCase& c = GetParam();
    GameDriver g;
    mapWith(g, c.gold, 35);
    ShopScene* shop = openShop(g);
    ASSERT_NE(shop, nullptr);
    BuyPropScene* buy = openPack(g, shop, 2);
    ASSERT_NE(buy, nullptr);
    Prop* undo = SAdminister::getInstance()->getProp(2);
    // The stock is compared with what was held before, so the test does not depend on how many
    // undos a new profile starts with.
    const int before = undo->getNum();
    ASSERT_TRUE(tapIn(g, buy, "Button_goumai"));
    // With 61 gold the two taps must leave 1 gold and three more undos; with 59 neither tap may
    // change anything.
    ASSERT_TRUE(tapIn(g, buy, "Button_goumai"));
    EXPECT_EQ(undo->getNum(), before + (c.bought ? 3 : 0));
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), c.gold - (c.bought ? 60 : 0));
    // A sale closes the dialog by itself, so the hint is looked for only in the case that was
    // refused.
    if (c.bought) {
        ASSERT_TRUE(g.runUntil([&] { return childOf<BuyPropScene>(shop) == nullptr; }, 60));
        return;
    }
    // The not-enough-gold hint shows over the dialog, takes the touches, and goes.
    MenuMessage* hint = dynamic_cast<MenuMessage*>(buy->getChildByTag(MenuMessage::kTag));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(widgetIn(hint, "Image_jinbibuzu"), nullptr);
    // After a second the hint is gone, while the same buy dialog is still open beneath it.
    g.driver().runSeconds(1);
    EXPECT_EQ(buy->getChildByTag(MenuMessage::kTag), nullptr);
    EXPECT_EQ(childOf<BuyPropScene>(shop), buy);
}

INSTANTIATE_TEST_SUITE_P(Shop, PackPriceTest,
                         ::testing::Values(PriceCase{"BelowThePrice", 59, false}, PriceCase{"AtThePrice", 60, true},
                                           PriceCase{"AboveThePrice", 61, true}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

BagScene* openBag(GameDriver& g) {
    tapIn(g, g.map(), "Button_beibao");
    g.driver().runSeconds(0.4);
    return childOf<BagScene>(g.map());
}

TEST(BagTest, TheBagListsTheHeldPropsFourToARowAndDescribesThem) {
    GameDriver g;
    mapWith(g, 0, 30);
    SAdminister* profile = SAdminister::getInstance();
    const int held[] = {1, 2, 3, 6, 7};
    // Every prop is emptied first so that only the five chosen ones can be listed. Each then gets
    // its own id as its count, so an item showing another prop's number is caught.
    for (const auto& [id, prop] : profile->getProps()) prop->changeNum(-prop->getNum());
    for (int id : held) profile->getProp(id)->changeNum(id);
    BagScene* bag = openBag(g);
    ASSERT_NE(bag, nullptr);
    Widget* templ = widgetIn(bag, "Panel_daoju");
    EXPECT_FALSE(templ->isVisible());
    int k = 0;
    for (int id : held) {
        Widget* item = bag->getItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->getTag(), id);
        EXPECT_EQ(atlasText(item, "AtlasLabel_num"), std::to_string(id));
        // Items are placed from the hidden template, 118 apart, with k counting them in order. The
        // fourth (k = 3) sits 354 to the right in the first row; the fifth (k = 4) starts the
        // second row at 0 across and 118 down.
        const engine::Vec2 at = templ->getPosition() + engine::Vec2((k % 4) * 118.0f, -(k / 4) * 118.0f);
        EXPECT_EQ(item->getPosition(), at) << id;
        ++k;
    }
    // Props that are not held have no item at all, so the lookup gives null.
    EXPECT_EQ(bag->getItem(4), nullptr);
    EXPECT_EQ(bag->getItem(12), nullptr);
    // A prop's description, and the drink button only for potions.
    for (int id : {3, 6}) {
        ASSERT_TRUE(tapIn(g, bag->getItem(id), "daoju_" + std::to_string(id)));
        g.driver().runSeconds(0.2);
        Widget* bubble = bag->getBubble();
        EXPECT_TRUE(bubble->isVisible());
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(widgetIn(bubble, "Label_name"))->getString(),
                  profile->getProp(id)->getPropName());
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(widgetIn(bubble, "Label_info"))->getString(),
                  profile->getProp(id)->getInfo());
        // Of the two props tapped, 6 is a potion and 3 is not, so the same bubble has to show the
        // button for one and hide it for the other.
        EXPECT_EQ(widgetIn(bubble, "Button_shiyong")->isVisible(), id == 6);
    }
    // The bubble goes away by itself, without a tap.
    g.driver().runSeconds(2.5);
    EXPECT_FALSE(bag->getBubble()->isVisible());
    ASSERT_TRUE(tapIn(g, bag, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<BagScene>(g.map()) == nullptr; }, 60));
}

TEST(BagTest, APotionDrunkFromTheBagRefillsTheEnergyOnce) {
    GameDriver g;
    mapWith(g, 0, 30);
    SAdminister* profile = SAdminister::getInstance();
    Prop* potion = profile->getProp(7);
    // Exactly one potion is held, so drinking it must bring the count to 0.
    potion->changeNum(1 - potion->getNum());
    BagScene* bag = openBag(g);
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(tapIn(g, bag->getItem(7), "daoju_7"));
    g.driver().runSeconds(0.2);
    ASSERT_TRUE(tapIn(g, bag->getBubble(), "Button_shiyong"));
    // The energy goes from the 20 set by mapWith to the cap of 30.
    EXPECT_EQ(profile->getEnargy(), 30);
    EXPECT_EQ(potion->getNum(), 0);
    // The used-up item is hidden, not removed: getItem still returns it while the bag stays open.
    EXPECT_FALSE(bag->getItem(7)->isVisible());
    // The profile changes at once, but the map's energy label is given 0.6 s to catch up.
    g.driver().runSeconds(0.6);
    EXPECT_EQ(atlasText(g.map(), "AtlasLabel_tili"), "30:30");
    // At a full bar a potion stays in the bag.
    Prop* small = profile->getProp(6);
    // This potion is added while the bag is still open, so the bag is closed and opened again to
    // have it listed. The bag pointer is taken anew for the same reason.
    small->changeNum(1 - small->getNum());
    ASSERT_TRUE(tapIn(g, bag, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<BagScene>(g.map()) == nullptr; }, 60));
    bag = openBag(g);
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(tapIn(g, bag->getItem(6), "daoju_6"));
    g.driver().runSeconds(0.2);
    ASSERT_TRUE(tapIn(g, bag->getBubble(), "Button_shiyong"));
    // At 30 of 30 the drink is refused: the potion is not used up and the energy does not pass the
    // cap.
    EXPECT_EQ(small->getNum(), 1);
    EXPECT_EQ(profile->getEnargy(), 30);
}

}  // namespace
