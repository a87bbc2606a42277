// Widgets on screen: digit labels, the loading bar's fill, button and check box looks, panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using namespace engine::ui;
using testing_support::TestDriver;

namespace {

// Draws widgets into a small stage, captures the frame and compares single pixels with the flat
// colours of the fixture pictures. A test places a widget at round coordinates, calls draw(), and
// reads points with at(), which takes design coordinates and turns them into image rows. near()
// then compares with a small tolerance and prints both colours on failure. A state has to be set
// before draw() is called, and a touch must still be held then, because an Image keeps the look of
// its own frame.
const char* const kPictures = "ui/pictures/";
// What a pixel reads where no widget is drawn; it serves to show that something is absent or cut
// off.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kButtonNormal(60, 180, 75, 255);
const Color4B kButtonPressed(30, 110, 40, 255);
const Color4B kButtonDisabled(150, 150, 150, 255);
const Color4B kBar(250, 160, 20, 255);
const Color4B kPanel(90, 140, 220, 255);
const Color4B kBox(240, 240, 240, 255);
const Color4B kCross(220, 40, 40, 255);

// The colour of cell i of the fixture's digit strip ("0".."9", ":", ";").
Color4B digitColour(int i) {
    // Cells 0 to 11 stay within a byte: cell 11 gives red 230, green 20 and blue 737 % 256 = 225.
    // Neighbouring cells differ by 20 in red and green, far more than near() tolerates, so a label
    // that is off by one glyph fails.
    return Color4B(static_cast<uint8_t>(20 * i + 10), static_cast<uint8_t>(240 - 20 * i),
                   static_cast<uint8_t>((i * 67) % 256), 255);
}

std::string picture(const char* name) { return std::string(kPictures) + name; }

::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 3) {
    // The largest difference over the four channels decides. The byte channels are promoted to int
    // before the subtraction, so a darker actual value gives a negative number and does not wrap
    // around.
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    // The int() casts are needed because a uint8_t would be streamed as a character, not as a
    // number.
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
}

// One pixel per design unit over a 300 x 200 stage.
struct WidgetDrawingTest : ::testing::Test {
    // Must stay above scene: members are initialised in the order they are declared, so the driver
    // exists before Scene::create() runs.
    TestDriver driver{Size(300, 200), Size(300, 200)};
    Scene* scene = Scene::create();

    void SetUp() override { driver.runScene(scene); }

    Image draw() {
        // A failed capture is recorded as a test failure here, and the caller gets an empty Image
        // instead of a dereferenced empty optional.
        auto image = driver.capture();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image();
    }
    // The pixel covering the design unit square whose lower left corner is (x, y).
    static Color4B at(const Image& image, int x, int y) { return image.pixelAt(x, image.height - 1 - y); }
};

TEST_F(WidgetDrawingTest, TheDigitLabelDrawsTheGlyphOfEachCharacter) {
    TextAtlas* label = TextAtlas::create("307:;", picture("digits.png"), 10, 14, "0");
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(20, 50));
    scene->addChild(label);
    // Five characters of 10 x 14 each.
    EXPECT_EQ(label->getContentSize(), Size(50, 14));

    Image image = draw();
    // The cell is the character's distance from the start character "0". In ASCII ':' and ';'
    // follow '9' directly, which makes them 10 and 11.
    const int glyphs[] = {3, 0, 7, 10, 11};
    for (int i = 0; i < 5; ++i) {
        // Samples the middle of each glyph: the label starts at x = 20 and y = 50, so the first
        // centre is 25, 57 and the next ones are 10 further right.
        EXPECT_TRUE(near(at(image, 25 + 10 * i, 57), digitColour(glyphs[i]))) << "character " << i;
    }
    // The spot where a sixth character would be, to show that the label ends after five.
    EXPECT_TRUE(near(at(image, 75, 57), kBlack));

    // A new string and new properties take effect on the next frame.
    label->setString("9");
    // The size follows the string at once, before a frame is drawn, so layout code can rely on it
    // straight away.
    EXPECT_EQ(label->getContentSize(), Size(10, 14));
    image = draw();
    EXPECT_TRUE(near(at(image, 25, 57), digitColour(9)));
    // The second glyph of the old string has to be gone, not just covered where the new one is.
    EXPECT_TRUE(near(at(image, 35, 57), kBlack));
    // With "1" as the start character the cells shift: '1' shows cell 0 and '2' shows cell 1.
    label->setProperty("12", picture("digits.png"), 10, 14, "1");
    image = draw();
    EXPECT_TRUE(near(at(image, 25, 57), digitColour(0)));
    EXPECT_TRUE(near(at(image, 35, 57), digitColour(1)));
}

