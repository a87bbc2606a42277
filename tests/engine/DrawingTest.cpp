// Headless drawing: pixels of small scenes at known points, sprites from files, frames and sheets,
// digit atlases, TrueType labels, and the textures a frame at rest leaves alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/DrawingStage.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;
using namespace drawing_test;

namespace {

// 40 x 20, white with a 4 x 4 blue block in its top left corner.
Image markedPicture() {
    // Row 0 of an Image is its top row, so the low x and y values below mark the top left. With a
    // single marked corner, the place where blue lands tells a turn from a mirroring.
    Image image(40, 20, kWhite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, kBlue);
    }
    return image;
}

TEST(DrawingTest, ColourLayerFillsItsRectangleAndNothingElse) {
    Stage stage;
    LayerColor* red = LayerColor::create(kRed, 40, 30);
    // The position is the layer's lower left corner, so it covers x 50 to 89 and y 60 to 89.
    red->setPosition(50, 60);
    stage.scene->addChild(red);
    const Image image = stage.draw();
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 200);
    EXPECT_TRUE(near(Stage::at(image, 50, 60), kRed));
    EXPECT_TRUE(near(Stage::at(image, 89, 89), kRed));
    // These four points lie one pixel outside the left, right, bottom and top edges in turn, so a
    // layer one unit too large on any side fails.
    EXPECT_TRUE(near(Stage::at(image, 49, 70), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 90, 70), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 70, 59), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 70, 90), kBlack));
}

TEST(DrawingTest, FixedWidthPolicyKeepsTheDesignWidthOnEveryFrameShape) {
    const struct {
        Size frame;
        float visibleHeight;
    } cases[] = {{Size(480, 800), 1066.667f}, {Size(480, 720), 960}, {Size(768, 1024), 853.333f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.height);
        TestDriver driver(c.frame, Size(640, 1066));
        const Size win = Director::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(win.width, 640);
        EXPECT_NEAR(win.height, c.visibleHeight, 0.01);
        Scene* scene = Scene::create();
        driver.runScene(scene);
        LayerColor* topRight = LayerColor::create(kRed, 20, 20);
        // Placed from the window size, not from the design height: at y = 1046 the square would be
        // off the 853 unit screen.
        topRight->setPosition(win.width - 20, win.height - 20);
        scene->addChild(topRight);
        // 320 units are half the width, so the blue ends at the middle of the picture whatever the
        // scale.
        scene->addChild(LayerColor::create(kBlue, 320, 20));
        const auto image = driver.capture();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, static_cast<int>(c.frame.width));
        EXPECT_EQ(image->height, static_cast<int>(c.frame.height));
        EXPECT_TRUE(near(image->pixelAt(image->width - 1, 0), kRed));
        // Two pixels to either side of the middle keep the probes clear of the edge itself.
        EXPECT_TRUE(near(image->pixelAt(image->width / 2 - 2, image->height - 1), kBlue));
        EXPECT_TRUE(near(image->pixelAt(image->width / 2 + 2, image->height - 1), kBlack));
    }
}

