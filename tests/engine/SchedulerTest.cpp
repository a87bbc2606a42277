// Timers and per-frame updates: order, replacement, catch-up, pausing with the stage, global target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Checks when timers and per-frame updates fire by running an exact number of frames and counting
// calls. Each test gets a node in a running scene, because a node's timers only advance while it
// is on the stage. Times turn into frames at 60 a second, so 0.1 s is 6 frames. Callbacks capture
// local counters by reference, which stay valid while the test runs its frames.
struct SchedulerTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
};

TEST_F(SchedulerTest, SchedulingAOneShotAgainReplacesThePendingOne) {
    std::vector<std::string> calls;
    node->scheduleOnce([&](float) { calls.push_back("first"); }, 0.1f, "tiledActionEnd");
    driver.runFrames(3);
    // The same key as above, which is what makes this a replacement and not a second timer.
    node->scheduleOnce([&](float) { calls.push_back("second"); }, 0.1f, "tiledActionEnd");
    // 8 frames since the first call, so the first timer would have fired at frame 6 had it
    // survived.
    driver.runFrames(5);
    EXPECT_TRUE(calls.empty());  // the delay started again at the second call
    driver.runFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    // Long enough for three more delays, to show that the timer is spent after one call.
    driver.runFrames(20);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, ZeroDelayRunsOnTheNextFrameNeverInline) {
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0, "next");
    // Checked before any frame runs: even without a delay the callback waits for the scheduler.
    EXPECT_EQ(calls, 0);
    driver.runFrames(1);
    EXPECT_EQ(calls, 1);
    driver.runFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, PerFrameUpdateStartsOnTheFrameAfterScheduling) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* counter = new Counter();
    // Hands the new node to the pool. The parent's reference then keeps it alive.
    counter->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    EXPECT_EQ(counter->updates, 0);
    driver.runFrames(116);
    // One update for each frame, the first included: none is lost after scheduling and none
    // doubled.
    EXPECT_EQ(counter->updates, 116);
}

TEST_F(SchedulerTest, IntervalTimersKeepTheirPaceAndDueTimersRunInSchedulingOrder) {
    std::vector<std::string> calls;
    int fast = 0;
    node->schedule([&](float) { calls.push_back("a"); }, 0.05f, "a");
    node->schedule([&](float) { calls.push_back("b"); }, 0.05f, "b");
    // One second holds 1 / 0.02 = 50 ticks, though frames and ticks do not line up. The time left
    // over must be carried on to reach that count.
    node->schedule([&](float) { ++fast; }, 0.02f, "reel");
    driver.runFrames(60);
    // 60 frames are one second, or 20 ticks of 0.05 s for each of the two timers.
    EXPECT_EQ(calls.size(), 40u);
    EXPECT_EQ(calls[0], "a");
    EXPECT_EQ(calls[1], "b");
    EXPECT_EQ(fast, 50);  // ticks shorter than a frame all run, some frames twice
}

TEST_F(SchedulerTest, AnIntervalTooSmallToCountStillLetsTheFrameEnd) {
    unsigned int ticks = 0;
    // An interval this small vanishes when subtracted from a float the size of a frame time, so
    // catching up would not end without a limit.
    node->schedule([&](float) { ++ticks; }, 1e-20f, "tiny");
    driver.runFrames(2);
    // Both frames run up to the limit exactly, and the frame then goes on.
    EXPECT_EQ(ticks, 2 * Scheduler::kMaxTicksPerFrame);
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    std::vector<unsigned long> at;
    const unsigned long start = driver.frame();
    // The arguments after the callback are interval, repeats and delay. The first call comes after
    // 0.5 s at frame 30, then two repeats follow 6 frames apart, three calls in all.
    node->schedule([&](float) { at.push_back(driver.frame() - start); }, 0.1f, 2, 0.5f, "r");
    // Far past frame 42, so a fourth call would show.
    driver.runFrames(120);
    EXPECT_EQ(at, (std::vector<unsigned long>{30, 36, 42}));
}

TEST_F(SchedulerTest, UnscheduleAllStopsTimersButNotActions) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 1.0f, "updateTime");
    node->runAction(MoveTo::create(0.5, Vec2(30, 0)));
    driver.runFrames(10);
    // Called at frame 10, before the 1 s timer was due and with the 30-frame move still under way.
    node->unscheduleAllCallbacks();
    driver.runFrames(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(SchedulerTest, CallbackCanUnscheduleItselfAndOthers) {
    int own = 0, other = 0;
    node->schedule(
        [&](float) {
            ++own;
            // Both timers fall due in the same frame and this one runs first. The other must then
            // be skipped although its turn was already due.
            node->unschedule("own");
            node->unschedule("other");
        },
        0.1f, "own");
    node->schedule([&](float) { ++other; }, 0.1f, "other");
    driver.runFrames(30);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, TimerCallbackMayRemoveItsOwnNode) {
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            // The node may lose its last reference here while its own timer is still being run, so
            // the scheduler must not rely on it afterwards.
            node->removeFromParent();
        },
        0.1f, "bye");
    driver.runFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, TimersPauseOffTheStageAndResumeOnReentry) {
    int ticks = 0;
    // The parent's reference goes with the removal. This one bridges the time until the node is
    // added again.
    node->retain();
    node->schedule([&](float) { ++ticks; }, 0.5f, "t");
    driver.runFrames(20);
    // Passing false keeps the timers. They are only paused, with 20 of their 30 frames already
    // counted.
    node->removeFromParentAndCleanup(false);
    driver.runFrames(100);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    // Balances the retain above, now that the scene holds the node again.
    node->release();
    // 20 frames before and 10 after make the 0.5 s. The 100 frames off the stage do not count.
    driver.runFrames(10);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SchedulerTest, GlobalTargetRunsAcrossSceneChanges) {
    int ticks = 0;
    // Bound to the scheduler's global target and not to a node, so leaving the scene neither
    // pauses nor removes it.
    Director::getInstance()->getScheduler()->schedule([&](float) { ++ticks; }, Scheduler::globalTarget(), 1.0f, false,
                                                      "energy");
    driver.runFrames(60);
    Director::getInstance()->replaceScene(Scene::create());
    driver.runFrames(60);
    // One tick in each scene, after 60 and 120 frames.
    EXPECT_EQ(ticks, 2);
}

}  // namespace
