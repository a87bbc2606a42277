// Every layout in assets/ loads cleanly and holds the widgets the game looks up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/content/ContentFiles.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using content_checks::assetFiles;
using content_checks::LogRecorder;
using content_checks::ParticleWidget;

namespace {

// Builds the layouts with the engine's reader and inspects the resulting widget trees. One sweep
// covers every layout file, checking the log and whether each widget's class fits the prefix of
// its name; a second test walks a table of names that must be found, and the others check
// properties of single screens. SetUp registers the particle type before any layout is read,
// because the sweep relies on the reader building that class for it. The name checks share find(),
// which searches inside a parent when a path names one.
struct LayoutContent : ::testing::Test {
    testing_support::TestDriver driver;
    LogRecorder log;

    void SetUp() override {
        // Only the shipped assets, so that nothing resolves to a test fixture.
        FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR});
        content_checks::registerParticleWidget();
    }
};

// Armature files share the .ExportJson ending with layouts, so those under animation/ are dropped.
// Any other .json or .ExportJson file in the assets counts as a layout and must load as one.
std::vector<std::string> layoutFiles() {
    std::vector<std::string> layouts;
    for (const std::string& name : assetFiles("", {".ExportJson", ".json"})) {
        if (name.rfind("animation/", 0) != 0) layouts.push_back(name);
    }
    return layouts;
}

// Adds the node itself and then its descendants, parents before children. Nodes that are not
// widgets are left out of the list but still searched, so widgets below them are found.
void collect(Node* node, std::vector<Widget*>& out) {
    if (auto* widget = dynamic_cast<Widget*>(node)) out.push_back(widget);
    for (Node* child : node->getChildren()) collect(child, out);
}

// With a start position of 0, rfind can only match at the very beginning, so "AtlasLabel_num" does
// not start with "Label_" even though it contains it.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The kind a widget's name promises to the code that looks it up.
std::string kindProblem(Widget* widget) {
    const std::string& name = widget->getName();
    // Turns a check into text: empty when the widget has the right class, otherwise the message to
    // show. The pointer from each dynamic_cast converts to the bool.
    auto expect = [&](bool ok, const char* kind) { return ok ? std::string() : name + " is not a " + kind; };
    // The first prefix that fits decides, and the remaining tests are not reached. A class derived
    // from the one asked for passes too.
    if (startsWith(name, "Button_")) return expect(dynamic_cast<Button*>(widget), "Button");
    if (startsWith(name, "CheckBox_")) return expect(dynamic_cast<CheckBox*>(widget), "CheckBox");
    if (startsWith(name, "AtlasLabel_")) return expect(dynamic_cast<TextAtlas*>(widget), "TextAtlas");
    if (startsWith(name, "Label_")) return expect(dynamic_cast<Text*>(widget), "Text");
    if (startsWith(name, "ProgressBar_")) return expect(dynamic_cast<LoadingBar*>(widget), "LoadingBar");
    if (startsWith(name, "ScrollView_")) return expect(dynamic_cast<ScrollView*>(widget), "ScrollView");
    if (startsWith(name, "Panel_")) return expect(dynamic_cast<Layout*>(widget), "Panel");
    // Two classes are accepted here, so code that looks up an Image_ name cannot take for granted
    // that it gets an ImageView.
    if (startsWith(name, "Image_"))
        return expect(dynamic_cast<ImageView*>(widget) || dynamic_cast<Layout*>(widget), "picture or panel");
    if (startsWith(name, "Widget_lizi")) {
        // The class is tested before the loaded flag, since only a ParticleWidget carries one. The
        // flag was set while the layout was read, by the handler from registerParticleWidget().
        auto* particles = dynamic_cast<ParticleWidget*>(widget);
        if (!particles) return name + " is not a particle widget";
        if (!particles->loaded) return name + " has no particle file that loads (\"" + particles->plist + "\")";
    }
    // A name with none of these prefixes promises no class, so there is nothing to report.
    return {};
}