TEST(DrawingTest, AWideFrameShowsTheDesignAreaWholeBetweenBarsAndDrawsNothingOnThem) {
    // Differs from the layers' colours and from black, so a bar pixel cannot be mistaken for
    // spilled drawing or an unpainted frame.
    const Color4B bar(115, 127, 139, 255);
    const struct {
        Size frame;
        int left, top, width, height;  // the design area in pixels
    } cases[] = {
        {Size(300, 100), 100, 0, 100, 100}, {Size(100, 300), 0, 0, 100, 300}, {Size(200, 200), 0, 0, 200, 200}};
    // In 300 x 100 the 200 units fit the height at a scale of 0.5, leaving a 100 pixel square with
    // 100 pixel bars. In 100 x 300 the width sets the same scale and the visible height grows to
    // 600, so no bars are needed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width);
        TestDriver driver(c.frame);
        View* view = Director::getInstance()->getView();
        view->setDesignResolutionSize(200, 200, ResolutionPolicy::FixedWidthWithBars);
        view->setBarColor(bar);
        Scene* scene = Scene::create();
        driver.runScene(scene);
        const Size win = Director::getInstance()->getWinSize();
        scene->addChild(LayerColor::create(kRed, win.width, win.height));
        // A strip that runs past both sides of the design area.
        LayerColor* strip = LayerColor::create(kGreen, win.width + 200, 20);
        // In the 300 pixel frame the strip would reach 50 pixels into each bar if it were not
        // clipped.
        strip->setPosition(-100, 0);
        scene->addChild(strip);
        const auto image = driver.capture();
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, static_cast<int>(c.frame.width));
        // The strip is 20 units high, 10 pixels at a scale of 0.5, so the bottom row crosses it.
        const int bottom = c.top + c.height - 1;
        EXPECT_TRUE(near(image->pixelAt(c.left, c.top), kRed));
        EXPECT_TRUE(near(image->pixelAt(c.left + c.width - 1, c.top), kRed));
        EXPECT_TRUE(near(image->pixelAt(c.left, bottom), kGreen));
        EXPECT_TRUE(near(image->pixelAt(c.left + c.width - 1, bottom), kGreen));
        if (c.left > 0) {
            // On the bottom row, right beside the design area, an unclipped strip would show
            // green. The two frame corners below lie beyond its reach and check the bar's own
            // fill.
            EXPECT_TRUE(near(image->pixelAt(c.left - 1, bottom), bar));
            EXPECT_TRUE(near(image->pixelAt(0, 0), bar));
            EXPECT_TRUE(near(image->pixelAt(c.left + c.width, bottom), bar));
            EXPECT_TRUE(near(image->pixelAt(image->width - 1, image->height - 1), bar));
        }
    }
}

TEST(DrawingTest, SpriteCornerFollowsRotationAndNegativeScale) {
    struct Case {
        const char* name;
        float rotation;
        float scaleX;
        float scaleY;
        Vec2 blueCorner;   // where the picture's top left corner lands
        Vec2 whiteCorner;  // the opposite corner
    };
    // The sprite is 40 x 20 centred on (100, 100); rotation is clockwise.
    const Case cases[] = {
        {"plain", 0, 1, 1, {81, 108}, {118, 91}},         {"rotated 90", 90, 1, 1, {108, 118}, {91, 81}},
        {"rotated 180", 180, 1, 1, {118, 91}, {81, 108}}, {"mirrored", 0, -1, 1, {118, 108}, {81, 91}},
        {"upside down", 0, 1, -1, {81, 91}, {118, 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(markedPicture()));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
        sprite->setPosition(100, 100);
        sprite->setRotation(c.rotation);
        // The scale works about the centre, so a negative factor flips the picture without moving
        // the area it covers.
        sprite->setScale(c.scaleX, c.scaleY);
        stage.scene->addChild(sprite);
        const Image image = stage.draw();
        EXPECT_TRUE(near(Stage::at(image, int(c.blueCorner.x), int(c.blueCorner.y)), kBlue));
        EXPECT_TRUE(near(Stage::at(image, int(c.whiteCorner.x), int(c.whiteCorner.y)), kWhite));
        EXPECT_TRUE(near(Stage::at(image, 100, 100), kWhite));
        // Above the highest case, the quarter turn, which ends at y = 119.
        EXPECT_TRUE(near(Stage::at(image, 100, 140), kBlack));
    }
}

TEST(DrawingTest, OpacityAndColourCascadeOnlyWhereAsked) {
    Stage stage;
    Node* cascading = Node::create();
    // The two parents get the same opacity and colour; these flags are the difference under test.
    cascading->setCascadeOpacityEnabled(true);
    cascading->setCascadeColorEnabled(true);
    cascading->setOpacity(128);
    cascading->setColor(Color3B(255, 0, 255));
    Node* plain = Node::create();
    plain->setOpacity(128);
    plain->setColor(Color3B(255, 0, 255));
    plain->setPositionX(100);
    for (Node* parent : {cascading, plain}) {
        LayerColor* white = LayerColor::create(kWhite, 50, 50);
        white->setPositionY(20);
        // The child joins after the parent's values were set, so those values have to reach it
        // without another setter call.
        parent->addChild(white);
        stage.scene->addChild(parent);
    }
    const Image image = stage.draw();
    // White times magenta leaves red and blue, and an opacity of 128 over black gives 255 * 128 /
    // 255 = 128 in both. The finished pixel itself is opaque.
    EXPECT_TRUE(near(Stage::at(image, 25, 45), Color4B(128, 0, 128, 255), 2));
    EXPECT_TRUE(near(Stage::at(image, 125, 45), kWhite));
}

TEST(DrawingTest, ChildrenDrawInZOrderWithNegativeZUnderTheParent) {
    Stage stage;
    LayerColor* parent = LayerColor::create(kRed, 100, 100);
    LayerColor* under = LayerColor::create(kGreen, 100, 100);
    LayerColor* over = LayerColor::create(kBlue, 50, 100);
    // Added in the opposite order to their z values, so drawing by insertion would put green on
    // top of blue.
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    stage.scene->addChild(parent);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 25, 50), kBlue));
    // The blue layer is only 50 wide, so this point shows whether the parent covers its child at z
    // -1.
    EXPECT_TRUE(near(Stage::at(image, 75, 50), kRed));
}

