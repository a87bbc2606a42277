// Widget trees: clones, protected children, placement by margins, the loading bar's fill.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using testing_support::TestDriver;

namespace {

// Checks widget trees mostly without drawing: tests build or load widgets, change them and read
// back positions, sizes, names and counts. Cloning is tested from two sides, what the copy takes
// over and what stays with the original, and each side is compared after the other has been
// touched. Placement by margins and the bar's fill are computed in the setters, so their results
// are read without running a frame. A scene is run only where a real tap is needed.
struct WidgetTest : ::testing::Test {
    TestDriver driver;
};

TEST_F(WidgetTest, ACloneHasItsOwnChildrenAndChangingItLeavesTheOriginalAlone) {
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile("ui/nested.ExportJson");
    ASSERT_NE(root, nullptr);
    Widget* original = Helper::seekWidgetByName(root, "Panel_yinbi");
    auto* originalLabel = dynamic_cast<TextAtlas*>(Helper::seekWidgetByName(original, "AtlasLabel_one"));
    ASSERT_NE(originalLabel, nullptr);

    Widget* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    // A clone belongs to no parent until it is added somewhere, even though its original sits
    // inside a tree.
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getName(), "Panel_yinbi");
    EXPECT_EQ(copy->getPosition(), original->getPosition());
    EXPECT_EQ(copy->getContentSize(), original->getContentSize());
    EXPECT_FALSE(copy->isVisible());
    auto* label = dynamic_cast<TextAtlas*>(Helper::seekWidgetByTag(copy, 12));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label, originalLabel);
    // The label hangs two levels below the panel, inside Image_bg, so the copy has to repeat the
    // nesting and not flatten it.
    EXPECT_EQ(label->getParent()->getParent(), copy);
    EXPECT_EQ(label->getString(), "345");
    EXPECT_EQ(label->getCharMapFile(), "ui/pictures/digits.png");
    EXPECT_EQ(label->getItemWidth(), 10);

    // From here the copy is changed at several levels, the label, the panel and its list of
    // children, so that state shared with the original would show in the checks that follow.
    label->setString("9");
    label->setName("AtlasLabel_two");
    copy->setVisible(true);
    copy->setPosition(Vec2(5, 5));
    // Takes the copied label out along with its parent, so label is not used after this line.
    copy->removeChildByName("Image_bg");
    EXPECT_EQ(originalLabel->getString(), "345");
    EXPECT_EQ(originalLabel->getName(), "AtlasLabel_one");
    EXPECT_FALSE(original->isVisible());
    EXPECT_EQ(original->getPosition(), Vec2(340, 600));
    EXPECT_EQ(original->getChildrenCount(), 1u);
}

TEST_F(WidgetTest, ClonesKeepEachKindsStateButNotItsListeners) {
    Button* button = Button::create("ui/pictures/button_normal.png", "ui/pictures/button_pressed.png");
    button->setTitleText("OK");
    button->setEnabled(false);
    bool called = false;
    // Attached before clone() is called; otherwise the copy could not have taken it over and the
    // last check would prove nothing.
    button->addTouchEventListener([&called](Ref*, Widget::TouchEventType) { called = true; });
    auto* buttonCopy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(buttonCopy, nullptr);
    EXPECT_EQ(buttonCopy->getPressedFile(), "ui/pictures/button_pressed.png");
    EXPECT_EQ(buttonCopy->getTitleText(), "OK");
    EXPECT_FALSE(buttonCopy->isEnabled());
    // Enabled and touch-enabled are separate flags: the copy is disabled, yet keeps its
    // willingness to take touches.
    EXPECT_TRUE(buttonCopy->isTouchEnabled());

    CheckBox* box = CheckBox::create("ui/pictures/box.png", "ui/pictures/box_pressed.png", "ui/pictures/cross.png");
    box->setSelected(true);
    auto* boxCopy = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(boxCopy, nullptr);
    EXPECT_TRUE(boxCopy->isSelected());
    EXPECT_EQ(boxCopy->getCrossFile(), "ui/pictures/cross.png");

    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 400));
    Widget* item = Widget::create();
    item->setName("Panel_daoju_0");
    view->addChild(item, 3);
    // Moves the container off its starting position, to -150 of a range of 300. A copy that merely
    // began at the top would fail the comparison below.
    view->jumpToPercentVertical(50);
    auto* viewCopy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(viewCopy, nullptr);
    EXPECT_EQ(viewCopy->getInnerContainerSize(), Size(100, 400));
    EXPECT_EQ(viewCopy->getInnerContainerPosition(), view->getInnerContainerPosition());
    Widget* itemCopy = Helper::seekWidgetByName(viewCopy, "Panel_daoju_0");
    ASSERT_NE(itemCopy, nullptr);
    // The item must hang in the copy's own container. If it were added beside the container, it
    // would not scroll with the content.
    EXPECT_EQ(itemCopy->getParent(), viewCopy->getInnerContainer());
    EXPECT_EQ(itemCopy->getLocalZOrder(), 3);

    // The copy is wired by its new owner; pressing it does not call the original's handler.
    Scene* scene = Scene::create();
    // The copy took over the disabled state, so without this the tap would be ignored and called
    // would stay false for the wrong reason.
    buttonCopy->setEnabled(true);
    buttonCopy->setPosition(Vec2(100, 100));
    scene->addChild(buttonCopy);
    driver.runScene(scene);
    driver.tap(Vec2(100, 100));
    EXPECT_FALSE(called);
}

