// Layout files: widget trees, lookups by name and tag, broken files, custom widget types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using testing_support::TestDriver;

namespace {

// Loads layouts through the shared LayoutReader and checks the widget tree or, for bad input, the
// null result together with the logged reason. The fixture sends the engine's log into logged,
// which tests either search with loggedLineWith() or expect to be empty. Where one test does
// several loads, it clears logged first, so that a message belongs to the load just made. Good
// trees are examined through Helper lookups and dynamic_cast, and a custom type shows when its
// handler runs and which folder it sees.
struct LayoutReaderTest : ::testing::Test {
    TestDriver driver;
    std::vector<std::string> logged;

    void SetUp() override {
        // The sink writes through this, so lines land in the fixture of the running test. Google
        // Test builds a new fixture for each test, which is why logged starts out empty without a
        // clear().
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }

    // Both texts must occur in the same line, in either order; two lines with one text each do not
    // count. This ties a problem to the file it was found in. std::string::find reports an empty
    // text at position 0, so an empty argument puts no condition on the line.
    bool loggedLineWith(const std::string& a, const std::string& b) const {
        for (const std::string& line : logged) {
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(LayoutReaderTest, NestedWidgetsAreFoundByNameWithinTheRightPanel) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui/nested.ExportJson");
    ASSERT_NE(root, nullptr);
    // logged.front() is evaluated only when the check fails, because the macro puts the streamed
    // message in its failure branch. On success front() is therefore not called on an empty
    // vector.
    EXPECT_TRUE(logged.empty()) << logged.front();

    // The name appears twice; the first in drawing order wins, a scoped lookup finds the other.
    auto* first = dynamic_cast<TextAtlas*>(Helper::seekWidgetByName(root, "AtlasLabel_one"));
    // dynamic_cast gives null both for a missing name and for a widget of another class, so this
    // one check covers both before the pointer is used.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(), "12");
    // The inner lookup picks the panel and the outer one searches below it, so the "12" label
    // found from the root is out of reach here.
    auto* second = dynamic_cast<TextAtlas*>(
        Helper::seekWidgetByName(Helper::seekWidgetByName(root, "Panel_yinbi"), "AtlasLabel_one"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getString(), "345");
    EXPECT_EQ(second->getParent()->getName(), "Image_bg");
    // Tag and name lead to the same object, which shows that the tag was read for the nested label
    // and that the search by tag goes deeper than the root's children.
    EXPECT_EQ(Helper::seekWidgetByTag(root, 12), second);
    EXPECT_EQ(Helper::seekWidgetByName(root, "Panel_root"), root);
    // A failed lookup by name or by tag gives null, not the root or a nearby match.
    EXPECT_EQ(Helper::seekWidgetByName(root, "Image_missing"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 99), nullptr);
    // Lookup by name on a node looks at direct children only.
    EXPECT_EQ(root->getChildByName("AtlasLabel_one"), nullptr);
}

TEST_F(LayoutReaderTest, CommonPropertiesComeFromTheFile) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui/nested.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(640, 1066));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));  // panels are placed by their corner
    EXPECT_FALSE(Helper::seekWidgetByName(root, "Panel_yinbi")->isVisible());
    EXPECT_EQ(Helper::seekWidgetByName(root, "Panel_jinbi")->getTag(), 7);

    auto* button = dynamic_cast<Button*>(Helper::seekWidgetByName(root, "Button_guanbi"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 3);
    EXPECT_EQ(button->getPosition(), Vec2(320, 200));
    // The two scales differ on purpose: with equal values, a reader that mixed up x and y would
    // still pass.
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 2);
    EXPECT_FLOAT_EQ(button->getRotation(), 10);
    EXPECT_EQ(button->getOpacity(), 200);
    EXPECT_EQ(button->getColor(), Color3B(255, 200, 100));
    EXPECT_EQ(button->getLocalZOrder(), 5);
    EXPECT_EQ(button->getNormalFile(), "ui/pictures/button_normal.png");
    EXPECT_EQ(button->getPressedFile(), "ui/pictures/button_pressed.png");
    EXPECT_TRUE(button->isTouchEnabled());
}