TEST(DrawingTest, DigitAtlasDrawsEachCharactersCell) {
    Stage stage;
    // Glyphs '0'..'9', ':' and ';' of 8 x 10, six to a row; glyph i is grey level 20 * i + 10.
    Image atlas(48, 20);
    for (int i = 0; i < 12; ++i) {
        // Neighbouring glyphs are 20 levels apart, well beyond the tolerance of near(), and the
        // highest, 20 * 11 + 10 = 230, still fits a byte.
        const auto level = static_cast<uint8_t>(20 * i + 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 8; ++x)
                atlas.setPixel((i % 6) * 8 + x, (i / 6) * 10 + y, Color4B(level, level, level, 255));
        }
    }
    stage.writePicture("digits.png", atlas);
    // A character's cell is its code minus that of the start character: '3' is 3, '0' is 0 and ';'
    // is 59 - 48 = 11, the last cell of the second row.
    LabelAtlas* label = LabelAtlas::create("30;", "digits.png", 8, 10, '0');
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(24, 10));
    label->setPosition(10, 10);
    stage.scene->addChild(label);
    Image image = stage.draw();
    // Cells are 8 wide from x = 10, so x = 14, 22 and 30 are their middles. The levels are 20 * 3
    // + 10 = 70, then 10, then 230.
    EXPECT_TRUE(near(Stage::at(image, 14, 15), Color4B(70, 70, 70, 255)));
    EXPECT_TRUE(near(Stage::at(image, 22, 15), Color4B(10, 10, 10, 255)));
    EXPECT_TRUE(near(Stage::at(image, 30, 15), Color4B(230, 230, 230, 255)));
    label->setString("7");
    EXPECT_EQ(label->getContentSize(), Size(8, 10));
    image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 14, 15), Color4B(150, 150, 150, 255)));
    // The second cell must be empty again: a shorter string may not leave old glyphs behind.
    EXPECT_TRUE(near(Stage::at(image, 22, 15), kBlack));
}