TEST_F(WidgetDrawingTest, TheLoadingBarShowsItsPercentageOfThePicture) {
    LoadingBar* bar = LoadingBar::create(picture("bar.png"));
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));  // the picture's size
    bar->setContentSize(Size(200, 20));               // stretched
    // Anchoring at the lower left corner makes the bar cover x 50 to 250 and y 100 to 120, so
    // columns can be counted from 50.
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(Vec2(50, 100));
    scene->addChild(bar);
    struct Case {
        LoadingBar::Direction direction;
        float percent;
        int firstX;  // the filled columns, in the bar
        int width;
    };
    // At 200 wide, 37 percent are 74 columns. From the left they start at 0; from the right they
    // start at 200 - 74 = 126.
    const std::vector<Case> cases = {
        {LoadingBar::Direction::LEFT, 0, 0, 0},
        {LoadingBar::Direction::LEFT, 37, 0, 74},
        {LoadingBar::Direction::LEFT, 100, 0, 200},
        {LoadingBar::Direction::RIGHT, 37, 126, 74},
    };
    for (const Case& c : cases) {
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        const Image image = draw();
        int filled = 0, first = -1;
        for (int x = 0; x < 300; ++x) {
            // Scans a row through the middle of the bar over the full stage width, so colour
            // outside the bar would be counted too. The tolerance is wider than usual as the
            // picture is stretched.
            if (near(at(image, x, 110), kBar, 8)) {
                ++filled;
                // Subtracting the bar's left edge turns the stage column into a column of the bar.
                if (first < 0) first = x - 50;
            }
        }
        // One column of slack allows for the rounding of the fill's edge to whole pixels.
        EXPECT_NEAR(filled, c.width, 1) << c.percent << " %";
        // With nothing filled, first keeps its -1 and there is no start column to compare.
        if (c.width > 0) {
            EXPECT_NEAR(first, c.firstX, 1) << c.percent << " %";
        }
        EXPECT_TRUE(near(at(image, 150, 125), kBlack)) << "nothing above the bar";
    }
}

TEST_F(WidgetDrawingTest, ButtonsShowTheirStatesPicture) {
    Button* full =
        Button::create(picture("button_normal.png"), picture("button_pressed.png"), picture("button_disabled.png"));
    Button* plain = Button::create(picture("button_normal.png"));
    full->setPosition(Vec2(70, 100));
    plain->setPosition(Vec2(200, 100));
    scene->addChild(full);
    scene->addChild(plain);
    EXPECT_EQ(full->getContentSize(), Size(80, 40));

    Image image = draw();
    EXPECT_TRUE(near(at(image, 70, 100), kButtonNormal));
    EXPECT_TRUE(near(at(image, 200, 100), kButtonNormal));

    // The finger stays down while the frame is drawn, since a completed tap would already show the
    // normal picture again.
    driver.touchDown(Vec2(70, 100));
    image = draw();
    EXPECT_TRUE(near(at(image, 70, 100), kButtonPressed));
    // Ends the touch, so that the disabled look below is tested on a button that is not being
    // pressed.
    driver.touchUp(Vec2(70, 100));

    // Without a disabled picture the normal one turns grey.
    full->setEnabled(false);
    plain->setEnabled(false);
    image = draw();
    EXPECT_TRUE(near(at(image, 70, 100), kButtonDisabled));
    // Half of the normal colour in each channel: 60, 180, 75 becomes 30, 90, 37, with alpha
    // unchanged.
    EXPECT_TRUE(near(at(image, 200, 100), Color4B(30, 90, 37, 255)));

    // The pressed zoom grows the face past the button's edge.
    plain->setEnabled(true);
    plain->setPressedActionEnabled(true);
    // The button is 40 high and centred at y = 100, so its upper edge is at 120 and the pixel at
    // 121 is just outside. It is black at rest, which makes the colour found there during the
    // press a result of the zoom.
    EXPECT_TRUE(near(at(draw(), 200, 121), kBlack));
    driver.touchDown(Vec2(200, 100));
    // The colour is the normal one because this button was created without a pressed picture.
    EXPECT_TRUE(near(at(draw(), 200, 121), kButtonNormal));
    driver.touchUp(Vec2(200, 100));
}