// One file that must be refused. The path in file is used twice, to load the layout and to find
// its lines in the log.
struct BrokenFile {
    const char* file;
    // Each problem is named with the file and the JSON path (or line) where it is.
    std::vector<std::string> expected;
};

TEST_F(LayoutReaderTest, BrokenFilesAreReportedAndGiveNoWidget) {
    // The wrong_types entry expects three places from one load, so the reader has to go on after
    // the first bad value and report the later ones too. Array positions in the paths count from
    // 0: children[1] is the second child.
    const std::vector<BrokenFile> cases = {
        {"ui/broken/truncated.ExportJson", {"line 6"}},
        {"ui/broken/unknown_type.json", {"$.root.children[1].type", "Slider"}},
        {"ui/broken/missing_picture.ExportJson", {"$.root.children[1].image", "no_such_picture.png"}},
        {"ui/broken/wrong_types.ExportJson",
         {"$.root.children[1].position", "$.root.children[2].percent", "$.root.children[3].opacity"}},
        {"ui/broken/not_a_layout.json", {"$", "root"}},
        {"ui/broken/no_such_file.ExportJson", {"not found"}},
    };
    for (const BrokenFile& c : cases) {
        logged.clear();
        EXPECT_EQ(LayoutReader::getInstance().widgetFromJsonFile(c.file), nullptr) << c.file;
        for (const std::string& what : c.expected) {
            // Each expected text is searched for on its own, so several problems may be spread
            // over several lines as long as each line also names the file.
            EXPECT_TRUE(loggedLineWith(c.file, what)) << c.file << " should report " << what;
        }
        // Running a frame inside the loop destroys the leftovers of one file before the next is
        // read, so trouble in tearing down a partial tree shows up at the file that caused it.
        driver.runFrames(1);  // the pool drains the half-built widgets
    }
}

TEST_F(LayoutReaderTest, HostileTextNeverCrashesTheReader) {
    // The texts go wrong at different stages: some are no complete JSON, some have a value of the
    // wrong kind, and some have a value that cannot be used. 1e400 is beyond the largest double
    // (about 1.8e308), 1e12 does not fit a 32-bit tag, and a glyph width of 0 would be a divisor
    // of zero when counting the columns of a strip. The long run of brackets tests the parser's
    // own depth.
    const std::vector<std::string> texts = {
        "",
        "{",
        "null",
        "{\"root\": 5}",
        "{\"root\": {\"type\": 5}}",
        "{\"root\": {\"name\": \"no type\"}}",
        "{\"root\": {\"type\": \"Panel\", \"children\": {\"type\": \"Panel\"}}}",
        "{\"root\": {\"type\": \"Panel\", \"size\": [1e400, 2]}}",
        "{\"root\": {\"type\": \"Panel\", \"tag\": 1e12}}",
        "{\"root\": {\"type\": \"TextAtlas\", \"charMap\": \"ui/pictures/digits.png\", \"itemSize\": [0, 14], "
        "\"startChar\": \"\"}}",
        "{\"root\": {\"type\": \"ImageView\", \"image\": \"../../etc/passwd\"}}",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& text : texts) {
        logged.clear();
        // The second argument is the name under which problems are logged, as no file is involved.
        // The message shows at most 80 characters, since one of the texts is 200000 long.
        EXPECT_EQ(LayoutReader::getInstance().widgetFromJsonText(text, "hostile.json"), nullptr) << text.substr(0, 80);
        EXPECT_TRUE(loggedLineWith("hostile.json", "")) << text.substr(0, 80);
    }

    // Widgets nested past the limit are refused as well.
    std::string deep = "{\"root\": ";
    // Each pass opens a panel and its children array, and the second loop closes them with the
    // same count. With the innermost panel this makes 71 nested widgets in well-formed JSON, so
    // nothing but the depth is left to refuse. Change both counts together.
    for (int i = 0; i < 70; ++i) deep += "{\"type\": \"Panel\", \"children\": [";
    deep += "{\"type\": \"Panel\"}";
    for (int i = 0; i < 70; ++i) deep += "]}";
    deep += "}";
    logged.clear();
    EXPECT_EQ(LayoutReader::getInstance().widgetFromJsonText(deep, "deep.json"), nullptr);
    EXPECT_TRUE(loggedLineWith("deep.json", "deep"));
}