TEST(DrawingTest, SpriteSheetFramesShowTheirPieceRotatedOrNot) {
    Stage stage;
    // A 30 x 20 sheet: "a.png" is the red 10 x 20 strip at the left; "b.png" is stored turned a
    // quarter clockwise in the 20 x 10 area at (10, 0), top left corner blue.
    Image sheet(30, 20, kBlack);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) sheet.setPixel(x, y, kRed);
    }
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 30; ++x) sheet.setPixel(x, y, kWhite);
    }
    // b's top left (shown) sits at the stored area's top right.
    for (int y = 0; y < 3; ++y) {
        for (int x = 27; x < 30; ++x) sheet.setPixel(x, y, kBlue);
    }
    stage.writePicture("sheet.png", sheet);
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // sheet is loaded. For b.png the frame size is given as shown, 10 x 20, although the turned
    // piece takes up 20 x 10 in the sheet.
    std::ofstream(stage.driver.dataDir() + "/sheet.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict>\n"
           "<key>a.png</key><dict><key>frame</key><string>{{0,0},{10,20}}</string>"
           "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{10,20}</string></dict>\n"
           "<key>b.png</key><dict><key>frame</key><string>{{10,0},{10,20}}</string>"
           "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
           "<key>sourceSize</key><string>{10,20}</string></dict>\n"
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    Sprite* a = Sprite::createWithSpriteFrameName("a.png");
    Sprite* b = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->getContentSize(), Size(10, 20));
    // With the anchor at the lower left corner, positions and probe points share the same origin.
    a->setAnchorPoint(Vec2::ZERO);
    b->setAnchorPoint(Vec2::ZERO);
    b->setPositionX(50);
    stage.scene->addChild(a);
    stage.scene->addChild(b);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 5, 10), kRed));
    // Shown upright at x = 50, b has its 3 x 3 blue corner at x 50 to 52 and y 17 to 19.
    EXPECT_TRUE(near(Stage::at(image, 51, 18), kBlue));
    EXPECT_TRUE(near(Stage::at(image, 58, 2), kWhite));
    // Drawn as stored, 20 wide, b would still be white here; turned back, it ends at x = 59.
    EXPECT_TRUE(near(Stage::at(image, 61, 10), kBlack));

    // A name no sheet has falls back to the picture file of that name; an unknown one is nothing.
    stage.writePicture("plain.png", Image(3, 4, kGreen));
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getContentSize(), Size(3, 4));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    // The cache is one shared instance, so its frames have to be taken out by sheet; the sprites
    // made from them are still on the scene.
    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(frames->hasSpriteFrame("a.png"));
}

TEST(DrawingTest, BrokenSheetsAndMissingPicturesAreReportedOnce) {
    Stage stage;
    std::vector<std::string> lines;
    // The sink collects the log lines, so the test can count the reports as well as see the failed
    // results.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::ofstream(stage.driver.dataDir() + "/broken.plist")
        << "<plist><dict><key>frames</key>\n<dict><key>x</key>\n<oops/>";
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist"));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    // The second attempt fails like the first but must add no line, which leaves one line for the
    // sheet and one for the picture.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    // An assertion that ends the test, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("broken.plist"), std::string::npos);
    EXPECT_NE(lines[1].find("missing.png"), std::string::npos);
}

TEST(DrawingTest, TextureCacheLoadsAFileOnceAndPurgesWhatNothingUses) {
    Stage stage;
    stage.writePicture("once.png", Image(2, 2, kRed));
    TextureCache* cache = TextureCache::getInstance();
    // The cache is shared, so loads are counted from this reading and not from zero.
    const unsigned long loads = cache->getLoadCount();
    Sprite* first = Sprite::create("once.png");
    Sprite* second = Sprite::create("once.png");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_EQ(cache->getLoadCount(), loads + 1);
    stage.scene->addChild(first);
    // The first sprite survives because the scene holds it. The pointer to the second must not be
    // used after this.
    stage.driver.runFrames(1);  // the second sprite goes with the frame's pool
    cache->removeUnusedTextures();
    // The sprite on the scene still uses the texture, so the purge has to leave it in place.
    EXPECT_NE(cache->getTextureForKey("once.png"), nullptr);
    // The scene held the last reference to the sprite, so the sprite lets go of its texture here
    // and the next purge can drop it.
    stage.scene->removeChild(first);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("once.png"), nullptr);
}

