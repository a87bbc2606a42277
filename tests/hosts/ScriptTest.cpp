// The --script command language: parsing with line numbers, every command through the real input
// queue, and scripted headless runs of the program writing screenshots and dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/script/Script.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Every touch and key that reaches the scene, as text.
struct InputLog {
    // One entry an event, in the order of arrival, so that a test can compare the whole list at
    // once.
    std::vector<std::string> lines;

    // Logs the touches that begin on the node and the back key, each line headed by `who`. The
    // listeners keep the address of this log, so it has to stay in place for as long as events can
    // reach them.
    void watch(Node* node, const std::string& who) {
        auto* touches = EventListenerTouchOneByOne::create();
        // A touch taken by one watched node goes no further, so of two overlapping nodes only the
        // front one logs it.
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this, node, who](Touch* t, Event*) {
            // The test is made in the node's own space, with the edges counted as inside, but the
            // log holds the scene's coordinates. Returning false gives up the touch, so its moves
            // and its end are not logged either.
            const Size size = node->getContentSize();
            const Vec2 local = node->convertToNodeSpace(t->getLocation());
            if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
            add(who + " began", t->getLocation());
            return true;
        };
        touches->onTouchMoved = [this, who](Touch* t, Event*) { add(who + " moved", t->getLocation()); };
        touches->onTouchEnded = [this, who](Touch* t, Event*) { add(who + " ended", t->getLocation()); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, node);
        auto* keys = EventListenerKeyboard::create();
        // Only the release is logged, so a full press of the key makes one line.
        keys->onKeyReleased = [this, who](KeyCode key, Event*) {
            if (key == KeyCode::Back) lines.push_back(who + " back");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    }
    void add(const std::string& what, const Vec2& at) {
        // lround goes to the nearest whole number and takes halves away from zero: 110.5 is logged
        // as 111 and 200.25 as 200.
        lines.push_back(what + " " + std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                        std::to_string(static_cast<int>(std::lround(at.y))));
    }
};

TEST(ScriptTest, ReportsTheLineOfAFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\n# a comment\njump 3\n", "test.txt:3: unknown command \"jump\""},
        {"wait 1\n\nwait -2\n", "test.txt:3: wait wants a whole number of frames"},
        {"seconds 1\nswipe up\nswipe sideways\n", "test.txt:3: swipe wants up, down, left or right"},
        {"tap 1 2\nkey back\nkey home\n", "test.txt:3: key knows only back"},
        {"quit\nwait 1\nscreenshot shot.gif\n", "test.txt:3: screenshot wants a file name ending in .png or .jpg"},
        {"dump a.json\nclock +5\nclock 5\n", "test.txt:3: clock wants +SECONDS"},
        {"drag 1 2 3 4\ntap\n", "test.txt:2: tap wants X Y or a node name"},
        {"touch down 1\n", "test.txt:1: touch wants down, move or up and then X Y"},
        {"touch press 1 2\n", "test.txt:1: touch wants down, move or up and then X Y"},
        {"key up home\n", "test.txt:1: key knows only back"},
        {"wait 1\nseed 5\n", "test.txt:2: seed belongs once before every other command"},
        {"seed 5\nstart-clock 2026-01-01T00:00:00\nseed 6\n",
         "test.txt:3: seed belongs once before every other command"},
        {"seed 4294967296\n", "test.txt:1: seed wants a whole number from 0 to 4294967295"},
        {"frame 480x800\ntap 1 2\nstart-clock 2026-01-01T00:00:00\n",
         "test.txt:3: start-clock belongs once before every other command"},
        {"start-clock\n", "test.txt:1: start-clock wants a date and time"},
        {"frame 480\n", "test.txt:1: frame wants WIDTHxHEIGHT in pixels"},
        {"frame 480x800\nframe 600x800\n", "test.txt:2: the starting frame is given twice"},
        {"level 0\n", "test.txt:1: level wants a level from 1 to 100"},
        {"background now\n", "test.txt:1: background takes nothing"},
        {"play-on 2\n", "test.txt:1: play-on takes nothing"},
        {"map-dialog 6 1\n", "test.txt:1: map-dialog wants a kind from 0 to 5 and a choice from 0 to 4294967295"},
        {"map-dialog 2\n", "test.txt:1: map-dialog wants a kind from 0 to 5 and a choice from 0 to 4294967295"},
        {"map-dialog 2 -1\n", "test.txt:1: map-dialog wants a kind from 0 to 5 and a choice from 0 to 4294967295"},
    };
    for (const auto& c : cases) {
        host::Script script;
        std::string error;
        EXPECT_FALSE(host::parseScript(c.text, "test.txt", script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    host::Script script;
    std::string error;
    // The first line has leading spaces, a trailing comment and a Windows line end, and none of
    // them may end up in the node's name.
    ASSERT_TRUE(host::parseScript("  tap Button_ok  # the green one\r\ntap 10 20\ntap 10\n", "t", script, error))
        << error;
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].kind, host::ScriptCommand::Kind::TapName);
    EXPECT_EQ(script.commands[0].text, "Button_ok");
    EXPECT_EQ(script.commands[1].kind, host::ScriptCommand::Kind::TapPoint);
    // Two numbers make a point, but a single one is taken as a node name.
    EXPECT_EQ(script.commands[2].text, "10");
}

