// Scroll and page views: taps versus drags, scrolling from code, edges, bounce, inertia, pages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using testing_support::TestDriver;
using Type = Widget::TouchEventType;

namespace {

// Drives scroll and page views with simulated touches and counted frames, then checks where their
// inner container ends up. SetUp() builds one fixed scene for the scroll view tests, and the
// expected numbers follow from its sizes. A touch reaches the button first and is taken over by
// the view once it becomes a drag, which the events list makes visible. Motion that goes on after
// a release needs frames to run, so tests call settle() or run a set time before reading a resting
// position. The page view tests have a fixture of their own that records page turns.
struct ScrollViewTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    Button* button = nullptr;
    std::vector<std::string> events;

    // A 300 x 400 vertical view at (100, 100) over 1000 units of content, showing its top, with a
    // 100 x 60 button whose centre is on screen at (250, 400).
    void SetUp() override {
        scene = Scene::create();
        view = ScrollView::create();
        view->setContentSize(Size(300, 400));
        // Set after the view's own size, since the container is never smaller than the view. The
        // content is 600 units taller than the view, and that is the whole scroll range.
        view->setInnerContainerSize(Size(300, 1000));
        view->setPosition(Vec2(100, 100));
        scene->addChild(view);
        button = Button::create();
        button->setContentSize(Size(100, 60));
        // A position in the content, not on screen. With the container at -600 the centre appears
        // at x = 100 + 150 = 250 and y = 100 - 600 + 900 = 400.
        button->setPosition(Vec2(150, 900));
        // Records the touch phases in order, so a test can compare the whole sequence and notice
        // an extra or missing event.
        button->addTouchEventListener([this](Ref*, Type type) {
            events.push_back(type == Type::BEGAN   ? "began"
                             : type == Type::MOVED ? "moved"
                             : type == Type::ENDED ? "ended"
                                                   : "canceled");
        });
        view->addChild(button);
        driver.runScene(scene);
    }

    // The container's lower edge relative to the view's. It is 400 - 1000 = -600 when the top
    // shows and 0 when the bottom shows, so larger values mean further down the content.
    float innerY() const { return view->getInnerContainerPosition().y; }
    // Three seconds are ample for inertia and bounce to end, so what is read afterwards is a
    // resting position.
    void settle() { driver.runSeconds(3); }
};

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerWithTheTopShowing) {
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    EXPECT_FLOAT_EQ(innerY(), -600);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    EXPECT_EQ(TestDriver::centreOf(button), Vec2(250, 400));
    view->removeAllChildren();
    // Clearing the view empties the container but keeps the container itself, so the view can take
    // children again.
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
}

TEST_F(ScrollViewTest, ATapPressesTheButtonAndADragScrollsWithoutPressingIt) {
    driver.tap(Vec2(250, 400));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_FLOAT_EQ(innerY(), -600);

    // A small wobble is still a tap.
    events.clear();
    driver.touchDown(Vec2(250, 400));
    // The finger is about 7 units from its start here (4 across, 6 up). That is below the drag
    // distance, so the button keeps the touch and the content stays still.
    driver.touchMove(Vec2(254, 406));
    driver.touchUp(Vec2(252, 404));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_FLOAT_EQ(innerY(), -600);

    events.clear();
    driver.swipe(Vec2(250, 400), Vec2(250, 480), 4);
    // When the view takes the touch, the button gets "canceled" in place of "ended", so code that
    // acts on "ended" does not run.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "canceled"}));
    // The finger moved up 80, so the content follows to at least -600 + 80 = -520. Inertia may
    // carry it on, hence a lower bound, and the 0.01 absorbs rounding.
    EXPECT_GE(innerY(), -520 - 0.01f);
    settle();
    EXPECT_GE(innerY(), -520 - 0.01f);
    EXPECT_LE(innerY(), 0);
    EXPECT_FALSE(view->isAutoScrolling());

    // A drag that starts on the view itself scrolls too.
    const float before = innerY();
    // This point is inside the view and left of the button, which spans x 200 to 300. The content
    // is at -520 or above, so the 40 units down cannot run into the top edge at -600.
    driver.swipe(Vec2(150, 150), Vec2(150, 110), 4);
    EXPECT_LT(innerY(), before);
}

TEST_F(ScrollViewTest, PercentsRunFromTheTopToTheBottom) {
    view->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(innerY(), 0);
    view->jumpToPercentVertical(25);
    // One percent is 6 of the 600 units: -600 + 25 * 6 = -450.
    EXPECT_FLOAT_EQ(innerY(), -450);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 25);
    view->jumpToPercentVertical(-30);
    // A percentage below 0 is clamped to the top and does not open a gap above the content.
    EXPECT_FLOAT_EQ(innerY(), -600);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
}