// Reads each layout once and checks it in two steps: the log must stay empty while it loads, then
// each widget in the tree must pass kindProblem(). A failure is recorded and the sweep goes on, so
// one run lists the problems of all layouts.
TEST_F(LayoutContent, EveryLayoutLoadsWithoutAComplaint) {
    const std::vector<std::string> layouts = layoutFiles();
    ASSERT_FALSE(layouts.empty());
    for (const std::string& name : layouts) {
        // Lines from the layout before would otherwise count against this one.
        log.clear();
        Widget* root = LayoutReader::getInstance().widgetFromJsonFile(name);
        EXPECT_NE(root, nullptr) << name;
        EXPECT_TRUE(log.lines().empty()) << name << ":\n" << log.text();
        // There is no tree to walk without a root; the failure is already recorded above.
        if (!root) continue;
        std::vector<Widget*> widgets;
        collect(root, widgets);
        for (Widget* widget : widgets) {
            const std::string problem = kindProblem(widget);
            EXPECT_TRUE(problem.empty()) << name << ": " << problem;
        }
    }
}

// "Parent/Child" means a widget Child somewhere inside the first widget Parent; the code looks
// such names up inside their parent because the same name appears elsewhere in the file.
struct Expected {
    // The asset name of the layout, relative to assets/ as the reader takes it.
    const char* layout;
    // Plain names or "Parent/Child" pairs, with at most one slash, because find() splits only at
    // the first.
    std::vector<std::string> names;
};