TEST(ScriptTest, AByteOrderMarkAndWindowsLineEndsAreText) {
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::parseScript("\xEF\xBB\xBFwait 2\r\n# done\r\nquit\r\n", "bom.txt", script, error)) << error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, host::ScriptCommand::Kind::Wait);
    EXPECT_EQ(script.commands[0].frames, 2);
    EXPECT_EQ(script.commands[1].kind, host::ScriptCommand::Kind::Quit);
    EXPECT_EQ(script.commands[1].line, 3);
    // Only the start of the text may carry the mark.
    EXPECT_FALSE(host::parseScript("wait 2\n\xEF\xBB\xBFquit\n", "bom.txt", script, error));
    // Further down, the mark is part of the word it touches, which makes the command unknown.
    EXPECT_EQ(error, "bom.txt:2: unknown command \"\xEF\xBB\xBFquit\"");
}

TEST(ScriptTest, WaitForTakesANameAndAnOptionalLimit) {
    const struct {
        const char* text;
        const char* name;
        long limit;
    } good[] = {
        {"wait-for kaishi1", "kaishi1", host::ScriptCommand::kDefaultWaitFrames},
        {"wait-for kaishi1 90", "kaishi1", 90},
        {"wait-for Button ok 0", "Button ok", 0},
        {"wait-for 12", "12", host::ScriptCommand::kDefaultWaitFrames},
    };
    // A whole number at the end is the limit and everything before it the name, spaces included:
    // "Button ok 0" waits for "Button ok" with a limit of 0. A number with nothing before it is
    // the name itself, as in "wait-for 12".
    for (const auto& c : good) {
        host::Script script;
        std::string error;
        ASSERT_TRUE(host::parseScript(c.text, "t", script, error)) << error;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].kind, host::ScriptCommand::Kind::WaitFor) << c.text;
        EXPECT_EQ(script.commands[0].text, c.name) << c.text;
        EXPECT_EQ(script.commands[0].frames, c.limit) << c.text;
    }
    for (const char* bad : {"wait-for", "wait-for ok -3", "wait-for ok 2.5"}) {
        host::Script script;
        std::string error;
        EXPECT_FALSE(host::parseScript(std::string("wait 1\n") + bad, "t", script, error)) << bad;
        EXPECT_EQ(error, "t:2: wait-for wants a node name and, after it, a limit in frames") << bad;
    }
}

