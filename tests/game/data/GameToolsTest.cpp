// The encoding, random, clock and text helpers shared by every screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/core/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/data/GameTools.h"
#include "tests/support/TestDriver.h"

using testing_support::TestDriver;

namespace {

// Checks the shared helpers by known answers: Base64 coding, number parsing, random ranges,
// splitting, time texts, the yearly clock, dialog animations, the touch blocker, screenshots and
// prompts. The encode wrapper hands a string to kavoSaveData as raw bytes with a length, so the
// tests can compare plain strings in both directions. Pure text helpers are called directly, while
// those that need the clock, random numbers or a scene first create a TestDriver. The animation
// tests then run a set number of frames and look at the end state.
std::string encode(const std::string& s) {
    return kavoSaveData(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(GameToolsTest, Base64RoundTripsAndStopsAtTheFirstForeignCharacter) {
    // The lengths cover each padding case: one byte left over gives two equals signs, two give
    // one, and full groups of three give none. The last text has 11 bytes, three groups and two
    // left over, hence one sign.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"2,0,1,0,5,0", "MiwwLDEsMCw1LDA="}};
    for (const auto& [plain, coded] : known) {
        EXPECT_EQ(encode(plain), coded);
        EXPECT_EQ(kavoParseData(coded), plain);
    }
    EXPECT_EQ(kavoParseData("Zm9vYmFy"), "foobar");
    EXPECT_EQ(kavoParseData("Zm9vYm"), "foob");  // two characters short: what they carry
    EXPECT_EQ(kavoParseData("Zm9vY"), "foo");    // a single leftover character gives nothing
    EXPECT_EQ(kavoParseData("Zm9v!YmFy"), "foo");
    // Padding ends the decoding too, so a second coded text joined on behind it is ignored.
    EXPECT_EQ(kavoParseData("Zm8=Zm8="), "fo");
}

TEST(GameToolsTest, LeadingInteger) {
    EXPECT_EQ(GameTools::leadingInt("12abc"), 12);
    // Leading spaces and a sign are accepted, and reading stops at the first character that is not
    // a digit.
    EXPECT_EQ(GameTools::leadingInt("  -7,3"), -7);
    EXPECT_EQ(GameTools::leadingInt("+5"), 5);
    EXPECT_EQ(GameTools::leadingInt("abc"), 0);
    EXPECT_EQ(GameTools::leadingInt(""), 0);
    // A number too large for an int is held at the greatest int instead of wrapping round.
    EXPECT_EQ(GameTools::leadingInt("99999999999999"), 2147483647);
}

TEST(GameToolsTest, RandomRanges) {
    TestDriver driver;
    GameTools::seedRandom(42);
    // An empty range gives 0, not the bound 5, so the result can lie outside the numbers passed
    // in.
    EXPECT_EQ(GameTools::random(5, 5), 0);
    std::set<int> small, reversed, wide;
    // The upper bound is left out: random(1, 31) gives 1 to 30. With bounds reversed, the first is
    // still the lowest result and the distance sets the count, so random(10, 7) gives 10, 11 or
    // 12. Two thousand draws are enough to meet all 100 values of the wide range, and the fixed
    // seed makes every run alike.
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(GameTools::random(0, 1), 0);
        small.insert(GameTools::random(1, 31));
        reversed.insert(GameTools::random(10, 7));
        wide.insert(GameTools::random(0, 100));
    }
    EXPECT_EQ(*small.begin(), 1);
    EXPECT_EQ(*small.rbegin(), 30);
    EXPECT_EQ(reversed, (std::set<int>{10, 11, 12}));
    EXPECT_EQ(wide.size(), 100u);
    // The same seed replays the same game.
    GameTools::seedRandom(7);
    // a is drawn before b, and the replay below must ask in the same order with the same bounds.
    const int a = GameTools::random(0, 1000), b = GameTools::random(0, 1000);
    GameTools::seedRandom(7);
    EXPECT_EQ(GameTools::random(0, 1000), a);
    EXPECT_EQ(GameTools::random(0, 1000), b);
}

TEST(GameToolsTest, SplitDropsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(GameTools::splitString("8,3;16,1", ';'), (V{"8,3", "16,1"}));
    // Because empty pieces are dropped, an index into the result counts filled pieces and not
    // positions in the text: "b" is piece 1 here.
    EXPECT_EQ(GameTools::splitString(",,a,,b,", ','), (V{"a", "b"}));
    EXPECT_EQ(GameTools::splitString("", ','), V{});
    // The cast selects the overload that takes a pointer, where null means no text and gives an
    // empty list.
    EXPECT_EQ(GameTools::splitString(static_cast<const std::string*>(nullptr), ','), V{});
}

TEST(GameToolsTest, TimeTexts) {
    EXPECT_EQ(GameTools::intToTime(59), "00:59");
    EXPECT_EQ(GameTools::intToTime(307), "05:07");
    // From 3600 seconds on an hour part appears, without a leading zero: 3725 is 1 hour, 2 minutes
    // and 5 seconds.
    EXPECT_EQ(GameTools::intToTime(3600), "1:00:00");
    EXPECT_EQ(GameTools::intToTime(3725), "1:02:05");
}

TEST(GameToolsTest, SecondNowCountsFromTheFirstOfJanuary) {
    TestDriver driver;
    engine::Clock& clock = engine::Director::getInstance()->getClock();
    // Local time is set an hour away from UTC, so a count taken from UTC would give a different
    // answer.
    clock.setUtcOffset(3600);
    clock.setTime(clock.fromLocalTime(2026, 12, 31, 23, 0, 0));
    const int lastDay = GameTools::secondNow();
    // On 31 December of a year with 365 days, 364 whole days have passed, plus the 23 hours of the
    // current one.
    EXPECT_EQ(lastDay, 364 * 86400 + 23 * 3600);
    // One hour reaches midnight and five more seconds run into the new year, where the count
    // begins again. A later moment can therefore have a smaller value, so a plain difference of
    // two readings may be negative.
    clock.advance(3600 + 5);
    EXPECT_EQ(GameTools::secondNow(), 5);
    EXPECT_GT(lastDay, GameTools::secondNow());
}

}  // namespace

namespace {

TEST(GameToolsTest, DialogAnimationsLandWhereTheyStarted) {
    TestDriver driver;
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    engine::Node* panel = engine::Node::create();
    panel->setPosition(120.7f, 300.4f);
    scene->addChild(panel);
    GameTools::box_pullDown(panel, nullptr, true);
    // The fractions are dropped first, so 300.4 becomes 300. The panel starts one window height
    // above that and comes down to the whole position (120, 300).
    EXPECT_FLOAT_EQ(panel->getPositionY(), 300 + engine::Director::getInstance()->getWinSize().height);
    driver.runFrames(24);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(120, 300));
    bool gone = false;
    // With false the panel leaves again: it ends at box_y, and the given action runs once it has
    // arrived.
    GameTools::box_pullDown(panel, engine::CallFunc::create([&] { gone = true; }), false);
    driver.runFrames(24);
    EXPECT_TRUE(gone);
    EXPECT_EQ(panel->getPositionY(), static_cast<float>(GameTools::box_y));