TEST_F(WidgetDrawingTest, TheCheckBoxDrawsItsCrossOnlyWhileSelected) {
    CheckBox* box = CheckBox::create(picture("box.png"), picture("box_pressed.png"), picture("cross.png"));
    box->setPosition(Vec2(100, 100));
    scene->addChild(box);
    // The cross runs through the box's centre; (100, 110) is off its strokes.
    EXPECT_TRUE(near(at(draw(), 100, 100), kBox));
    box->setSelected(true);
    Image image = draw();
    EXPECT_TRUE(near(at(image, 100, 100), kCross));
    // The cross is drawn over the box and does not replace it: beside the strokes the box still
    // shows.
    EXPECT_TRUE(near(at(image, 100, 110), kBox));
}

TEST_F(WidgetDrawingTest, PanelsFillTheirBackgroundAndClipTheirChildren) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    // A panel's position is its lower left corner, so it covers 50 to 150 in both directions.
    panel->setPosition(Vec2(50, 50));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(255, 0, 0));
    panel->setBackGroundColorOpacity(255);
    scene->addChild(panel);
    // A picture half inside the panel: 80 x 80 stretched, centred on the panel's right edge.
    ImageView* image = ImageView::create(picture("panel.png"));
    image->setContentSize(Size(80, 80));
    // In stage coordinates the centre is (150, 100), so the picture covers x 110 to 190. Of the
    // two sample points, 140 lies inside the panel and 180 outside it.
    image->setPosition(Vec2(100, 50));
    panel->addChild(image);

    Image shown = draw();
    EXPECT_TRUE(near(at(shown, 60, 60), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(at(shown, 140, 100), kPanel));
    // Without clipping a child may be drawn beyond its panel; this is the pixel that changes
    // below.
    EXPECT_TRUE(near(at(shown, 180, 100), kPanel));

    panel->setClippingEnabled(true);
    shown = draw();
    EXPECT_TRUE(near(at(shown, 140, 100), kPanel));
    // Clipping cuts the picture at the panel's right edge, x = 150, and the empty stage shows
    // again.
    EXPECT_TRUE(near(at(shown, 180, 100), kBlack));

    // The background picture lies under the colour; a see-through colour lets it show.
    panel->setBackGroundImage(picture("tile.png"));
    panel->setBackGroundColorOpacity(0);
    EXPECT_TRUE(near(at(draw(), 60, 60), Color4B(240, 200, 120, 255)));
}

TEST_F(WidgetDrawingTest, TextIsAsLargeAsItsLineOrWrapsInItsArea) {
    Text* text = Text::create("Merge the tiles", "Arial", 20);
    text->setColor(Color3B(255, 0, 0));
    text->setPosition(Vec2(150, 100));
    scene->addChild(text);
    const Size line = text->getContentSize();
    // The bounds are loose because glyph shapes and line heights depend on the font that gets
    // used.
    EXPECT_GT(line.width, 60);
    EXPECT_GT(line.height, 15);
    EXPECT_LT(line.height, 40);

    // Drawn in its colour, inside its box.
    const Image image = draw();
    int red = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const Color4B c = at(image, x, y);
            // Skips the black stage and the faint, smoothed rims of the letters.
            if (c.r < 100) continue;
            // The text is centred at (150, 100), so half its size reaches to each side, with one
            // unit of slack for rounding.
            const bool in = std::abs(x - 150) <= line.width / 2 + 1 && std::abs(y - 100) <= line.height / 2 + 1;
            // The conditional yields the counter itself, not a copy, so the increment goes to
            // whichever of the two was chosen.
            ++(in ? red : outside);
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(outside, 0);

    // The width is fixed and the height is left open at 0, so the text can grow downwards by whole
    // lines.
    text->setTextAreaSize(Size(70, 0));
    EXPECT_EQ(text->getContentSize().width, 70);
    // More than one and a half line heights means at least a second line, without depending on the
    // exact line spacing.
    EXPECT_GT(text->getContentSize().height, 1.5f * line.height);

    // The clone wraps the same way.
    EXPECT_EQ(text->clone()->getContentSize(), text->getContentSize());
}

}  // namespace