// A node that shows itself after half a second, under a parent that may be hidden.
struct LateNode {
    // A size of 640 by 1066 fills the design width, and being separate from the node lets a test
    // hide the parent while the node's own flag still turns on.
    LayerColor* parent = LayerColor::create(Color4B::WHITE, 640, 1066);
    LayerColor* node = LayerColor::create(Color4B::WHITE, 100, 100);
    explicit LateNode(Scene* scene) {
        node->setName("late");
        node->setPosition(200, 300);
        node->setVisible(false);
        // The delay goes on while the node is hidden. At 60 frames a second it lasts about 30
        // frames.
        node->runAction(Sequence::create(DelayTime::create(0.5), Show::create()));
        parent->addChild(node);
        scene->addChild(parent);
    }
};

TEST(ScriptTest, WaitForRunsFramesUntilTheNodeIsShown) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    LateNode late(scene);
    InputLog log;
    log.watch(late.node, "late");
    const unsigned long start = driver.frame();
    std::string error;
    // The tap goes to the node's centre: 200 + 50 across and 300 + 50 up give the 250,350 in the
    // log. It can hit only if the wait has really ended with the node on screen.
    ASSERT_TRUE(driver.runScript("wait-for late 100\ntap late\n", &error)) << error;
    EXPECT_TRUE(late.node->isVisible());
    // Half a second of frames, then the tap's two.
    EXPECT_GE(driver.frame() - start, 30u + 2u);
    // Two frames of slack are left for the start of the scene and for rounding when the frame
    // times are summed.
    EXPECT_LE(driver.frame() - start, 32u + 2u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"late began 250,350", "late ended 250,350"}));

    // A node already shown costs no frame.
    const unsigned long shown = driver.frame();
    // The node is looked for before a frame is run, so the counter does not move.
    ASSERT_TRUE(driver.runScript("wait-for late\n", &error)) << error;
    EXPECT_EQ(driver.frame(), shown);
}