    GameTools::node_scale(panel);
    driver.runFrames(18);
    EXPECT_EQ(panel->getScale(), 1.0f);

    engine::Node* button = engine::Node::create();
    button->setPosition(50, 60);
    // Stores the button's place for the next box_popup, which starts the panel there and moves it
    // to where the panel stood when called. This must therefore come before box_popup, as must the
    // panel's own setPosition.
    GameTools::setPopupPos(button);
    panel->setPosition(300, 400);
    GameTools::box_popup(panel, nullptr, true);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(50, 60));
    driver.runFrames(12);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(300, 400));
    EXPECT_EQ(panel->getScale(), 1.0f);
}

TEST(GameToolsTest, TouchBlockerIsAddedOnceAndRemoved) {
    TestDriver driver;
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    GameTools::nodeTouchAll(scene, false);
    // Blocking is not counted: a second call adds no second blocker, and a single call with true
    // lifts both.
    GameTools::nodeTouchAll(scene, false);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(scene->getChildByTag(1000), nullptr);
    GameTools::nodeTouchAll(scene, true);
    EXPECT_EQ(scene->getChildByTag(1000), nullptr);
}

// The ending must match in lower case: .jpg and .png are written, while .JPG, .gif and a name
// without an ending leave no file. The file is looked for straight after the call, with no frame
// run in between.
TEST(GameToolsTest, ScreenshotsAreWrittenOnlyForExactPictureNames) {
    TestDriver driver;
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    const std::vector<std::pair<std::string, bool>> names = {
        {"image.jpg", true}, {"shot.png", true}, {"image.JPG", false}, {"image.gif", false}, {"image", false}};
    for (const auto& [name, written] : names) {
        GameTools::saveScreenshot(engine::RenderTexture::create(64, 32), scene, name, [] { FAIL(); });
        EXPECT_EQ(std::filesystem::exists(driver.dataDir() + "/" + name), written) << name;
    }
}

}  // namespace

TEST(GameToolsTest, APromptShowsTheAskedPieceAndNoBubbleForAnEmptyText) {
    testing_support::TestDriver driver;
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    struct Case {
        const char* text;
        int index;
        const char* shown;  // null: no bubble
    };
    // The text is a list parted by commas, and the index picks a piece. No bubble appears when the
    // index is past the end, as with "Only one" and 1, or when there is no filled piece, as with a
    // lone comma.
    const Case cases[] = {
        {"Tap a tile to smash it,Pick a tile", 0, "Tap a tile to smash it"},
        {"Tap a tile to smash it,Pick a tile", 1, "Pick a tile"},
        {"Only one", 1, nullptr},
        {"", 0, nullptr},
        {",", 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new bar for each case keeps an earlier bubble from being found under the same tag.
        engine::Node* bar = engine::Node::create();
        scene->addChild(bar);
        GameTools::prompt(bar, engine::Vec2(100, 100), 2, 0, c.text, c.index);
        auto* bubble = dynamic_cast<engine::ui::Widget*>(bar->getChildByTag(33));
        if (!c.shown) {
            EXPECT_EQ(bubble, nullptr) << '"' << c.text << '"';
            continue;
        }
        ASSERT_NE(bubble, nullptr) << c.text;
        auto* info = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(bubble, "Label_info"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getString(), c.shown);
    }
}