TEST_F(ScrollViewTest, ATimedScrollLandsExactlyWhenItsTimeIsUp) {
    view->scrollToPercentVertical(50, 0.2f, true);
    // The driver's frames last 1/60 s, so 0.2 s are 12 of them. After 11 the view must still be
    // moving, and the twelfth has to land on the target exactly, not merely near it.
    driver.runFrames(11);
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_GT(innerY(), -600);
    EXPECT_LT(innerY(), -300);
    driver.runFrames(1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(innerY(), -300);

    // Horizontal views go to their right end the same way.
    ScrollView* bar = ScrollView::create();
    bar->setDirection(ScrollView::Direction::HORIZONTAL);
    bar->setContentSize(Size(640, 150));
    // The content is 123 * 7 + 25 = 886 wide in a view of 640, so the right end is reached at x =
    // 640 - 886 = -246.
    bar->setInnerContainerSize(Size(123 * 7 + 25, 150));
    scene->addChild(bar);
    bar->scrollToRight(0.2f, true);
    driver.runFrames(12);
    EXPECT_FLOAT_EQ(bar->getInnerContainerPosition().x, 640 - (123 * 7 + 25));
    EXPECT_FLOAT_EQ(bar->getScrolledPercentHorizontal(), 100);
}

TEST_F(ScrollViewTest, DraggingPastAnEdgeBouncesBackOnlyWhenBounceIsOn) {
    for (bool bounce : {false, true}) {
        // Puts the second pass at the same start as the first, whatever the first one left behind.
        view->jumpToTop();
        view->setBounceEnabled(bounce);
        float furthest = innerY();
        // Starts below the button, which covers y 370 to 430 at the top position, so the drag
        // begins on the view itself.
        driver.touchDown(Vec2(250, 300));
        for (int i = 1; i <= 10; ++i) {
            driver.touchMove(Vec2(250, 300 - 15.f * i));
            // The lowest point is noted during the drag, because after the release the content
            // springs back and the overshoot is lost.
            furthest = std::min(furthest, innerY());
        }
        driver.touchUp(Vec2(250, 150));
        if (bounce) {
            // The finger travels 150 past the edge, so the lowest point has to lie between -620
            // and -750: a visible overshoot, but less than the full distance.
            EXPECT_LT(furthest, -600 - 20) << "the content follows the finger past the edge";
            EXPECT_GT(furthest, -600 - 150) << "but lags behind it";
        } else {
            EXPECT_FLOAT_EQ(furthest, -600);
        }
        settle();
        EXPECT_FLOAT_EQ(innerY(), -600) << "bounce " << bounce;
    }
}

TEST_F(ScrollViewTest, AFlingCarriesOnAfterTheFingerLiftsAndStopsInside) {
    view->jumpToBottom();
    driver.swipe(Vec2(250, 450), Vec2(250, 250), 4);
    const float atRelease = innerY();
    driver.runFrames(10);
    // After the 200 unit drag, 10 frames without a finger must add more than 20 units. There is
    // room for this, since the bottom position is 600 away from the top one.
    EXPECT_LT(innerY(), atRelease - 20);
    settle();
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_GE(innerY(), -600);

    view->setInertiaScrollEnabled(false);
    view->jumpToBottom();
    driver.swipe(Vec2(250, 450), Vec2(250, 250), 4);
    const float stopped = innerY();
    driver.runFrames(10);
    // Without inertia the position at release is final, so it is compared as equal and not as a
    // range.
    EXPECT_FLOAT_EQ(innerY(), stopped);
}

TEST_F(ScrollViewTest, ResizingKeepsTheContentAtTheTopEdgeInPlace) {
    // Halfway, the content's top edge is 300 above the view's top edge.
    view->jumpToPercentVertical(50);
    view->setInnerContainerSize(Size(300, 1200));
    // Container position plus content height minus view height is the part hidden above the view.
    // At 50 percent that is -300 + 1000 - 400 = 300, and to keep it the container moves to -500
    // here and to -575 after the next resize.
    EXPECT_FLOAT_EQ(innerY() + 1200 - 400, 300);
    view->setContentSize(Size(300, 325));
    EXPECT_FLOAT_EQ(innerY() + 1200 - 325, 300);
    // Never smaller than the view.
    view->setInnerContainerSize(Size(100, 100));
    // Width and height are raised separately to the view's 300 and 325.
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 325));
}

// Three pages of 400 x 300 side by side, with turns collecting the page index at each page event.
struct PageViewTest : ::testing::Test {
    TestDriver driver;
    PageView* pages = nullptr;
    std::vector<int> turns;

    void SetUp() override {
        Scene* scene = Scene::create();
        pages = PageView::create();
        pages->setContentSize(Size(400, 300));
        for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
        pages->addEventListener([this](Ref* sender, PageView::EventType) {
            // The index is read from the sender inside the event, so the view must have updated it
            // before it calls the listener.
            turns.push_back(static_cast<PageView*>(sender)->getCurrentPageIndex());
        });
        scene->addChild(pages);
        driver.runScene(scene);
    }
};

TEST_F(PageViewTest, ALongDragTurnsOnePageAndAShortOneSnapsBack) {
    // Page i sits at x = 400 * i, and three pages give an inner width of 1200.
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(400, 0));
    EXPECT_EQ(pages->getInnerContainerSize(), Size(1200, 300));

    // The drag covers 200 units, half a page, which is enough to turn. The second after it lets
    // the page slide into place.
    driver.swipe(Vec2(300, 150), Vec2(100, 150), 4);
    driver.runSeconds(1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400);
    EXPECT_EQ(turns, std::vector<int>{1});

    driver.swipe(Vec2(300, 150), Vec2(270, 150), 4);
    driver.runSeconds(1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400);
    // The drag of 30 units returned to the same page, and this must not be reported as a turn.
    EXPECT_EQ(turns, std::vector<int>{1});

    // Past the last page there is nowhere to turn.
    pages->setCurrentPageIndex(2);
    driver.swipe(Vec2(300, 150), Vec2(50, 150), 4);
    driver.runSeconds(1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -800);
    EXPECT_EQ(turns, std::vector<int>{1});

    pages->scrollToPage(0);
    driver.runSeconds(1);
    // Going from page 2 to page 0 gives one event for the page reached and none for page 1 on the
    // way.
    EXPECT_EQ(turns, (std::vector<int>{1, 0}));
}

}  // namespace