TEST(ScriptTest, WaitForFailsAtItsLimitWithTheLineAndTheName) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    LateNode late(scene);
    // The node's own flag turns on after some 30 frames, well within the limit of 60, so the first
    // case fails because of the parent alone.
    late.parent->setVisible(false);
    const struct {
        const char* script;
        unsigned long frames;
        const char* error;
    } cases[] = {
        // Shown itself, but under a hidden parent.
        {"wait 1\nwait-for late 60\n", 61, "script:2: no node named \"late\" was shown within 60 frames"},
        {"wait-for nothing\ntap late\n", host::ScriptCommand::kDefaultWaitFrames,
         "script:1: no node named \"nothing\" was shown within 600 frames"},
        {"wait-for nothing 0\n", 0, "script:1: no node named \"nothing\" was shown within 0 frames"},
    };
    // The cases share one driver, so frames are counted from the start of each. The first takes 1
    // for its wait and 60 for the limit, 61 in all. A limit of 0 looks once and runs no frame. The
    // tap after the failed wait is never reached.
    for (const auto& c : cases) {
        const unsigned long start = driver.frame();
        std::string error;
        EXPECT_FALSE(driver.runScript(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(driver.frame() - start, c.frames) << c.script;
    }
}

TEST(ScriptTest, ATapOutsideTheFrameIsAFaultOfItsLine) {
    // 480 x 800 pixels show 640 x 1066.67 design points.
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    InputLog log;
    // This layer reaches from -500 to 1500 both ways, well past the frame. A touch sent to any of
    // the faulty points would therefore land on it and show up in the log.
    LayerColor* all = LayerColor::create(Color4B::WHITE, 2000, 2000);
    all->setPosition(-500, -500);
    scene->addChild(all);
    log.watch(all, "all");
    // Partly seen, but with the centre below or right of the frame.
    LayerColor* low = LayerColor::create(Color4B::WHITE, 100, 100);
    low->setName("low");
    // The node covers -60 to 40 in height, so its upper part is seen but its centre is at -60 + 50
    // = -10.
    low->setPosition(300, -60);
    scene->addChild(low);
    LayerColor* edge = LayerColor::create(Color4B::WHITE, 100, 100);
    edge->setName("edge");
    // The node covers 600 to 700 across and the frame ends at 640, which leaves the centre, 650,
    // outside.
    edge->setPosition(600, 500);
    scene->addChild(edge);
    // The fault is found when the tap runs, after the frames before it.
    const struct {
        const char* script;
        unsigned long frames;
        const char* error;
    } cases[] = {
        {"wait 3\ntap -1 20\n", 3, "script:2: tap at -1,20 is outside the frame (640 x 1066.67)"},
        {"tap 641 20\n", 0, "script:1: tap at 641,20 is outside the frame (640 x 1066.67)"},
        {"tap 20 -0.5\n", 0, "script:1: tap at 20,-0.5 is outside the frame (640 x 1066.67)"},
        {"tap 20 1067\n", 0, "script:1: tap at 20,1067 is outside the frame (640 x 1066.67)"},
        {"tap low\n", 0, "script:1: the centre of \"low\", 350,-10, is outside the frame (640 x 1066.67)"},
        {"tap edge\n", 0, "script:1: the centre of \"edge\", 650,550, is outside the frame (640 x 1066.67)"},
    };
    // The first case runs its 3 frames and then fails, which shows that the place is checked when
    // the tap is due and not while parsing.
    for (const auto& c : cases) {
        const unsigned long start = driver.frame();
        std::string error;
        EXPECT_FALSE(driver.runScript(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(driver.frame() - start, c.frames) << c.script;
    }
    // The faulty taps sent nothing, not even the start of a touch.
    EXPECT_EQ(log.lines, std::vector<std::string>());
    std::string error;
    // The bounds themselves are allowed: 0,0 is a corner of the frame, and 1066 is just below its
    // height of 1066.67, where 1067 was refused. Each tap logs a start and an end, four lines
    // together.
    ASSERT_TRUE(driver.runScript("tap 0 0\ntap 640 1066\n", &error)) << error;
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(ScriptTest, TapsTheFrontMostVisibleNodeOfAName) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    InputLog log;
    LayerColor* hidden = LayerColor::create(Color4B::WHITE, 100, 100);
    hidden->setName("ok");
    // The hidden node gets the highest order below, so a search that went by order alone would
    // pick it.
    hidden->setVisible(false);
    LayerColor* back = LayerColor::create(Color4B::WHITE, 100, 100);
    back->setName("ok");
    back->setPosition(300, 400);
    LayerColor* front = LayerColor::create(Color4B::WHITE, 40, 60);
    front->setName("ok");
    front->setPosition(100, 200);
    // The orders 1, 2 and 3 decide what lies in front, and the two visible nodes do not overlap,
    // so the logged position tells which was chosen.
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    scene->addChild(hidden, 3);
    // The casts give the braced list a single element type, which the loop needs.
    for (Node* n : {static_cast<Node*>(hidden), static_cast<Node*>(back), static_cast<Node*>(front)}) {
        log.watch(n, n == front ? "front" : n == back ? "back" : "hidden");
    }
    std::string error;
    ASSERT_TRUE(driver.runScript("tap ok\n", &error)) << error;
    // The front node is 40 by 60 at 100,200, so its centre is 120,230. The centre of the back one
    // would be 350,450.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"front began 120,230", "front ended 120,230"}));

    log.lines.clear();
    EXPECT_FALSE(driver.runScript("wait 2\ntap ok\ntap cancel\nwait 100\n", &error));
    EXPECT_EQ(error, "script:3: no visible node is named \"cancel\"");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(ScriptTest, CommandsDriveInputFramesAndTheClock) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    InputLog log;
    LayerColor* all = LayerColor::create(Color4B::WHITE, 640, 1066);
    scene->addChild(all);
    log.watch(all, "pad");
    Clock& clock = Director::getInstance()->getClock();
    // A fixed start lets the time be worked out exactly below.
    clock.setTime(1000);

    const unsigned long start = driver.frame();
    std::string error;
    ASSERT_TRUE(driver.runScript("wait 10\nseconds 0.5\nclock +60\n", &error)) << error;
    // Ten frames and half a second at 60 a second make 40. Moving the clock takes no frame.
    EXPECT_EQ(driver.frame() - start, 40u);
    // The frames move the clock too: 1000 + 40/60 + 60 is about 1060.67.
    EXPECT_NEAR(clock.now(), 1000 + 40.0 / 60 + 60, 1e-6);

    ASSERT_TRUE(driver.runScript("swipe up\nkey back\ndrag 10 20 70 80\n", &error)) << error;
    // A swipe starts in the middle of the frame, 320,533.33, and covers 200 points in six equal
    // steps of 33.33, the last of them logged as the end. The drag likewise splits its 60 points
    // into steps of 10. Upwards is the growing y.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pad began 320,533", "pad moved 320,567", "pad moved 320,600",
                                                   "pad moved 320,633", "pad moved 320,667", "pad moved 320,700",
                                                   "pad ended 320,733", "pad back", "pad began 10,20",
                                                   "pad moved 20,30", "pad moved 30,40", "pad moved 40,50",
                                                   "pad moved 50,60", "pad moved 60,70", "pad ended 70,80"}));

    const unsigned long before = driver.frame();
    // quit ends the script as a success, and the 50 frames after it are not run.
    ASSERT_TRUE(driver.runScript("wait 1\nquit\nwait 50\n", &error)) << error;
    EXPECT_EQ(driver.frame() - before, 1u);
}

