// Scene switching with and without the fade, the design resolution, the task queue, the frame order.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Drives the director through scripted frames and checks when scenes enter and leave, how the
// frame size maps to design units, and in what order queued tasks, timers and frame steps run.
// StageProbe is the recorder for the scene tests: its lifecycle hooks append the probe's name, the
// event and the frame number to a log owned by the test, which is then compared entry by entry. A
// TestDriver in each test supplies the frames, one sixtieth of a second apiece, so 60 frames make
// one second of game time. The director is a single shared instance, so each test reaches it
// through getInstance() while its driver is alive.
struct StageProbe : Scene {
    static StageProbe* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new StageProbe();
        s->init();
        s->_name = name;
        s->_log = log;
        // The creator keeps no reference of its own, so a probe must be handed to the director or
        // a transition before the pool is emptied.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(_name + " enter @" + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(_name + " shown @" + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    void onExit() override {
        _log->push_back(_name + " exit @" + std::to_string(Director::getInstance()->getTotalFrames()));
        Scene::onExit();
    }
    std::string _name;
    // Not owned: the log has to outlive the probe, because onExit still writes to it.
    std::vector<std::string>* _log;
};

TEST(DirectorTest, FadeEntersTheNewSceneAtOnceAndLetsTheOldGoWhenItEnds) {
    // Declared first: the driver's end takes the scenes off the stage, and they still write here.
    std::vector<std::string> log;
    TestDriver driver;
    driver.runScene(StageProbe::create("title", &log));
    // Drops what the title wrote while coming on, so the comparisons below hold the switch alone.
    log.clear();
    const unsigned long f = driver.frame();
    // The one second fade is 60 frames long. The switch ends frame f + 1, the fade then runs
    // through frames f + 2 to f + 61, and the last of these brings both the title's exit and the
    // new scene's shown event.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0, StageProbe::create("loading", &log)));
    driver.runFrames(1);  // the switch happens at the end of this frame's updates
    ASSERT_EQ(log, std::vector<std::string>{"loading enter @" + std::to_string(f + 1)});
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    driver.runFrames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"loading enter @" + std::to_string(f + 1),
                                             "title exit @" + std::to_string(f + 61),
                                             "loading shown @" + std::to_string(f + 61)}));
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // getName() reads the engine's own name, which the probe leaves unset; the probe's _name is a
    // separate field. Hence the empty string.
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getName(), "");
}

TEST(DirectorTest, PlainReplaceSwitchesWithinTheFrame) {
    // Declared first: the driver's end takes the scenes off the stage, and they still write here.
    std::vector<std::string> log;
    TestDriver driver;
    driver.runScene(StageProbe::create("a", &log));
    log.clear();
    auto* b = StageProbe::create("b", &log);
    Director::getInstance()->replaceScene(b);
    driver.runFrames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
    const std::string frame = std::to_string(driver.frame());
    // Without a fade the old scene leaves before the new one enters, and the shown event follows
    // at once, so the three entries carry the same frame number.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit @" + frame, "b enter @" + frame, "b shown @" + frame}));
}

TEST(DirectorTest, NoTouchReachesAnySceneDuringTheFade) {
    TestDriver driver;
    Scene* first = Scene::create();
    driver.runScene(first);
    Scene* second = Scene::create();
    int touches = 0;
    // Both scenes get a listener, so a touch leaking to the outgoing or the incoming scene would
    // raise the same counter.
    for (Scene* s : {first, second}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch*, Event*) {
            ++touches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
    }
    Director::getInstance()->replaceScene(TransitionFade::create(1.0, second));
    // One frame performs the switch, so the tap that follows falls inside the fade; the 60 frames
    // after it are enough to finish it.
    driver.runFrames(1);
    driver.tap(Vec2(10, 10));
    driver.runFrames(60);
    EXPECT_EQ(touches, 0);
    driver.tap(Vec2(10, 10));
    // One touch, not two: the second scene hears the tap again, while the first has left the stage
    // and its listener stays silent.
    EXPECT_EQ(touches, 1);
}