TEST(DrawingTest, SpriteTextureChangesAfterCreation) {
    Stage stage;
    stage.writePicture("small.png", Image(4, 4, kRed));
    stage.writePicture("large.png", Image(30, 10, kGreen));
    Sprite* sprite = Sprite::create("small.png");
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(Vec2::ZERO);
    stage.scene->addChild(sprite);
    // Assigning a texture by name also takes over the new picture's size; keeping the old 4 x 4
    // area would show a cropped piece.
    sprite->setTexture("large.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    const Image image = stage.draw();
    // Outside the old 4 x 4 picture but inside the new 30 x 10 one, so the drawn area is checked
    // as well as the reported size.
    EXPECT_TRUE(near(Stage::at(image, 25, 5), kGreen));
}

TEST(DrawingTest, LabelsMeasureTheirTextAndWrapInABox) {
    Stage stage;
    Label* word = Label::createWithSystemFont("Hello", "Arial", 30);
    Label* longer = Label::createWithSystemFont("Hello Hello", "Arial", 30);
    // A box height of 0 leaves the height open: the width stays at 100 and the text wraps into as
    // many lines as it needs.
    Label* boxed = Label::createWithSystemFont("Hello Hello", "Arial", 30, Size(100, 0), TextHAlignment::CENTER);
    ASSERT_TRUE(word && longer && boxed);
    EXPECT_GT(word->getContentSize().width, 40);
    EXPECT_NEAR(word->getContentSize().height, 35, 4);
    // More than twice the word, because the space between the two words adds its own width.
    EXPECT_GT(longer->getContentSize().width, 2 * word->getContentSize().width);
    EXPECT_EQ(boxed->getContentSize().width, 100);
    // Two lines are expected; 1.8 leaves room for line spacing that is not exactly twice a single
    // label's height.
    EXPECT_GT(boxed->getContentSize().height, 1.8 * word->getContentSize().height);
    EXPECT_EQ(Label::createWithSystemFont("", "Arial", 30)->getContentSize(), Size::ZERO);

    word->setTextColor(Color4B(255, 0, 0, 255));
    word->setPosition(100, 100);
    stage.scene->addChild(word);
    const Image image = stage.draw();
    int reddest = 0;
    for (int y = 85; y < 115; ++y) {
        for (int x = 60; x < 140; ++x) {
            const Color4B p = Stage::at(image, x, y);
            // Pure red on black: smoothed glyph edges may darken the red but must not bring in any
            // green.
            EXPECT_EQ(p.g, 0);
            reddest = std::max<int>(reddest, p.r);
        }
    }
    // Where the strokes fall depends on the font, so the test looks for the strongest red in the
    // area instead of probing a fixed point.
    EXPECT_GT(reddest, 200);
}

TEST(DrawingTest, AFrameAtRestUploadsNoTexture) {
    Stage stage;
    Label* label = Label::createWithSystemFont("Score 1200", "Arial", 24);
    Label* same = Label::createWithSystemFont("Score 1200", "Arial", 24);
    // Labels with equal text, font and size share a texture, which is why the upload count below
    // is lower than the number of nodes.
    EXPECT_EQ(label->getTexture(), same->getTexture());
    stage.scene->addChild(label);
    stage.scene->addChild(same);
    stage.scene->addChild(Sprite::createWithTexture(Texture2D::createWithImage(markedPicture())));
    auto renderer = Renderer::createOffscreen(200, 200);
    ASSERT_TRUE(renderer);
    // The director is given a plain pointer while the test keeps ownership, so it has to be reset
    // before the renderer goes out of scope.
    Director::getInstance()->setRenderer(renderer.get());
    stage.driver.runFrames(1);
    const unsigned long uploads = renderer->getStats().textureUploads;
    // One upload for the texture the two labels share and one for the marked picture.
    EXPECT_EQ(uploads, 2u);
    Texture2D* texture = label->getTexture();
    stage.driver.runFrames(10);
    EXPECT_EQ(renderer->getStats().textureUploads, uploads);
    // The count alone would not show a label that swapped its texture for another one already
    // uploaded.
    EXPECT_EQ(label->getTexture(), texture);
    label->setString("Score 1300");
    stage.driver.runFrames(1);
    // Only the changed label needs a new texture; the other one keeps showing the old text from
    // the old texture.
    EXPECT_EQ(renderer->getStats().textureUploads, uploads + 1);
    // The renderer is destroyed before the stage, which was declared earlier. The checks since it
    // was installed are EXPECTs, so a failed one does not skip this reset.
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