// Longer chains are written as overlapping pairs: "Panel_19/Image_tiaojian" and then
// "Image_tiaojian/Image_tjicon". For some numbered rows only the ends are listed, such as
// Panel_daoju_0 and Panel_daoju_8, so the ones between are not checked here. A widget renamed in a
// layout has to be renamed here too.
const std::vector<Expected> kExpected = {
    {"ui.ExportJson",
     {"Panel_4",
      "Image_top",
      "Image_top/AtlasLabel_fenshu",
      "Image_top_wuxian",
      "Image_top_wuxian/AtlasLabel_tcnum",
      "Image_top_wuxian/AtlasLabel_zuigao",
      "Image_top_wuxian/AtlasLabel_hechengshu",
      "Button_zanting",
      "Image_top/Image_donghua",
      "Image_top_wuxian/Image_donghua",
      "Panel_kuang",
      "Panel_19",
      "Panel_19/Image_tiaojian",
      "Image_tiaojian/Image_tjicon",
      "Image_tiaojian/AtlasLabel_tcnum",
      "Panel_19/Image_fenshu",
      "Image_fenshu/AtlasLabel_tcnum",
      "Panel_bushu/AtlasLabel_xianzhi",
      "Panel_shijian/Panel_huang",
      "Panel_shijian/Panel_hong",
      "Panel_huang/AtlasLabel_xiaoshi",
      "Panel_huang/AtlasLabel_fenzhong",
      "Panel_hong/AtlasLabel_xiaoshi",
      "Panel_hong/AtlasLabel_fenzhong",
      "Label_guanka",
      "ProgressBar_jindu",
      "ProgressBar_jindu/Widget_lizi",
      "Image_anxing1",
      "Image_anxing2",
      "Image_anxing3",
      "Image_xing1",
      "Image_xing2",
      "Image_xing3",
      "ScrollView_prop",
      "daoju_1/AtlasLabel_num1",
      "daoju_1/Image_di",
      "daoju_2/AtlasLabel_num2",
      "daoju_2/Image_di",
      "daoju_3/AtlasLabel_num3",
      "daoju_3/Image_di",
      "daoju_4/AtlasLabel_num4",
      "daoju_4/Image_di",
      "daoju_5/AtlasLabel_num5",
      "daoju_5/Image_di",
      "daoju_10/AtlasLabel_num10",
      "daoju_10/Image_di",
      "daoju_11/AtlasLabel_num11",
      "daoju_11/Image_di"}},
    {"ui_zhujiemian.ExportJson",
     {"Panel_18", "Panel_18/Image_donghua", "ditu", "Image_kaishi", "Image_kaishi_0", "Button_fankui", "Image_jindu",
      "Image_jindu/ProgressBar_jindu", "ProgressBar_jindu/Widget_lizi", "Button_gengduoyouxi"}},
    {"ui_jieshuan2.ExportJson",
     {"Button_guanbi", "Button_chongxin", "Button_fenxiang", "AtlasLabel_dangqian", "Label_zuigao", "AtlasLabel_fenshu",
      "AtlasLabel_yinbi", "Panel_jinbi", "Panel_anniu", "Image_5/Image_donghua"}},
    {"ui_fuhuo.ExportJson",
     {"Panel_2", "Button_xiaci", "Button_shiyong", "AtlasLabel_15", "AtlasLabel_jinbi", "Panel_2/Image_donghua",
      "Panel_putong", "Panel_bushu", "Image_bushu", "Panel_bushuxiaohao", "Panel_shijian", "Image_shijian",
      "Panel_shijianxiaohao", "Panel_jinbixiaohao/AtlasLabel_fuhuo"}},
    {"ui_zaiting.ExportJson",
     {"Image_4_0", "CheckBox_yinyue", "Button_xin", "Button_guanbi", "Button_zhu", "Button_fanhui", "Button_fanhui_1"}},
    {"ui_tili.ExportJson",
     {"Image_4", "Button_guanbi", "AtlasLabel_jinbi", "AtlasLabel_dangqiantili", "AtlasLabel_maxtili",
      "ProgressBar_tili", "Button_tili0/Label_tili0", "Button_tili1/Label_tili1", "Button_tili2/Label_tili2",
      "Image_goumai0/AtlasLabel_num0", "Image_goumai1/AtlasLabel_num1", "Image_goumai2/AtlasLabel_num2",
      "Label_shuoming", "Image_jiatili", "Image_tilibuzu", "Panel_weixin", "Image_shandian", "Button_goumai/Panel_man",
      "Button_goumai/Panel_buman", "Panel_buman/AtlasLabel_bumanjinbi", "Button_goumai/Panel_goumai",
      "Button_goumai/Image_zhe"}},
    {"ui_tilisx.ExportJson",
     {"Image_4", "Button_guanbi", "AtlasLabel_jinbi", "AtlasLabel_dangqiantili", "AtlasLabel_maxtili",
      "ProgressBar_tili", "Button_tili0/Label_tili0", "Button_tili1/Label_tili1", "Button_tili2/Label_tili2",
      "Image_goumai0/AtlasLabel_num0", "Image_goumai1/AtlasLabel_num1", "Image_goumai2/AtlasLabel_num2", "Image_tili",
      "Image_4/Image_donghua", "Button_goumai/AtlasLabel_shanxianjinbi", "Button_goumai/Image_zhe",
      "Button_shangxianyima"}},
    {"ui_shezhi.ExportJson",
     {"Panel_ui/Image_4_0", "CheckBox_yinyue", "Button_bangzhu", "Button_guanyu", "Button_guanbi", "Button_fanhui",
      "Button_fankuiyijian", "Button_tuichu", "Panel_shezhi", "Panel_guanyu"}},
    {"ui_bangzhu.ExportJson", {"Image_4/Image_donghua", "Image_jixu", "Button_bzguanbi"}},
    {"ui_choujiang.ExportJson",
     {"Panel_suofang", "Image_4_0/yaogan", "Button_choujiang", "Button_guanbi", "AtlasLabel_jinbi", "AtlasLabel_yinbi",
      "Image_beibao", "Panel_mianfei", "Panel_jinbi/AtlasLabel_one", "Panel_yinbi/AtlasLabel_one", "Panel_Prize_type",
      "Panel_Prize_num", "Panel_deng1/Image_flash_1_0", "Panel_deng1/Image_flash_1_16",
      "Panel_deng2/Image_flash_1_0", "Panel_deng2/Image_flash_1_16", "Panel_deng3/Image_flash_1_0",
      "Panel_deng3/Image_flash_1_16"}},
    {"ui_qiandao.ExportJson",
     {"Image_4", "Button_lingqu", "Button_guanbi", "Image_qiandao1/Image_wupin", "Image_qiandao1/AtlasLabel_num",
      "Image_qiandao1/Image_queren", "Image_qiandao7/Image_wupin", "Image_qiandao7/AtlasLabel_num",
      "Image_qiandao7/Image_queren"}},
    {"ui_xindaoju.ExportJson",
     {"Image_4", "Button_lingqu", "Image_scdaoju", "Label_name", "Label_info", "AtlasLabel_geshu"}},
    {"ui_shangdian.ExportJson",
     {"Panel_107", "AtlasLabel_jinbi", "ScrollView_prop/Panel_daoju_0", "ScrollView_prop/Panel_daoju_8",
      "Button_daojuan/Image_daoju", "Panel_daoju_0/AtlasLabel_num", "Panel_daoju_0/Image_zhe", "Image_zhe/Label_zhe",
      "Panel_daoju_0/AtlasLabel_jiaqian", "Panel_dazhe/AtlasLabel_yuanjia", "Panel_dazhe/AtlasLabel_xianjia",
      "Panel_daoju_8/Button_daojudi", "Panel_daoju_8/Button_daojuan", "Button_guanbi"}},
    {"ui_beibao.ExportJson",
     {"Image_4_0/Panel_daoju", "Panel_daoju/Image_daoju", "Panel_daoju/AtlasLabel_num", "Image_shuoming/Label_name",
      "Image_shuoming/Label_info", "Image_shuoming/Button_shiyong", "Button_guanbi"}},
    {"ui_chaozhijiangli.ExportJson",
     {"Image_2/donghua", "Image_daoju", "AtlasLabel_yuanjia", "AtlasLabel_dazhejinbi", "AtlasLabel_jinbi",
      "Button_linqubingjixu", "Button_guanbi"}},
    {"ui_goumaidaoju.ExportJson",
     {"Image_4", "Panel_daoju", "Panel_daoju/Image_scdaoju", "Panel_daoju/AtlasLabel_geshu", "Image_daoju", "Image_zhe",
      "Image_zhe/Label_zhe", "Label_name", "Label_info", "Button_jian", "Button_jia", "Button_goumai", "Button_guanbi",
      "AtlasLabel_jinbi", "AtlasLabel_danjia", "AtlasLabel_num"}},
    {"ui_daojuicon.ExportJson",
     {"Image_daojutishi/Label_info", "Image_daojushuoming/Label_info", "Image_jinbibuzu", "Image_goumaichenggong"}},
};