TEST(DirectorTest, FixedWidthPolicyFollowsTheFrameAspect) {
    struct Case {
        Size frame;
        Size design;
        Size visible;
    };
    // The visible height is the design width times the frame's height over its width: 640 * 720 /
    // 480 = 960. The design height of 1066 has no part in the result.
    const std::vector<Case> cases = {
        {Size(480, 800), Size(640, 1066), Size(640, 640.0f * 800 / 480)},
        {Size(480, 720), Size(640, 1066), Size(640, 960)},
        {Size(768, 1024), Size(768, 1024), Size(768, 1024)},
        {Size(640, 960), Size(640, 1066), Size(640, 960)},
    };
    for (const Case& c : cases) {
        // The driver lives for one case, so its end comes before the next one sets up the shared
        // director with another frame.
        TestDriver driver(c.frame, c.design);
        const Size win = Director::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(win.width, c.visible.width);
        EXPECT_FLOAT_EQ(win.height, c.visible.height);
    }
    TestDriver driver;
    EXPECT_NEAR(Director::getInstance()->getWinSize().height, 1066.67f, 0.01f);
    View* view = Director::getInstance()->getView();
    // The frame's top left pixel is the design window's top left corner.
    EXPECT_TRUE(view->frameToDesign(Vec2(0, 0)).fuzzyEquals(Vec2(0, 1066.667f), 0.01f));
    // Frame y grows downwards and design y upwards, so the bottom right pixel corner lands on y =
    // 0.
    EXPECT_TRUE(view->frameToDesign(Vec2(480, 800)).fuzzyEquals(Vec2(640, 0), 0.01f));
}

TEST(DirectorTest, FramesWiderThanTheDesignAreaShowItWholeBetweenBars) {
    struct Case {
        Size frame;
        Size visible;
        Rect viewport;  // frame pixels from the top left
    };
    // Frames no wider than 640:960 fill up without bars; wider ones are fitted by height. For 768
    // x 1024 the scale is 1024 / 960, the width 640 * 1.0667 = 682.67 becomes 683 whole pixels,
    // and the left bar (768 - 683) / 2 = 42.5 is cut to 42.
    const std::vector<Case> cases = {
        {Size(480, 800), Size(640, 640.0f * 800 / 480), Rect(0, 0, 480, 800)},
        {Size(640, 960), Size(640, 960), Rect(0, 0, 640, 960)},
        {Size(480, 1200), Size(640, 1600), Rect(0, 0, 480, 1200)},
        {Size(768, 1024), Size(640, 960), Rect(42, 0, 683, 1024)},
        {Size(800, 480), Size(640, 960), Rect(240, 0, 320, 480)},
        {Size(1024, 1024), Size(640, 960), Rect(170, 0, 683, 1024)},
        {Size(2000, 400), Size(640, 960), Rect(866, 0, 267, 400)},
        {Size(100, 100), Size(640, 960), Rect(16, 0, 67, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + " x " + std::to_string(c.frame.height));
        TestDriver driver(c.frame);
        View* view = Director::getInstance()->getView();
        // The phone's design size, with screens laid out to fit 640 x 960.
        view->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidthWithBars);
        // This, not the design height of 1066, decides when bars appear: 640 x 960 must still fill
        // its frame.
        view->setShortestVisibleHeight(960);
        const Size win = Director::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(win.width, c.visible.width);
        EXPECT_FLOAT_EQ(win.height, c.visible.height);
        EXPECT_EQ(view->getViewport(), c.viewport);
        // Touches go through the same fit: the viewport's corners are the design area's, and a
        // point on a bar lies outside it.
        const Vec2 topLeft = view->frameToDesign(c.viewport.origin);
        const Vec2 bottomRight = view->frameToDesign(Vec2(c.viewport.getMaxX(), c.viewport.getMaxY()));
        EXPECT_TRUE(topLeft.fuzzyEquals(Vec2(0, win.height), 0.01f)) << topLeft.x << ", " << topLeft.y;
        EXPECT_TRUE(bottomRight.fuzzyEquals(Vec2(640, 0), 0.01f)) << bottomRight.x << ", " << bottomRight.y;
        // The viewport sits on whole pixels, so its centre can miss the frame's: 42 + 683 / 2 =
        // 383.5 against 384. The tolerance is 1.5 frame pixels expressed in design units.
        EXPECT_TRUE(view->frameToDesign(Vec2(c.frame.width / 2, c.frame.height / 2))
                        .fuzzyEquals(Vec2(320, win.height / 2), 1.5f / view->getScale()));
        // In the 800 x 480 case this point lies on a bar 240 pixels wide, so the round trip holds
        // only if neither conversion clamps to the viewport.
        EXPECT_TRUE(view->designToFrame(view->frameToDesign(Vec2(7, 9))).fuzzyEquals(Vec2(7, 9), 0.01f));
        if (c.viewport.origin.x > 0) EXPECT_LT(view->frameToDesign(Vec2(0, 0)).x, 0);
    }
}

