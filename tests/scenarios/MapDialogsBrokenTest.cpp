// The map's dialogs whose layout cannot be read: the game names the file, takes nothing from the
// player, and the map goes on answering (the discount offer hands over to the start dialog).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "game/data/SAdminister.h"
#include "game/screens/BagScene.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/EnargyMaxScene.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/OverflowScene.h"
#include "game/screens/SetScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SignScene.h"
#include "game/screens/StartLevelScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

namespace fs = std::filesystem;

// Runs one test per layout: a copy of the assets has one layout file cut to half its size, the
// game is driven to the map, and the control leading to that layout's dialog is tapped. Opening
// selects the route, and BrokenCase pairs it with the file to damage. Afterwards none of the
// listed dialogs may be on the map, touches must be accepted, gold and lottery counts must be
// unchanged, and a captured log line must contain the file's name.
enum class Opening { EnergyCounter, EnergyCounterAtTop, Settings, LuckyDraw, Entry, Shop, Bag, Level4 };

// The name becomes part of the test's name, so GoogleTest needs it unique and alphanumeric. The
// layout is relative to the asset root and serves twice: as the path to cut and as the text
// searched for in the log.
struct BrokenCase {
    const char* name;
    const char* layout;
    Opening opening;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Looks at direct children only. StartLevelScene is not in the list because the Level4 case
// expects it on the map.
bool anyMapDialog(MapScene* map) {
    for (engine::Node* child : map->getChildren()) {
        if (dynamic_cast<EnargyDialog*>(child) || dynamic_cast<SetScene*>(child) ||
            dynamic_cast<DrawLuckyScene*>(child) || dynamic_cast<SignScene*>(child) ||
            dynamic_cast<ShopScene*>(child) || dynamic_cast<BagScene*>(child) || dynamic_cast<OverflowScene*>(child)) {
            return true;
        }
    }
    return false;
}

class MapDialogsBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(MapDialogsBrokenTest, ALayoutCutOffHalfwayIsNamedAndTheMapGoesOn) {
    const BrokenCase& c = GetParam();
    std::vector<std::string> logLines;
    // Set before launch, so lines logged while the map is still opening are kept too; the Entry
    // case depends on no later tap.
    engine::setLogSink([&](const std::string& line) { logLines.push_back(line); });
    GameDriver g;
    const fs::path root = fs::path(g.driver().dataDir()) / "content";
    // Without an overwrite option the copy fails on files already present, so the target directory
    // must start out without them.
    fs::copy(testing_support::TestDriver::sourceAssetRoot(), root, fs::copy_options::recursive);
    // Rounded down: 1001 bytes leave 500. The file can still be found and opened, so the failure
    // comes from its content, not from a missing path.
    fs::resize_file(root / c.layout, fs::file_size(root / c.layout) / 2);
    g.driver().setAssetRoot(root.string());
    g.offerDailyGift = c.opening == Opening::Entry;
    g.launch();
    storeProgress(16, {{4, "4,0,3,0,5,0"}});
    ASSERT_TRUE(openMap(g, false));
    SAdminister* profile = SAdminister::getInstance();
    profile->luckyDrawPopup = false;
    profile->changeLottery(1);
    // Both energy cases tap the same counter and this maximum tells them apart: 60 goes with
    // ui_tili, 30 with ui_tilisx.
    profile->setEnargyMax(c.opening == Opening::EnergyCounterAtTop ? 60 : 30);
    profile->changeGold(1000);
    g.map()->updateLottery();
    g.driver().runSeconds(1);
    // Read after the setup above, so the 1000 gold it adds does not count as a change made by the
    // dialog.
    const int gold = profile->getTotalGold();
    const int chances = profile->getLotteryCount();
    switch (c.opening) {
        case Opening::EnergyCounter:
        case Opening::EnergyCounterAtTop:
            ASSERT_TRUE(tapIn(g, g.map(), "Image_tili"));
            break;
        case Opening::Settings:
            ASSERT_TRUE(tapIn(g, g.map(), "Button_shezhi"));
            break;
        case Opening::LuckyDraw:
            ASSERT_TRUE(tapIn(g, g.map(), "Image_choujiang"));
            break;
        case Opening::Entry:
            break;
        case Opening::Shop:
            ASSERT_TRUE(tapIn(g, g.map(), "Button_shop"));
            break;
        case Opening::Bag:
            ASSERT_TRUE(tapIn(g, g.map(), "Button_beibao"));
            break;
        case Opening::Level4:
            g.map()->getScrollView()->jumpToBottom();
            g.driver().runFrames(2);
            ASSERT_TRUE(tapIn(g, g.map(), "Panel_guan_4"));
            break;
    }
    g.driver().runSeconds(1);
    EXPECT_FALSE(anyMapDialog(g.map()));
    // Comparing two booleans checks both directions: Level4 must end with the start dialog, and
    // the other openings must not.
    EXPECT_EQ(childOf<StartLevelScene>(g.map()) != nullptr, c.opening == Opening::Level4);
    EXPECT_FALSE(g.map()->getChildByTag(1000)) << "the map takes no touch";
    EXPECT_EQ(profile->getTotalGold(), gold);
    EXPECT_EQ(profile->getLotteryCount(), chances);
    bool named = false;
    // A substring match still separates the two energy layouts, since "ui_tili.ExportJson" does
    // not occur inside "ui_tilisx.ExportJson".
    for (const std::string& line : logLines) named = named || line.find(c.layout) != std::string::npos;
    EXPECT_TRUE(named) << "no log line names " << c.layout;
    engine::setLogSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MapDialogsBrokenTest,
                         ::testing::Values(BrokenCase{"EnergyCap", "ui_tilisx.ExportJson", Opening::EnergyCounter},
                                           BrokenCase{"EnergyShop", "ui_tili.ExportJson", Opening::EnergyCounterAtTop},
                                           BrokenCase{"Settings", "ui_shezhi.ExportJson", Opening::Settings},
                                           BrokenCase{"LuckyDraw", "ui_choujiang.ExportJson", Opening::LuckyDraw},
                                           BrokenCase{"SignIn", "ui_qiandao.ExportJson", Opening::Entry},
                                           BrokenCase{"Shop", "ui_shangdian.ExportJson", Opening::Shop},
                                           BrokenCase{"Bag", "ui_beibao.ExportJson", Opening::Bag},
                                           BrokenCase{"DiscountOffer", "ui_chaozhijiangli.ExportJson",
                                                      Opening::Level4}),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