TEST_F(WidgetTest, ProtectedChildrenStayThroughRemoveAllChildrenAndAreNotCloned) {
    Widget* widget = Widget::create();
    Node* effect = Node::create();
    widget->addProtectedChild(effect, 1, 44);
    widget->addChild(Widget::create());
    widget->addChild(Node::create());
    widget->removeAllChildren();
    // The count includes protected children: the widget and the plain node are gone, and the
    // effect remains.
    EXPECT_EQ(widget->getChildrenCount(), 1u);
    EXPECT_EQ(widget->getProtectedChildByTag(44), effect);
    // The clone starts without the effect, so whoever needs one on the copy has to add it again.
    EXPECT_EQ(widget->clone()->getChildrenCount(), 0u);
    // A protected child goes away through its own removal call.
    widget->removeProtectedChild(effect);
    EXPECT_EQ(widget->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, ARelativePanelPlacesChildrenByTheirMargins) {
    Layout* bar = Layout::create();
    bar->setLayoutType(Layout::Type::RELATIVE);
    bar->setContentSize(Size(640, 106));
    Widget* slot = Widget::create();  // anchored at its centre
    slot->setContentSize(Size(80, 60));
    slot->setLayoutParameter(LayoutParameter{LayoutParameter::Align::TopLeft, Margin(20, 10, 0, 0)});
    bar->addChild(slot);
    // The slot is 80 x 60 and placed by its centre: x = 20 + 40 = 60, and y = 106 - 10 - 30 = 66,
    // as the top margin is measured down from the panel's height.
    EXPECT_EQ(slot->getPosition(), Vec2(60, 66));

    // A clone keeps its parameter; moving its left margin moves it.
    Widget* second = slot->clone();
    bar->addChild(second);
    // Works on a copy of the parameter, which has to be handed back through setLayoutParameter()
    // for the widget to move. The left margin grows from 20 to 75, so x goes from 60 to 115.
    LayoutParameter parameter = *second->getLayoutParameter();
    parameter.margin.left += 55;
    second->setLayoutParameter(parameter);
    EXPECT_EQ(second->getPosition(), Vec2(115, 66));
    // The original keeps its place, so the clone's parameter is not shared with it.
    EXPECT_EQ(slot->getPosition(), Vec2(60, 66));

    Widget* corner = Widget::create();
    // Anchored at its lower left corner, so the expected position is that corner: x = 640 - 5 - 10
    // = 625, with y equal to the bottom margin of 7.
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setContentSize(Size(10, 10));
    corner->setLayoutParameter(LayoutParameter{LayoutParameter::Align::BottomRight, Margin(0, 0, 5, 7)});
    bar->addChild(corner);
    EXPECT_EQ(corner->getPosition(), Vec2(625, 7));
    bar->setContentSize(Size(320, 106));
    // Resizing the panel places its children again: 320 - 5 - 10 = 305. The height did not change,
    // so y stays 7.
    EXPECT_EQ(corner->getPosition(), Vec2(305, 7));
}

TEST_F(WidgetTest, TheLoadingBarFillsItsPercentageOfTheWidth) {
    LoadingBar* bar = LoadingBar::create();
    bar->setContentSize(Size(200, 20));
    struct Case {
        float percent;
        float shown;
    };
    // The last two cases lie outside 0 to 100 and are clamped when set, so getPercent() returns 0
    // and 100, not the values passed in.
    for (const Case& c : {Case{0, 0}, Case{37, 37}, Case{100, 100}, Case{-5, 0}, Case{150, 100}}) {
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.shown);
        // The bar is 200 wide, so one percent is 2 units: 37 gives a filled width of 74.
        EXPECT_EQ(bar->getFilledRect(), Rect(0, 0, 2 * c.shown, 20)) << c.percent;
    }
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->setPercent(37);
    // Filled from the right, the 74 units begin at 200 - 74 = 126 and end at the bar's right edge.
    EXPECT_EQ(bar->getFilledRect(), Rect(126, 0, 74, 20));
}

}  // namespace
