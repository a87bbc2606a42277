// Action timing, completion order, easing end values and removal while running.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Runs actions on nodes of a live scene and checks in which frame they end and what values they
// leave. The fixture puts one empty node on a running scene; nothing moves until the driver steps
// frames. A frame lasts 1/60 s, so 0.1 s is six frames, and the expected frame numbers follow from
// the durations that way. Several tests remove or stop the node midway, and those must mind who
// still holds it.
struct ActionTest : ::testing::Test {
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

TEST_F(ActionTest, SequenceOfMoveAndCallbackFiresInFrameSix) {
    unsigned long firedAt = 0;
    const unsigned long start = driver.frame();
    node->runAction(Sequence::create(MoveTo::create(0.1, Vec2(100, 50)),
                                     CallFunc::create([&] { firedAt = driver.frame() - start; })));
    // After five frames 5/60 s have passed, just short of 0.1 s, so the move is still under way
    // and firedAt keeps its starting 0.
    driver.runFrames(5);
    EXPECT_EQ(firedAt, 0u);
    EXPECT_LT(node->getPositionX(), 100);
    driver.runFrames(1);
    EXPECT_EQ(firedAt, 6u);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

TEST_F(ActionTest, CallbackNeverRunsInsideRunAction) {
    bool called = false;
    node->runAction(CallFunc::create([&] { called = true; }));
    EXPECT_FALSE(called);
    driver.runFrames(1);
    EXPECT_TRUE(called);
}

// The callback runs in frame 1 and the move it starts takes frames 2 to 7. Had the move also
// advanced in frame 1, it would be done at 6.
TEST_F(ActionTest, ActionStartedDuringAFrameFirstAdvancesInTheNext) {
    // A callback that starts a move: the move takes its own six frames after that frame.
    unsigned long doneAt = 0;
    const unsigned long start = driver.frame();
    node->runAction(CallFunc::create([&] {
        node->runAction(Sequence::create(MoveBy::create(0.1, Vec2(10, 0)),
                                         CallFunc::create([&] { doneAt = driver.frame() - start; })));
    }));
    driver.runFrames(10);
    EXPECT_EQ(doneAt, 7u);
}

TEST_F(ActionTest, SequenceCarriesTheRestOfAFrameIntoTheNextPart) {
    // 0.05 + 0.05 s: the second part starts inside frame 3 and ends in frame 6, not frame 7.
    std::vector<unsigned long> ends;
    const unsigned long start = driver.frame();
    auto mark = [&] { ends.push_back(driver.frame() - start); };
    node->runAction(Sequence::create(DelayTime::create(0.05), CallFunc::create(mark), DelayTime::create(0.05),
                                     CallFunc::create(mark), CallFunc::create(mark)));
    driver.runFrames(8);
    // Comparing the whole list also catches a mark that fires twice. The last two marks take no
    // time, so both land in frame 6.
    EXPECT_EQ(ends, (std::vector<unsigned long>{3, 6, 6}));
}

TEST_F(ActionTest, SpawnEndsWithItsLongestPart) {
    unsigned long doneAt = 0;
    const unsigned long start = driver.frame();
    node->runAction(Sequence::create(Spawn::create(MoveTo::create(0.1, Vec2(10, 0)), ScaleTo::create(0.5, 2.0f)),
                                     CallFunc::create([&] { doneAt = driver.frame() - start; })));
    // The move is complete after its six frames, while the scaling, which needs thirty, is a fifth
    // of the way.
    driver.runFrames(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_LT(node->getScale(), 2.0f);
    driver.runFrames(30);
    // 36 frames have run by now, yet the callback noted 30: the sequence waited for the longer
    // part and no more.
    EXPECT_EQ(doneAt, 30u);
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionTest, EveryEaseLandsExactlyOnItsEndValue) {
    using Make = ActionInterval* (*)(ActionInterval*);
    const std::vector<Make> eases = {
        [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); },
    };
    std::vector<Node*> nodes;
    for (Make make : eases) {
        Node* n = Node::create();
        n->setPosition(3, 7);
        scene->addChild(n);
        // With fractional targets, a result computed as start plus distance can miss by a rounding
        // step. The exact comparisons below therefore hold only if the last step lands on the
        // target itself.
        n->runAction(make(Spawn::create(MoveTo::create(0.3, Vec2(123.4f, -56.7f)), ScaleTo::create(0.3, 1.37f))));
        nodes.push_back(n);
    }
    // 0.3 s is exactly 18 frames. No spare frame is given, so each action must both land and leave
    // the running list in its last one.
    driver.runFrames(18);
    for (Node* n : nodes) {
        EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f));
        EXPECT_EQ(n->getScaleX(), 1.37f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, BackOutOvershootsBeforeLanding) {
    node->runAction(EaseBackOut::create(MoveTo::create(1.0, Vec2(100, 0))));
    float furthest = 0;
    // The overshoot shows only between start and end, so the position is sampled after each of the
    // 60 frames.
    for (int i = 0; i < 60; ++i) {
        driver.runFrames(1);
        furthest = std::max(furthest, node->getPositionX());
    }
    EXPECT_GT(furthest, 100);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, StopAllActionsCallsNoPendingCallback) {
    bool called = false;
    node->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { called = true; })));
    // Halfway through the six-frame delay; the ten frames after the stop run well past the moment
    // the callback was due.
    driver.runFrames(3);
    node->stopAllActions();
    driver.runFrames(10);
    EXPECT_FALSE(called);
}