// Goes to the background and back, and counts it.
struct LifeApplication : Application {
    // Kept in order, since a trip has to enter the background before it comes back.
    std::vector<std::string> trips;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { trips.push_back("background"); }
    void applicationWillEnterForeground() override { trips.push_back("foreground"); }
};

TEST(ScriptTest, RecordedCommandsQueueInputForTheNextFrameAndSettingsRunNothing) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    InputLog log;
    LayerColor* all = LayerColor::create(Color4B::WHITE, 640, 1066);
    scene->addChild(all);
    log.watch(all, "pad");
    // Nothing hands this object to the driver, yet the script's background and foreground commands
    // reach it, so it must be alive while the script runs.
    LifeApplication app;

    const unsigned long start = driver.frame();
    std::string error;
    // The settings at the top are the program's; the frame after them resizes the view.
    ASSERT_TRUE(
        driver.runScript("seed 12\nstart-clock 2026-12-31T23:59:50+08:00\nframe 480x800\n"
                         "touch down 100 200\ntouch move 110.5 200.25\nwait 1\ntouch up 120 200\nkey down back\n"
                         "key up back\nwait 2\nbackground\nforeground\nframe 600x800\nlevel 3\nplay-on\n",
                         &error))
        << error;
    // Only the two waits, 1 and 2, run frames. The touch and key commands queue their input and
    // leave it to the next wait, unlike tap, which runs its own frames.
    EXPECT_EQ(driver.frame() - start, 3u);
    // The start and the move were both queued before the first wait, and both arrive, in order.
    // The points are design points, not pixels, and come through unscaled.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"pad began 100,200", "pad moved 111,200", "pad ended 120,200", "pad back"}));
    EXPECT_EQ(app.trips, (std::vector<std::string>{"background", "foreground"}));
    // The later frame line is a resize while running and takes effect at once, with no wait after
    // it.
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), Size(600, 800));
}

