// Widget touches: press and release events, who takes a touch, check boxes, press looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using testing_support::TestDriver;
using Type = Widget::TouchEventType;

namespace {

// Feeds scripted touches into a running scene and compares the strings that the listeners record
// with an expected list, so both the events and their order count. The fixture builds one panel in
// a scene, and a test adds its widgets there before touching them. Listeners write to the shared
// events vector, which has to be cleared wherever one test checks several touches in turn. The
// look test records in the button itself instead.
const char* name(Type type) {
    switch (type) {
        case Type::BEGAN:
            return "began";
        case Type::MOVED:
            return "moved";
        case Type::ENDED:
            return "ended";
        case Type::CANCELED:
            return "canceled";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

// googletest builds a new fixture for each test, so events starts empty and no widget carries over
// from another test.
struct WidgetTouchTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    Layout* panel = nullptr;
    std::vector<std::string> events;

    // Button positions are given in the panel's coordinates and touches use the same numbers, so
    // the panel has to stay at the scene's origin.
    void SetUp() override {
        scene = Scene::create();
        panel = Layout::create();
        panel->setContentSize(Size(640, 1066));
        scene->addChild(panel);
        driver.runScene(scene);
    }

    // A 100 x 60 button centred on (200, 300).
    Button* addButton(Node* parent, const std::string& label) {
        Button* button = Button::create();
        // The button covers x 150 to 250 and y 270 to 330; the touch points in the tests are
        // chosen against these edges.
        button->setContentSize(Size(100, 60));
        button->setPosition(Vec2(200, 300));
        // The label is captured by value because the listener outlives this call. An entry reads
        // like "ok began".
        button->addTouchEventListener([this, label](Ref*, Type type) { events.push_back(label + " " + name(type)); });
        parent->addChild(button);
        return button;
    }

    // A layer behind everything that claims every touch it is offered.
    void addBackstop() {
        Layer* back = Layer::create();
        // The order -10 puts the layer behind the panel, so a touch reaches it only when no widget
        // in front has taken it.
        scene->addChild(back, -10);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch*, Event*) {
            events.push_back("backstop began");
            // Returning true claims the touch. Only the press is recorded, so a whole tap that
            // falls through leaves a single entry.
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    }

    // Steps run in order: d presses, m moves, u releases. Any other letter is skipped without an
    // error.
    void play(const std::vector<std::pair<char, Vec2>>& steps) {
        for (const auto& [kind, at] : steps) {
            if (kind == 'd') driver.touchDown(at);
            if (kind == 'm') driver.touchMove(at);
            if (kind == 'u') driver.touchUp(at);
        }
    }
};

TEST_F(WidgetTouchTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    addButton(panel, "ok");
    // (210, 310) lies within 150 to 250 and 270 to 330; (400, 600) misses the button on both axes
    // but is still over the panel.
    const Vec2 inside(210, 310), outside(400, 600);
    struct Case {
        std::vector<std::pair<char, Vec2>> steps;
        std::vector<std::string> expected;
    };
    // The place of the release decides between ended and canceled, so leaving and coming back
    // still ends. A touch that starts outside gives the button nothing, even when it is released
    // on it.
    const std::vector<Case> cases = {
        {{{'d', inside}, {'u', inside}}, {"ok began", "ok ended"}},
        {{{'d', inside}, {'m', outside}, {'u', outside}}, {"ok began", "ok moved", "ok canceled"}},
        {{{'d', inside}, {'m', outside}, {'m', inside}, {'u', inside}},
         {"ok began", "ok moved", "ok moved", "ok ended"}},
        {{{'d', outside}, {'m', inside}, {'u', inside}}, {}},
    };
    for (const Case& c : cases) {
        // One button serves all the cases, so old entries must go. Each case also ends with a
        // release, which leaves no finger down for the next.
        events.clear();
        play(c.steps);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(WidgetTouchTest, OnlyAnEnabledTouchableVisibleHitWidgetTakesTheTouch) {
    // The layer hangs on the scene, not the panel, so it survives the removal of the panel's
    // children in the loop.
    addBackstop();
    struct Case {
        const char* what;
        std::function<void(Button*)> setUp;
        Vec2 at;
        std::vector<std::string> expected;
    };
    // Disabled and not bright differ: a button that is not bright still takes the touch, while a
    // disabled one lets it fall through.
    const std::vector<Case> cases = {
        {"hit", [](Button*) {}, Vec2(160, 280), {"ok began", "ok ended"}},
        {"missed", [](Button*) {}, Vec2(260, 300), {"backstop began"}},
        {"disabled", [](Button* b) { b->setEnabled(false); }, Vec2(200, 300), {"backstop began"}},
        {"not bright", [](Button* b) { b->setBright(false); }, Vec2(200, 300), {"ok began", "ok ended"}},
        {"not touchable", [](Button* b) { b->setTouchEnabled(false); }, Vec2(200, 300), {"backstop began"}},
        {"parent hidden", [this](Button*) { panel->setVisible(false); }, Vec2(200, 300), {"backstop began"}},
        // The part of the button outside a clipping panel takes nothing.
        {"clipped",
         [this](Button*) {
             // The panel now ends at x 200 and cuts the button, which spans 150 to 250. The tap at
             // x 240 is on the button but outside the panel.
             panel->setContentSize(Size(200, 1066));
             panel->setClippingEnabled(true);
         },
         Vec2(240, 300),
         {"backstop began"}},
    };
    for (const Case& c : cases) {
        // Two cases change the shared panel, so its state is restored here; changes to a button
        // vanish with the button.
        panel->setVisible(true);
        panel->setContentSize(Size(640, 1066));
        panel->setClippingEnabled(false);
        panel->removeAllChildren();
        Button* button = addButton(panel, "ok");
        c.setUp(button);
        events.clear();
        driver.tap(c.at);
        EXPECT_EQ(events, c.expected) << c.what;
    }
}

TEST_F(WidgetTouchTest, CheckBoxTogglesOnTapButNotWhenSetFromCode) {
    CheckBox* box = CheckBox::create();
    box->setContentSize(Size(40, 40));
    box->setPosition(Vec2(100, 100));
    panel->addChild(box);
    box->addTouchEventListener([this](Ref*, Type type) { events.push_back(name(type)); });
    // Counts selected events only, because && skips the increment for unselected ones. The first
    // tap makes it 1, the second unselects, and the third makes it 2, which the handler refuses.
    int selectedEvents = 0;
    box->addEventListener([this, &selectedEvents](Ref* sender, CheckBox::EventType type) {
        const bool selected = type == CheckBox::EventType::SELECTED;
        events.push_back(selected ? "selected" : "unselected");
        // A handler that refuses the selection unselects inside its own event.
        if (selected && ++selectedEvents == 2) static_cast<CheckBox*>(sender)->setSelectedState(false);
    });

    driver.tap(Vec2(100, 100));
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended", "selected"}));

    events.clear();
    // The two calls leave the box selected, as the first tap did, so the next tap unselects it.
    box->setSelectedState(false);
    box->setSelectedState(true);
    EXPECT_TRUE(events.empty());

    driver.tap(Vec2(100, 100));
    EXPECT_FALSE(box->isSelected());
    driver.tap(Vec2(100, 100));
    EXPECT_FALSE(box->isSelected());
    // No "unselected" follows the last "selected": setting the state from code stays silent inside
    // the handler too.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended", "unselected", "began", "ended", "selected"}));

    // A release outside leaves the state alone.
    events.clear();
    driver.touchDown(Vec2(100, 100));
    driver.touchUp(Vec2(300, 300));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"began", "canceled"}));
}

// A button with its own look, as a subclass that replaces the pictures would be.
class LookButton : public Button {
public:
    // Hides Button::create(), which would make a plain button without the recording overrides. The
    // result is autoreleased, so it needs a parent to keep it.
    static LookButton* create() {
        auto* b = new LookButton();
        b->init();
        b->autorelease();
        return b;
    }
    std::vector<std::string> looks;

protected:
    // These overrides do not call the base class, so a change of look only adds an entry.
    void onPressStateChangedToNormal() override { looks.push_back("normal"); }
    void onPressStateChangedToPressed() override { looks.push_back("pressed"); }
    void onPressStateChangedToDisabled() override { looks.push_back("disabled"); }
};

TEST_F(WidgetTouchTest, PressLooksFollowTouchesAndState) {
    LookButton* button = LookButton::create();
    button->setContentSize(Size(100, 60));
    button->setPosition(Vec2(200, 300));
    panel->addChild(button);

    driver.touchDown(Vec2(200, 300));
    // x 500 is off the button, which ends at 250, so the look goes back to normal while the finger
    // is still down.
    driver.touchMove(Vec2(500, 300));
    driver.touchMove(Vec2(210, 300));
    driver.touchUp(Vec2(210, 300));
    EXPECT_EQ(button->looks, (std::vector<std::string>{"pressed", "normal", "pressed", "normal"}));

    button->looks.clear();
    button->setEnabled(false);
    // A tap on the disabled button must add no look; the four entries come from the four state
    // calls alone.
    driver.tap(Vec2(200, 300));
    button->setEnabled(true);
    button->setBright(false);
    button->setBright(true);
    EXPECT_EQ(button->looks, (std::vector<std::string>{"disabled", "normal", "disabled", "normal"}));
}

TEST_F(WidgetTouchTest, AHandlerMayRemoveItsOwnWidget) {
    Button* button = addButton(panel, "close");
    // Replaces the listener set by addButton, which is why the entries lack the "close" label.
    button->addTouchEventListener([this](Ref* sender, Type type) {
        events.push_back(name(type));
        // The widget leaves its parent while its own event is still being delivered, so the
        // parent's hold on it cannot be what keeps it alive until the handler returns.
        if (type == Type::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    driver.tap(Vec2(200, 300));
    driver.runFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(panel->getChildrenCount(), 0u);
}

}  // namespace