TEST_F(ActionTest, RemovingANodeWithCleanupWhileItMovesStopsEverything) {
    bool called = false;
    node->runAction(Sequence::create(MoveTo::create(0.2, Vec2(50, 50)), CallFunc::create([&] { called = true; })));
    driver.runFrames(2);
    node->removeFromParent();
    // The test holds no reference of its own, so the pointer must not be used once the scene has
    // let go of the node.
    node = nullptr;
    driver.runFrames(20);
    EXPECT_FALSE(called);
    // The node can't be asked any more, so the manager's total over all nodes is checked instead.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NodeRemovedWithoutCleanupPausesAndResumesOnReentry) {
    // Keeps the node alive while it has no parent. The matching release comes only after the scene
    // has taken it back.
    node->retain();
    node->runAction(MoveTo::create(0.1, Vec2(60, 0)));
    driver.runFrames(3);
    const float partWay = node->getPositionX();
    node->removeFromParentAndCleanup(false);
    driver.runFrames(10);
    EXPECT_EQ(node->getPositionX(), partWay);
    scene->addChild(node);
    node->release();
    // Three frames ran before the removal, so three of the six remain. Frames spent off the stage
    // must not count, and the move must not start over.
    driver.runFrames(3);
    EXPECT_EQ(node->getPositionX(), 60);
}

// A parent that counts the calls reaching its removeChild override, then lets Node do the actual
// removal. A removal that bypassed the virtual method would leave the count at zero.
struct WatchingParent : Node {
    static WatchingParent* create() {
        auto* p = new WatchingParent();
        p->init();
        p->autorelease();
        return p;
    }
    void removeChild(Node* child, bool cleanup) override {
        ++removals;
        Node::removeChild(child, cleanup);
    }
    int removals = 0;
};

TEST_F(ActionTest, RemoveSelfGoesThroughTheParentsRemoveChild) {
    auto* parent = WatchingParent::create();
    scene->addChild(parent);
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(Sequence::create(DelayTime::create(0.05), RemoveSelf::create()));
    driver.runFrames(3);
    EXPECT_EQ(parent->removals, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionTest, CallbackMayRemoveItsOwnNode) {
    bool after = false;
    // The lambda copies this pointer, because the member is set to null before the callback gets
    // to run in the first frame.
    Node* self = node;
    node->runAction(Sequence::create(CallFunc::create([self] { self->removeFromParent(); }),
                                     CallFunc::create([&] { after = true; })));
    node = nullptr;
    driver.runFrames(3);
    // Removing the node ends the sequence that is running at that moment, so its second callback
    // is never reached.
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForeverCountTheirCycles) {
    int repeated = 0, forever = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++repeated; })), 3));
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.25), CallFunc::create([&] { ++forever; }))));
    // In 60 frames the repeat completes cycles in frames 6, 12 and 18 and then ends. The endless
    // one completes them in frames 15, 30, 45 and 60 and stays in the running list.
    driver.runFrames(60);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