TEST(ScriptTest, ScreenshotAndDumpShowTheRunningScene) {
    // 480 by 720 pixels show 640 by 960 design points, so one point is 0.75 pixels.
    TestDriver driver(Size(480, 720));
    Scene* scene = Scene::create();
    driver.runScene(scene);
    // In pixels the layer is 240 by 360, the lower left quarter of the picture.
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 320, 480);
    red->setName("left");
    scene->addChild(red);
    Label* label = Label::createWithSystemFont("Hi there", "Arial", 30);
    label->setName("greeting");
    label->setPosition(320, 800);
    label->setTag(7);
    red->addChild(label);
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/example_xinpai2.ExportJson"));
    Armature* tile = Armature::create("xinpai2");
    ASSERT_TRUE(tile);
    tile->getAnimation()->play("4jingzhi");
    scene->addChild(tile);
    const std::string shot = driver.dataDir() + "/shot.png";
    const std::string dump = driver.dataDir() + "/tree.json";
    std::string error;
    // Neither command is preceded by a wait: the scene is captured as it stands.
    ASSERT_TRUE(driver.runScript("screenshot " + shot + "\ndump " + dump + "\n", &error)) << error;

    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto picture = ImageCodec::get()->decode(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 480);
    EXPECT_EQ(picture->height, 720);
    // Rows of the picture count from the top, so row 710 of 720 is near the bottom and column 10
    // lies within the red quarter.
    EXPECT_EQ(picture->pixelAt(10, 710), Color4B(255, 0, 0, 255));
    // Column 470 is right of the red, which ends at 240, and shows the black behind the scene.
    EXPECT_EQ(picture->pixelAt(470, 710), Color4B(0, 0, 0, 255));

    const nlohmann::json tree = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(tree["type"], "Scene");
    // Children are listed in the order of the scene, here the order of adding: the layer first,
    // the armature second.
    const nlohmann::json& left = tree["children"][0];
    EXPECT_EQ(left["type"], "LayerColor");
    EXPECT_EQ(left["name"], "left");
    // Sizes are in design points, not in the 240 by 360 pixels of the picture.
    EXPECT_EQ(left["size"], nlohmann::json::array({320.0, 480.0}));
    const nlohmann::json& greeting = left["children"][0];
    EXPECT_EQ(greeting["type"], "Label");
    EXPECT_EQ(greeting["text"], "Hi there");
    EXPECT_EQ(greeting["tag"], 7);
    EXPECT_EQ(greeting["visible"], true);
    EXPECT_EQ(greeting["opacity"], 255);
    // The layer stands at the origin, so the label's position in the world equals the one it was
    // given.
    EXPECT_EQ(greeting["world"], nlohmann::json::array({320.0, 800.0}));
    // A node without children still has the key, with an empty array.
    EXPECT_EQ(greeting["children"], nlohmann::json::array());
    // Text and movement are written only where they apply, so a plain layer has neither key, not
    // an empty value.
    EXPECT_FALSE(left.contains("text"));
    EXPECT_FALSE(left.contains("movement"));
    EXPECT_EQ(tree["children"][1]["type"], "Armature");
    EXPECT_EQ(tree["children"][1]["movement"], "4jingzhi");
}