TEST_F(LayoutReaderTest, UnknownKeysAreReportedButTheLayoutLoads) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonText(
        "{\"root\": {\"type\": \"Panel\", \"name\": \"Panel_a\", \"colour\": [1, 2, 3]}}", "typo.json");
    // A key the reader does not know is milder than a bad value: the tree is still returned, and
    // the log gives the path of the key.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(loggedLineWith("typo.json", "$.root.colour"));
}

// A custom type of the kind games register: its options are read by its own handler, and a
// relative path in them is taken from the layout's folder.
class Sparkle : public Widget {
public:
    // The new object is handed to the autorelease pool, so the caller gets a pointer it does not
    // delete. The factory given to registerCustomType() returns such an object.
    static Sparkle* create() {
        auto* s = new Sparkle();
        s->init();
        s->autorelease();
        return s;
    }
    // Assigned nowhere but in the handler registered below, so a filled value proves that the
    // handler ran for this object.
    std::string effect;
};

TEST_F(LayoutReaderTest, CustomTypesAreMadeByTheirFactoryAndGiveTheirOptionsToTheirHandler) {
    std::vector<std::string> handled;
    ASSERT_TRUE(LayoutReader::getInstance().registerCustomType(
        "SparkleWidget", [] { return Sparkle::create(); },
        [&handled](const std::string& type, Widget* widget, const nlohmann::json& options) {
            handled.push_back(type);
            auto* sparkle = dynamic_cast<Sparkle*>(widget);
            // The order matters: indexing a const json with a missing key is undefined, and
            // get<std::string>() throws on a value that is not a string. A missing or odd option
            // leaves effect empty.
            if (sparkle && options.contains("EffectFile") && options["EffectFile"].is_string()) {
                // getFilePath() is the layout's folder while the handler runs. For a file in
                // ui/custom/ the joined path is expected to be "ui/custom/effects/star.plist".
                sparkle->effect = LayoutReader::getInstance().getFilePath() + options["EffectFile"].get<std::string>();
            }
        }));
    // The name of a built-in type is refused, so a custom type cannot take over "Button".
    EXPECT_FALSE(LayoutReader::getInstance().registerCustomType(
        "Button", [] { return Sparkle::create(); }, nullptr));
    // Drops whatever the refused registration may have logged, because the load below must log
    // nothing.
    logged.clear();

    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui/custom/with_sparkle.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logged.empty()) << logged.front();
    auto* sparkle = dynamic_cast<Sparkle*>(Helper::seekWidgetByName(root, "Widget_lizi"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->effect, "ui/custom/effects/star.plist");
    EXPECT_EQ(sparkle->getPosition(), Vec2(30, 5));
    // One entry means one handler call for one widget. It is compared before clone() is called, so
    // the count covers the load alone.
    EXPECT_EQ(handled, std::vector<std::string>{"SparkleWidget"});
    // The folder is empty again once loading is over, so a handler has to use it during its call
    // and not keep it for later.
    EXPECT_EQ(LayoutReader::getInstance().getFilePath(), "");

    // Its clone is a sparkle too, made the same way.
    auto* copy = dynamic_cast<Sparkle*>(sparkle->clone());
    ASSERT_NE(copy, nullptr);
    // Sparkle has no copying code of its own, so this value comes from the handler running for the
    // clone, with the folder available again although it was empty just above.
    EXPECT_EQ(copy->effect, "ui/custom/effects/star.plist");
    EXPECT_EQ(copy->getName(), "Widget_lizi");
}

}  // namespace