// A frame has room for more than 10^18 cycles of 1e-20 s, so carrying the leftover time from cycle
// to cycle would practically never finish. The count must stay within kMaxTicksPerFrame + 1 for
// each of the two frames, and being cut short must not end the action.
TEST_F(ActionTest, RepeatForeverOfAVanishingCycleLetsTheFrameEnd) {
    unsigned int cycles = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(1e-20), CallFunc::create([&] { ++cycles; }))));
    driver.runFrames(2);
    EXPECT_GT(cycles, 0u);
    EXPECT_LE(cycles, 2 * (Scheduler::kMaxTicksPerFrame + 1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Both moves run during the first six frames. Each has to add its own step to the current
// position; writing start plus progress would wipe out the other's share.
TEST_F(ActionTest, MoveBysOnOneNodeAddUp) {
    node->runAction(MoveBy::create(0.1, Vec2(10, 0)));
    node->runAction(MoveBy::create(0.2, Vec2(0, 20)));
    driver.runFrames(12);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    node->runAction(Blink::create(0.5, 3));
    int changes = 0;
    bool last = node->isVisible();
    // Three blinks in 30 frames, each one change to hidden and one back, make six changes. Looking
    // after every frame makes sure none is missed.
    for (int i = 0; i < 30; ++i) {
        driver.runFrames(1);
        if (node->isVisible() != last) ++changes;
        last = node->isVisible();
    }
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, FadesTintsAndRotationsReachTheirTargets) {
    // Starts from fully transparent, so that the fade has a distance to cover.
    node->setOpacity(0);
    node->runAction(Spawn::create(FadeIn::create(0.2), TintTo::create(0.2, Color3B(10, 20, 30)),
                                  RotateTo::create(0.2, 1800), ScaleTo::create(0.2, -1.0f, 0.5f)));
    driver.runFrames(12);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    // Five full turns are kept as 1800 and not reduced to an angle below 360.
    EXPECT_EQ(node->getRotation(), 1800);
    EXPECT_EQ(node->getScaleX(), -1.0f);
    EXPECT_EQ(node->getScaleY(), 0.5f);
}

TEST_F(ActionTest, BezierEndsOnItsEndPoint) {
    node->runAction(BezierTo::create(1.0, BezierConfig{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}));
    driver.runFrames(30);
    // Halfway along the curve the height is 0.375 * 100 + 0.375 * 100 = 75. A straight line from
    // start to end would stay at 0.
    EXPECT_GT(node->getPositionY(), 50);
    driver.runFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(ActionTest, ClonedActionRunsIndependently) {
    auto* move = MoveBy::create(0.1, Vec2(5, 0));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // The clone needs its own progress and its own node, since both run through the same six
    // frames side by side.
    other->runAction(move->clone());
    driver.runFrames(6);
    EXPECT_EQ(node->getPosition(), Vec2(5, 0));
    EXPECT_EQ(other->getPosition(), Vec2(5, 0));
}

TEST_F(ActionTest, ActionsOfANodeOffTheStageWaitForIt) {
    Node* loose = Node::create();
    // No parent holds this node yet, so the test has to until the scene takes it.
    loose->retain();
    loose->runAction(MoveTo::create(0.1, Vec2(9, 9)));
    // More than the six frames the move needs, so an action that ran off the stage would have
    // finished by now.
    driver.runFrames(10);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    scene->addChild(loose);
    loose->release();
    // The full six frames are still needed after the node enters, as none of the waiting time was
    // used up.
    driver.runFrames(6);
    EXPECT_EQ(loose->getPosition(), Vec2(9, 9));
}

}  // namespace