// A scene with a node named "go" that counts taps into a label.
struct TapApplication : Application {
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        // The width stays at 640 points whatever the frame, and the height follows the frame's
        // shape. Positions across therefore hold for every frame size the tests ask for.
        director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
        Scene* scene = Scene::create();
        LayerColor* go = LayerColor::create(Color4B(0, 0, 255, 255), 200, 100);
        go->setName("go");
        // The button covers 220 to 420 across and 500 to 600 up, so a tap by name lands on
        // 320,550.
        go->setPosition(220, 500);
        scene->addChild(go);
        Label* count = Label::createWithSystemFont("0", "Arial", 30);
        count->setName("count");
        count->setPosition(320, 300);
        scene->addChild(count);
        auto* touches = EventListenerTouchOneByOne::create();
        // The bounding box is in the space of the parent. That is the scene at the origin, so it
        // can be compared with the touch's location directly.
        touches->onTouchBegan = [go](Touch* t, Event*) { return go->getBoundingBox().containsPoint(t->getLocation()); };
        touches->onTouchEnded = [count](Touch*, Event*) {
            // The count lives in the label's text alone, which is how a dump can show it. The text
            // must stay a number, or stoi would throw.
            count->setString(std::to_string(std::stoi(count->getString()) + 1));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, go);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct HostRun {
    std::string dir;
    // Makes the scratch folder with an empty assets folder in it: the program refuses to start
    // without one, while this application loads nothing from it.
    HostRun() {
        char pattern[] = "/tmp/merge-meadow-script-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir + "/assets");
    }
    ~HostRun() { std::filesystem::remove_all(dir); }
    // Runs the program with a script, headless unless told otherwise; the exit status, with what
    // it printed in `err`.
    int run(const std::string& script, std::string& err, std::vector<std::string> extra = {}, bool headless = true) {
        // The temporary stream is closed at the end of the statement, so the script is complete on
        // disk before the program reads it.
        std::ofstream(dir + "/run.txt") << script;
        std::vector<std::string> args{"--assets",    dir + "/assets", "--data-dir",
                                      dir + "/data", "--script",      dir + "/run.txt"};
        if (headless) args.insert(args.begin(), "--headless");
        // Extra options go last, after the script's path, so each must bring its own value.
        args.insert(args.end(), extra.begin(), extra.end());
        host::HostOptions options;
        std::string error;
        EXPECT_TRUE(host::parseHostOptions(args, options, error)) << error;
        // Every run gets a new application, so the count starts at 0, but the runs of one HostRun
        // share a data folder.
        TapApplication app;
        ::testing::internal::CaptureStderr();
        // The program runs inside this process, so its messages can be caught by the capture
        // around this call.
        const int status = host::DesktopHost(options).run(app);
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST(ScriptTest, AHeadlessRunTapsANamedNodeAndWritesWhatItSees) {
    HostRun host;
    std::string err;
    const std::string shot = host.dir + "/after.png";
    const std::string dump = host.dir + "/after.json";
    // The paths are absolute, so the files land in the scratch folder whatever the current
    // directory is. The folder and everything in it go when `host` is destroyed.
    ASSERT_EQ(
        host.run("tap go\ntap go\nwait 3\nscreenshot " + shot + "\ndump " + dump + "\n", err, {"--frame", "480x720"}),
        0)
        << err;
    const nlohmann::json tree = nlohmann::json::parse(std::ifstream(dump));
    // The button was added first and the label second, so the label is child 1. Two taps have
    // raised its text from "0" to "2".
    EXPECT_EQ(tree["children"][1]["name"], "count");
    EXPECT_EQ(tree["children"][1]["text"], "2");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// The window's path (SDL's dummy video driver stands in for a display): the same script drives it,
// and its frames are drawn and captured like a headless run's.
TEST(ScriptTest, AWindowRunTakesTheSameScript) {
    HostRun host;
    std::string err;
    const std::string shot = host.dir + "/window.png";
    const std::string dump = host.dir + "/window.json";
    // The false leaves out --headless, and the quit at the end closes the window's run.
    ASSERT_EQ(host.run("tap go\nwait 3\nscreenshot " + shot + "\ndump " + dump + "\nquit\n", err,
                       {"--frame", "360x600"}, false),
              0)
        << err;
    const nlohmann::json tree = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(tree["children"][1]["text"], "1");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(ScriptTest, AScriptFaultStopsTheRunWithItsLine) {
    HostRun host;
    std::string err;
    // An unknown command is found while parsing, so the run fails before the first line is carried
    // out.
    EXPECT_NE(host.run("wait 1\ntap go\nfly away\n", err), 0);
    EXPECT_NE(err.find("run.txt:3: unknown command \"fly\""), std::string::npos) << err;
    // This script parses, and its fault appears only once the first two commands have run. Both
    // kinds are reported in the same form, the file and then the line.
    EXPECT_NE(host.run("wait 1\ntap go\ntap stop\n", err), 0);
    EXPECT_NE(err.find("run.txt:3: no visible node is named \"stop\""), std::string::npos) << err;
    // The frame is 1066.67 points high here, so 1100 lies above it. The exit status of a fault
    // while running is 1.
    EXPECT_EQ(host.run("wait 1\ntap 320 1100\n", err), 1);
    EXPECT_NE(err.find("run.txt:2: tap at 320,1100 is outside the frame (640 x 1066.67)"), std::string::npos) << err;
    EXPECT_EQ(host.run("wait-for gone 5\n", err), 1);
    EXPECT_NE(err.find("run.txt:1: no node named \"gone\" was shown within 5 frames"), std::string::npos) << err;
}

TEST(ScriptTest, AScriptSavedWithAByteOrderMarkAndWindowsLineEndsRuns) {
    HostRun host;
    std::string err;
    const std::string dump = host.dir + "/after.json";
    // The last command ends in a file name, so a carriage return left on the line would change the
    // name and the dump would not be found below.
    ASSERT_EQ(host.run("\xEF\xBB\xBFwait-for go\r\ntap go\r\nwait 1\r\ndump " + dump + "\r\n", err), 0) << err;
    const nlohmann::json tree = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(tree["children"][1]["text"], "1");
}

// An option given without its value names itself, not the option that follows.
TEST(ScriptTest, AnOptionWithoutItsValueIsNamed) {
    for (const char* option : {"--frames", "--frame", "--assets", "--data-dir", "--clock", "--seed", "--script",
                               "--monkey", "--relaunch", "--level", "--preview", "--screenshot"}) {
        // The option is tried before a flag, before another option that has its own value, and as
        // the last word, where nothing follows at all.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {option, "--headless"}, {option, "--data-dir", "/tmp/x"}, {"--headless", option}}) {
            host::HostOptions o;
            std::string error;
            EXPECT_FALSE(host::parseHostOptions(args, o, error)) << option;
            // What decides is the two dashes at the start of the next word: it is not swallowed as
            // the value, even where any text would do, as for a path.
            EXPECT_EQ(error, std::string(option) + " needs a value") << args[1];
        }
    }
    // A value may start with one dash.
    host::HostOptions o;
    std::string error;
    EXPECT_TRUE(host::parseHostOptions({"--script", "-run.txt", "--data-dir", "-data"}, o, error)) << error;
    EXPECT_EQ(o.scriptPath, "-run.txt");
    EXPECT_EQ(o.dataDir, "-data");
}

TEST(ScriptTest, OptionsOfTheProgram) {
    host::HostOptions options;
    std::string error;
    // This is the largest seed that fits 32 bits without a sign. One more is refused below.
    ASSERT_TRUE(host::parseHostOptions({"--seed", "4294967295", "--script", "a.txt"}, options, error)) << error;
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.scriptPath, "a.txt");
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--seed", "-1"},
                                               {"--seed", "4294967296"},
                                               {"--seed", "x"},
                                               {"--seed"},
                                               {"--script"},
                                               {"--frames", "ten"},
                                               {"--frame", "480"},
                                               {"--relaunch", "0", "--monkey", "9"},
                                               {"--relaunch", "50"},
                                               {"--turbo"}}) {
        // Each list must fail and name its first word. A relaunch of 0 is refused even beside
        // --monkey, and --relaunch 50 is refused when it stands alone.
        host::HostOptions o;
        EXPECT_FALSE(host::parseHostOptions(bad, o, error)) << bad[0];
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
    const std::string usage = host::hostUsage();
    // The usage text explains the script's commands as well as the options of the command line.
    EXPECT_NE(usage.find("wait-for NAME [FRAMES]"), std::string::npos);
    for (const char* option : {"--headless", "--fast", "--record", "--frames", "--frame", "--assets", "--data-dir",
                               "--seed", "--clock", "--script", "--monkey", "--relaunch", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }

    host::HostOptions missing;
    // Parsing does not look at the disk, so a folder that does not exist passes here and is
    // reported only when the host starts.
    ASSERT_TRUE(host::parseHostOptions({"--headless", "--assets", "/nonexistent/assets"}, missing, error));
    TapApplication app;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(host::DesktopHost(missing).run(app), 0);
    // The message has to name the folder that was asked for.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("/nonexistent/assets"), std::string::npos);
}

}  // namespace