// For "Image_zhe/Label_zhe" the slash is at 9, so it seeks "Image_zhe" from the root and then
// "Label_zhe" inside what it found. A missing parent gives null just like a missing child, so the
// caller reports both the same way. A second slash would stay in the child's name and be sought
// literally.
Widget* find(Widget* root, const std::string& path) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return Helper::seekWidgetByName(root, path);
    Widget* parent = Helper::seekWidgetByName(root, path.substr(0, slash));
    return parent ? Helper::seekWidgetByName(parent, path.substr(slash + 1)) : nullptr;
}

// A layout that does not load ends the test, as no name could be sought in it, while a missing
// name is only recorded so that the rest are still tried.
TEST_F(LayoutContent, LayoutsHoldTheWidgetsTheGameLooksUp) {
    for (const Expected& expected : kExpected) {
        Widget* root = LayoutReader::getInstance().widgetFromJsonFile(expected.layout);
        ASSERT_NE(root, nullptr) << expected.layout;
        for (const std::string& name : expected.names) {
            EXPECT_NE(find(root, name), nullptr) << expected.layout << " has no " << name;
        }
    }
}

// Checks three separate things on the game screen: the board panel draws nothing and is large
// enough, the prop bar starts hidden, and each prop widget has the class the code works with.
TEST_F(LayoutContent, GameScreenKeepsTheBoardClearAndThePropBarOff) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui.ExportJson");
    ASSERT_NE(root, nullptr);
    // The board's backdrop is drawn under the panel, so the panel itself must show nothing.
    auto* board = dynamic_cast<Layout*>(Helper::seekWidgetByName(root, "Panel_kuang"));
    // The cast also gives null for a widget of another class, so this covers both a missing panel
    // and one that is not a Layout.
    ASSERT_NE(board, nullptr);
    // Both the colour and the picture must be absent; either one alone would cover what is drawn
    // beneath.
    EXPECT_EQ(board->getBackGroundColorType(), Layout::BackGroundColorType::NONE);
    EXPECT_TRUE(board->getBackGroundImageFile().empty());
    // The comparison is strict: the panel must be wider than 520 and, below, taller than 656, so
    // exactly those sizes fail.
    EXPECT_GT(board->getContentSize().width, 130 * 4);
    EXPECT_GT(board->getContentSize().height, 164 * 4);
    // The prop bar is switched on by the code.
    EXPECT_FALSE(Helper::seekWidgetByName(root, "ScrollView_prop")->isVisible());
    // Every prop of a level's bar is a check box, except the three that act at once.
    for (int id : {1, 3, 4, 5}) {
        // A missing widget and one of the wrong class both end as null here, so either fails with
        // the id shown.
        EXPECT_NE(dynamic_cast<CheckBox*>(Helper::seekWidgetByName(root, "daoju_" + std::to_string(id))), nullptr)
            << id;
    }
    // Together with the four above these are the seven daoju_ ids that the table expects in this
    // layout. Moving an id from one list to the other means its widget changes class.
    for (int id : {2, 10, 11}) {
        EXPECT_NE(dynamic_cast<Button*>(Helper::seekWidgetByName(root, "daoju_" + std::to_string(id))), nullptr) << id;
    }
}

