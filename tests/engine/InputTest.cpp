// Touch claiming and swallowing in scene-graph order, fixed priorities, and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Sends taps, swipes and key presses through a TestDriver to the Director's event dispatcher and
// compares what the listeners record, in order, with an expected list. SetUp puts an empty scene
// on stage before each test, so nodes added to it can receive input at once. listen() attaches a
// touch listener to a node, and its callbacks append the node's label and the phase to the shared
// calls vector. The answer from the began callback decides whether that listener hears the rest of
// the touch.
struct InputTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
    }

    // The two flags are independent inputs: claim is what onTouchBegan returns, while swallow is
    // set on the listener up front. Swallowing only takes effect once the touch is claimed, so
    // claim false with swallow true still lets the touch pass on.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name and claim are captured by value because the callback runs long after listen() has
        // returned and its reference parameter may be gone.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            calls.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + " cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(InputTest, FrontLayerThatSwallowsHidesTheTouchFromTheLayerBehind) {
    Layer* game = Layer::create();
    Layer* dialog = Layer::create();
    scene->addChild(game, 0);
    scene->addChild(dialog, 34);
    listen(game, "game", true, true);
    listen(dialog, "dialog", true, true);
    // Three steps give two "moved" entries between began and ended.
    driver.swipe(Vec2(100, 100), Vec2(300, 100), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog began", "dialog moved", "dialog moved", "dialog ended"}));
}

TEST_F(InputTest, UnclaimedTouchGoesOnToTheNextListener) {
    Layer* game = Layer::create();
    Layer* shade = Layer::create();
    scene->addChild(game, 0);
    scene->addChild(shade, 1000);
    listen(game, "game", true, true);
    listen(shade, "shade", false, true);
    driver.tap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"shade began", "game began", "game ended"}));
}

TEST_F(InputTest, NonSwallowingClaimLetsOthersClaimToo) {
    Layer* back = Layer::create();
    Layer* front = Layer::create();
    scene->addChild(back);
    scene->addChild(front);  // same z, later arrival: in front
    listen(back, "back", true, true);
    // The front layer claims without swallowing, so the back layer is asked too. Both then own the
    // touch and get its end, front first.
    listen(front, "front", true, false);
    driver.tap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"front began", "back began", "front ended", "back ended"}));
}

TEST_F(InputTest, ChildrenAreAskedBeforeTheirParentUnlessDrawnUnderIt) {
    Layer* parent = Layer::create();
    scene->addChild(parent);
    Node* over = Node::create();
    Node* under = Node::create();
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    // All three decline the touch, so each is asked in turn and no "ended" entry follows.
    listen(parent, "parent", false, false);
    listen(over, "over", false, false);
    listen(under, "under", false, false);
    driver.tap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"over began", "parent began", "under began"}));
}

TEST_F(InputTest, FixedPrioritiesComeBeforeOrAfterTheSceneGraph) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "graph", false, false);
    auto* early = EventListenerTouchOneByOne::create();
    early->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("early");
        return false;
    };
    auto* late = EventListenerTouchOneByOne::create();
    late->onTouchBegan = [this](Touch*, Event*) {
        calls.push_back("late");
        return false;
    };
    auto* input = Director::getInstance()->getEventDispatcher();
    // late is registered before early, so the expected order can only come from the priorities:
    // -5, then the scene graph, then 5.
    input->addEventListenerWithFixedPriority(late, 5);
    input->addEventListenerWithFixedPriority(early, -5);
    driver.tap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "graph began", "late"}));
}

TEST_F(InputTest, ListenersOfNodesOffTheStageHearNothing) {
    Node* loose = Node::create();
    // This reference keeps the node alive once it has left its parent; the release at the end of
    // the test balances it.
    loose->retain();
    listen(loose, "loose", true, true);
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, true);
    // The node goes on stage and straight off again, so its listener must fall silent on exit, not
    // merely start out silent.
    layer->addChild(loose);
    loose->removeFromParentAndCleanup(false);
    driver.tap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"layer began", "layer ended"}));
    loose->release();
}

TEST_F(InputTest, ClaimerRemovedMidTouchGetsNoMoreEvents) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, true);
    driver.touchDown(Vec2(5, 5));
    // The layer leaves between touch down and touch up, so its claim lapses: neither "ended" nor
    // "cancelled" may arrive.
    layer->removeFromParent();
    driver.touchUp(Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"layer began"}));
}

TEST_F(InputTest, TouchLocationsAndTheSecondFingerIsIgnored) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Vec2 start, end;
    auto* l = EventListenerTouchOneByOne::create();
    int began = 0;
    l->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return true;
    };
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        end = t->getLocation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    driver.touchDown(Vec2(100, 500));
    // The first finger is still down, so this touch must not reach onTouchBegan. The release then
    // belongs to the first finger, which is why the start stays (100, 500) and not (200, 200).
    driver.touchDown(Vec2(200, 200));
    driver.touchUp(Vec2(100, 700));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(start, Vec2(100, 500));
    EXPECT_EQ(end, Vec2(100, 700));
}

TEST_F(InputTest, BackKeyReachesEveryKeyboardListenerOnStage) {
    Layer* game = Layer::create();
    Layer* dialog = Layer::create();
    scene->addChild(game);
    scene->addChild(dialog);
    std::vector<int> codes;
    for (Layer* layer : {game, dialog}) {
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&](KeyCode code, Event*) { codes.push_back(static_cast<int>(code)); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    }
    driver.pressKey(KeyCode::Back);
    // Both listeners record the same code, so this checks that each was called, not in which
    // order.
    EXPECT_EQ(codes, (std::vector<int>{6, 6}));
}

}  // namespace
