// A game killed right after the first thing a purchase or a gift writes: started again, it has
// either the price and what it bought, or neither, never one without the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/EnargyMaxScene.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/OverflowScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SignScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

// Which dialog is used, and the two stored values that go together in it.
struct KillCase {
    const char* name;
    // Both are keys in the store. What is paid need not be gold: it can be a potion, or the record
    // that a daily gift was taken.
    const char* paid;
    const char* got;
    // Sets the purse, opens the dialog; returns the node whose button is then tapped.
    std::function<engine::Node*(GameDriver&)> open;
    const char* button;
};

// googletest finds this by its name and prints the case's name in messages in place of the raw
// bytes of the struct.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

// A key that was not written counts as 0, so a first purchase shows as a change from 0.
int stored(const char* key) { return GameTools::getIntForKey(key, 0); }

class PurchaseKillTest : public ::testing::TestWithParam<KillCase> {};

// A forked child plays the purchase and ends itself at the first write. The parent then opens the
// store the child left behind and compares it with the values noted before the tap. Killing the
// game in the test's own process would end the whole test run.
TEST_P(PurchaseKillTest, AKillAfterTheFirstWriteKeepsBothValuesOrNeither) {
    const KillCase& c = GetParam();
    GameDriver g;
    // Worked out before the fork, so parent and child mean the same file. It is how the child
    // hands over its numbers, since memory is not shared between them afterwards.
    const std::string before = g.driver().dataDir() + "/before.txt";
    const pid_t child = fork();
    if (child == 0) {
        // The gift case is recognised by its name, so renaming it in the list below has to be done
        // here as well. The flag is set before the launch.
        g.offerDailyGift = std::string(c.name) == "DailyGift";
        g.launch();
        storeProgress(16, {{4, "4,0,3,0,5,0"}});
        // Each step that can fail has its own exit code from 2 to 5, which tells where the child
        // stopped. 0 is kept for the write hook.
        if (!openMap(g, !g.offerDailyGift)) _exit(2);
        engine::Node* dialog = c.open(g);
        if (!dialog) _exit(3);
        g.driver().runSeconds(0.8);
        // The stream is a temporary, closed at the end of this statement. The numbers are
        // therefore in the file before _exit, which runs no destructors and flushes no streams.
        std::ofstream(before) << stored(c.paid) << " " << stored(c.got) << "\n";
        // Killed as the first value reaches the file.
        engine::KeyValueStore::getInstance().setWriteHook([] { _exit(0); });
        if (!tapIn(g, dialog, c.button)) _exit(4);
        // Reached when the tap was made but nothing was written during it, so the hook did not
        // fire.
        _exit(5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Separates a child that crashed or was ended by a signal from one that left through an exit
    // code.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the purchase wrote nothing";
    int paidBefore = 0, gotBefore = 0;
    std::ifstream(before) >> paidBefore >> gotBefore;
    // The parent has not launched the game, so what it reads here is what reached the file and not
    // something still held in memory.
    engine::KeyValueStore::getInstance().openFile(g.driver().dataDir() + "/store.db");
    const bool paidChanged = stored(c.paid) != paidBefore;
    const bool gotChanged = stored(c.got) != gotBefore;
    // Two changes or none pass. Gold gone from 500 with the prop still at 0 fails, and so does a
    // new prop with the gold still at 500.
    EXPECT_EQ(paidChanged, gotChanged) << c.paid << " " << paidBefore << " -> " << stored(c.paid) << ", " << c.got
                                       << " " << gotBefore << " -> " << stored(c.got);
}

// Sets exact amounts by passing differences, whatever the profile held before, and returns the
// profile so that a case can go on from it.
SAdminister* purse(int gold, int energy, int cap) {
    SAdminister* profile = SAdminister::getInstance();
    profile->changeGold(gold - profile->getTotalGold());
    profile->setEnargyMax(cap);
    profile->changeEnargy(energy - profile->getEnargy());
    return profile;
}

INSTANTIATE_TEST_SUITE_P(Purchases, PurchaseKillTest,
                         ::testing::Values(KillCase{"ShopPack", "gold", "dj2",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        purse(500, 20, 35);
                                                        tapIn(g, g.map(), "Button_shop");
                                                        g.driver().runSeconds(0.4);
                                                        ShopScene* shop = childOf<ShopScene>(g.map());
                                                        if (!shop) return nullptr;
                                                        tapIn(g, widgetIn(shop, "Panel_daoju_2"), "Button_daojuan");
                                                        g.driver().runSeconds(0.6);
                                                        // This dialog is opened by the shop, so it is a
                                                        // child of the shop and not of the map.
                                                        return childOf<BuyPropScene>(shop);
                                                    },
                                                    "Button_goumai"},
                                           KillCase{"Potion", "gold", "dj6",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        purse(500, 20, 30);
                                                        tapIn(g, g.map(), "Image_tili");
                                                        return childOf<EnargyMaxScene>(g.map());
                                                    },
                                                    "Image_goumai0"},
                                           KillCase{"DrunkPotion", "dj6", "enargy",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        // The two potions are there to be paid with: this
                                                        // case expects dj6 to fall and the energy to rise.
                                                        // With 20 of 30 there is room for it to rise.
                                                        purse(500, 20, 30)->getProp(6)->changeNum(2);
                                                        tapIn(g, g.map(), "Image_tili");
                                                        return childOf<EnargyMaxScene>(g.map());
                                                    },
                                                    "Button_tili0"},
                                           KillCase{"FillUp", "gold", "enargy",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        // The same tap on Image_tili opens a different
                                                        // dialog with this purse: EnargyShopScene at a cap
                                                        // of 60, EnargyMaxScene at the cap of 30 used by the
                                                        // cases around it.
                                                        purse(500, 50, 60);
                                                        tapIn(g, g.map(), "Image_tili");
                                                        return childOf<EnargyShopScene>(g.map());
                                                    },
                                                    "Button_goumai"},
                                           KillCase{"CapRaise", "gold", "enargy_max",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        purse(500, 20, 30);
                                                        tapIn(g, g.map(), "Image_tili");
                                                        return childOf<EnargyMaxScene>(g.map());
                                                    },
                                                    "Button_goumai"},
                                           KillCase{"DiscountOffer", "gold", "dj1",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        purse(500, 20, 30);
                                                        // Brings the panel of level 4 onto the screen before
                                                        // it is tapped; the two frames let the scrolling
                                                        // take effect.
                                                        g.map()->getScrollView()->jumpToBottom();
                                                        g.driver().runFrames(2);
                                                        tapIn(g, g.map(), "Panel_guan_4");
                                                        return childOf<OverflowScene>(g.map());
                                                    },
                                                    "Button_linqubingjixu"},
                                           KillCase{"DailyGift", "sign", "dj1",
                                                    [](GameDriver& g) -> engine::Node* {
                                                        // Nothing is tapped to open this dialog. It comes up
                                                        // by itself on the map, since the test turned the
                                                        // daily gift on for this case.
                                                        g.driver().runSeconds(0.5);
                                                        return childOf<SignScene>(g.map());
                                                    },
                                                    "Button_lingqu"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