// Each template must hang directly under the root, be anchored at its centre and contain the parts
// listed for it.
TEST_F(LayoutContent, TemplatesAreDirectChildrenCentredOnTheirPlace) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui_daojuicon.ExportJson");
    ASSERT_NE(root, nullptr);
    // An empty list means only the place and the anchor are checked. This list also covers
    // templates that kExpected does not name for the same file, such as Image_tishi and
    // Image_yindao.
    const std::vector<std::pair<const char*, std::vector<const char*>>> templates = {
        {"Image_daojutishi", {"Label_info"}},
        {"Image_daojushuoming", {"Label_info"}},
        {"Image_jinbibuzu", {}},
        {"Image_goumaichenggong", {}},
        {"Image_yinbibuzu", {}},
        {"Image_chuanguanshibai", {}},
        {"Image_biaotitishi", {"Label_info"}},
        {"Image_tishi", {"Label_info", "Image_renyijixu"}},
        {"Image_yindao", {"Label_info", "Image_donghua", "Image_renyijixu"}},
    };
    for (const auto& [name, children] : templates) {
        // getChildByName() looks only at the root's own children, unlike seekWidgetByName(), which
        // goes down the tree. A template moved into a panel would pass the lookup table and fail
        // here.
        auto* widget = dynamic_cast<Widget*>(root->getChildByName(name));
        ASSERT_NE(widget, nullptr) << name << " is not a direct child of the root";
        // With the anchor in the middle, a position set on the template names its centre and not
        // its lower left corner.
        EXPECT_EQ(widget->getAnchorPoint(), Vec2(0.5f, 0.5f)) << name;
        // The parts may sit at any depth inside the template, so this search does go down the
        // tree.
        for (const char* child : children)
            EXPECT_NE(Helper::seekWidgetByName(widget, child), nullptr) << name << "/" << child;
    }
}

TEST_F(LayoutContent, TheTitleLetsTheCoverShowThrough) {
    // The cover picture and the grass are put under the title layout by the code.
    auto* root = dynamic_cast<Layout*>(LayoutReader::getInstance().widgetFromJsonFile("ui_zhujiemian.ExportJson"));
    // Fails both when the layout does not load and when its root is a widget of another class,
    // since the background is a property of Layout.
    ASSERT_NE(root, nullptr);
    // The root covers what lies under it, so a colour or a picture of its own would hide the
    // cover.
    EXPECT_EQ(root->getBackGroundColorType(), Layout::BackGroundColorType::NONE);
    EXPECT_TRUE(root->getBackGroundImageFile().empty());
}

// Scaling works about the anchor point. At (0.5, 0.5) the box spreads evenly to all sides; at (0,
// 0) its lower left corner would stay put and the box would drift up and to the right as it grows.
TEST_F(LayoutContent, TheReviveBoxGrowsAroundItsCentre) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui_fuhuo.ExportJson");
    ASSERT_NE(root, nullptr);
    Widget* box = Helper::seekWidgetByName(root, "Panel_2");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

}  // namespace