TEST(DirectorTest, AResizedFrameShowsTheScreenOnShowWholeUntilTheNextScene) {
    TestDriver driver(Size(480, 800));
    View* view = Director::getInstance()->getView();
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::FixedWidthWithBars);
    driver.runScene(Scene::create());
    view->setFrameSize(800, 480);
    // The screen was laid out for 640 x 1066.67: it keeps that size, fitted into the new frame.
    EXPECT_NEAR(Director::getInstance()->getWinSize().height, 1066.67f, 0.01f);
    // Fitting the kept 1066.67 units into 480 pixels gives a scale of 0.45, so the width is 640 *
    // 0.45 = 288 and the left bar (800 - 288) / 2 = 256.
    EXPECT_EQ(view->getViewport(), Rect(256, 0, 288, 480));
    // The next screen is made for the new frame.
    Scene* next = Scene::create();
    // Creating the scene is enough to bring in the new layout; it has not been run. The scale is
    // now 480 / 960 = 0.5, which gives the 320 pixel viewport.
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(640, 960));
    EXPECT_EQ(next->getContentSize(), Size(640, 960));
    EXPECT_EQ(view->getViewport(), Rect(240, 0, 320, 480));
}

TEST(DirectorTest, TasksFromAnotherThreadRunAtTheStartOfTheNextFrame) {
    TestDriver driver;
    driver.runScene(Scene::create());
    std::vector<std::string> order;
    std::thread other([&] { Director::getInstance()->getTaskQueue().post([&] { order.push_back("task"); }); });
    // Joining first makes sure the task is queued before the frame starts, and leaves the order
    // vector to one thread. The empty check below shows that posting does not run the task.
    other.join();
    Director::getInstance()->getRunningScene()->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
    EXPECT_TRUE(order.empty());
    driver.runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer"}));
}

TEST(DirectorTest, StoppedAnimationAndPauseHoldGameTime) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.5f, "t");
    Director::getInstance()->pause();
    // A full second passes, enough for two ticks of the half second timer if game time were
    // running.
    driver.runFrames(60);
    EXPECT_EQ(ticks, 0);
    Director::getInstance()->resume();
    driver.runFrames(30);
    // Thirty frames are exactly one interval. A single tick also shows that the paused second is
    // not made up afterwards.
    EXPECT_EQ(ticks, 1);
}

TEST(DirectorTest, ManualClockRunsWithGameTime) {
    TestDriver driver;
    driver.runScene(Scene::create());
    Clock& clock = Director::getInstance()->getClock();
    // A fixed offset makes the result independent of the machine's time zone; it is set before
    // fromLocalTime() converts a local time.
    clock.setUtcOffset(0);
    clock.setTime(clock.fromLocalTime(2026, 12, 31, 23, 59, 59));
    driver.runFrames(60);
    const LocalTime t = clock.localTime();
    EXPECT_EQ(t.year, 2027);
    // Days of the year count from zero, so 1 January is 0.
    EXPECT_EQ(t.yearDay, 0);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
    clock.advance(1000);
    // 1000 seconds after midnight is 00:16:40.
    EXPECT_EQ(clock.localTime().minute, 16);
}

TEST(DirectorTest, FrameStepsMayAddAndRemoveStepsWhileTheyRun) {
    TestDriver driver;
    driver.runScene(Scene::create());
    Director* director = Director::getInstance();
    std::vector<std::string> ran;
    // Only the addresses matter: they are the keys under which the steps are added and removed.
    int a = 0, b = 0, c = 0, d = 0;
    // a removes itself and b in its first run and adds d; c must still run in that same frame.
    director->addFrameStep(&a, [&](double) {
        ran.push_back("a");
        // The lambda goes on using its captures after removing itself, so the director has to keep
        // the callable alive until it returns.
        director->removeFrameStep(&a);
        director->removeFrameStep(&b);
        director->addFrameStep(&d, [&](double) { ran.push_back("d"); });
    });
    director->addFrameStep(&b, [&](double) { ran.push_back("b"); });
    director->addFrameStep(&c, [&](double) { ran.push_back("c"); });
    driver.runFrames(2);
    // The first frame runs a and c, the second c and d: a step added during a frame waits for the
    // next one, and b, removed before its turn, does not run at all.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "c", "d"}));
}

}  // namespace
