// Stencil and rectangular clipping, drawing nodes, render textures and the fade's cover, checked by
// the pixels they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "tests/engine/DrawingStage.h"

using namespace engine;
using namespace drawing_test;
using testing_support::TestDriver;

namespace {

// The fill is mostly see-through. With the clipping node's default threshold a stencil cuts by its
// shape, so this alpha must make no difference to the results.
const Color4F kStencilFill(0.02f, 0.34f, 0.54f, 0.4f);

// A square stencil of `side` units with its lower left corner at `at`.
DrawNode* square(const Vec2& at, float side) {
    // Drawn with a border of 0, so the shape covers exactly side x side units and tests can check
    // the pixels right next to its edges.
    DrawNode* shape = DrawNode::create();
    const Vec2 corners[4] = {at, at + Vec2(0, side), at + Vec2(side, side), at + Vec2(side, 0)};
    shape->drawPolygon(corners, 4, kStencilFill, 0, kStencilFill);
    return shape;
}

// The concave cap between a square corner at (0, 0) and a quarter circle of radius r centred on
// (r, r): star-shaped from its first vertex only.
DrawNode* reverseCorner(float r) {
    // The outline runs along the bottom to (r, 0) and back along the arc to (0, r). Both ends are
    // given exactly, and the loop adds the 15 points between them: with r = 40 and i = 8 the angle
    // is 45 degrees and the point is about (11.7, 11.7). Filling it as a fan works from the first
    // vertex, so that one has to stay first.
    std::vector<Vec2> points{Vec2(0, 0), Vec2(r, 0)};
    for (int i = 1; i < 16; ++i) {
        const float a = static_cast<float>(i) / 16 * 3.14159265f / 2;
        points.emplace_back(r - r * std::sin(a), r - r * std::cos(a));
    }
    points.emplace_back(0, r);
    DrawNode* shape = DrawNode::create();
    shape->drawPolygon(points.data(), static_cast<int>(points.size()), kStencilFill, 1, kStencilFill);
    return shape;
}

// Green underneath, and a clipping node holding a red layer over the whole stage.
ClippingNode* clippedRed(Stage& stage, Node* stencil, bool inverted) {
    // Drawing follows the order of adding, so the green layer must come first: a pixel shows green
    // where the clip lets nothing through. The clipping node is returned so that a test can still
    // move it or change its settings; the stencil may be null.
    stage.scene->addChild(LayerColor::create(kGreen, 200, 200));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(inverted);
    clip->addChild(LayerColor::create(kRed, 200, 200));
    stage.scene->addChild(clip);
    return clip;
}

TEST(ClippingTest, InvertedStencilLeavesAHoleShowingWhatIsBelow) {
    Stage stage;
    clippedRed(stage, square(Vec2(50, 50), 50), true);
    const Image image = stage.draw();
    // The square covers 50 to 100, so 50 and 99 are the first and last pixels in the hole, while
    // 49 and 100 are the nearest ones outside it.
    EXPECT_TRUE(near(Stage::at(image, 75, 75), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 50, 50), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 99, 99), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 49, 75), kRed));
    EXPECT_TRUE(near(Stage::at(image, 100, 75), kRed));
    EXPECT_TRUE(near(Stage::at(image, 150, 150), kRed));
}

TEST(ClippingTest, PlainStencilShowsOnlyInside) {
    Stage stage;
    clippedRed(stage, square(Vec2(50, 50), 50), false);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 75, 75), kRed));
    EXPECT_TRUE(near(Stage::at(image, 49, 75), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 150, 150), kGreen));
}

TEST(ClippingTest, EmptyOrMissingStencilHidesOrShowsAll) {
    // A stencil that covers nothing leaves nothing inside: a plain clip then hides its children
    // and an inverted one shows them all.
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        Stage stage;
        ClippingNode* clip = clippedRed(stage, nullptr, inverted);
        const Color4B expected = inverted ? kRed : kGreen;
        EXPECT_TRUE(near(Stage::at(stage.draw(), 100, 100), expected));
        // A node that draws nothing has to behave like no stencil at all, also when it is set
        // after a first drawing.
        clip->setStencil(Node::create());
        EXPECT_TRUE(near(Stage::at(stage.draw(), 100, 100), expected));
    }
}

TEST(ClippingTest, ConcaveStencilOfSeveralPiecesClipsWhateverItsAlpha) {
    Stage stage;
    Node* stencil = Node::create();
    DrawNode* lowerLeft = reverseCorner(40);
    // Moves the centre of the quarter circle to (60, 60). The point (23, 23) is about 52 units
    // from it, beyond the radius of 40, and so in the cap; (45, 45) is about 21 away and outside
    // the cap. The point (40, 22), about 43 away, would fail if the concave side were filled
    // wrongly.
    lowerLeft->setPosition(20, 20);
    stencil->addChild(lowerLeft);
    stencil->addChild(square(Vec2(150, 150), 20));
    clippedRed(stage, stencil, true);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 23, 23), kGreen));    // in the cap, by the corner
    EXPECT_TRUE(near(Stage::at(image, 45, 45), kRed));      // inside the quarter circle
    EXPECT_TRUE(near(Stage::at(image, 40, 22), kGreen));    // along the bottom edge
    EXPECT_TRUE(near(Stage::at(image, 160, 160), kGreen));  // the second piece
    EXPECT_TRUE(near(Stage::at(image, 100, 100), kRed));
}

TEST(ClippingTest, StencilFollowsTheClippingNodesTransform) {
    Stage stage;
    ClippingNode* clip = clippedRed(stage, square(Vec2(0, 0), 20), true);
    // The node's space is turned a quarter clockwise about (100, 100) and doubled: the stencil's
    // square lands at x 100..140, y 60..100.
    clip->setPosition(100, 100);
    clip->setRotation(90);
    clip->setScale(2);
    // The stencil is not among the children, so the red layer is the first. It is moved because
    // the node now turns and doubles about (100, 100): local -100 to 100 reaches from -100 to 300
    // on the stage and so covers it all.
    Node* red = clip->getChildren()[0];
    red->setPosition(-100, -100);
    red->setContentSize(Size(200, 200));
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 120, 80), kGreen));
    // Close to the far corner of the turned square at (140, 60), so a wrong direction of turning
    // or a missing scale would show here.
    EXPECT_TRUE(near(Stage::at(image, 138, 62), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 120, 120), kRed));
    EXPECT_TRUE(near(Stage::at(image, 80, 80), kRed));
}

TEST(ClippingTest, AlphaThresholdCountsOnlyTheStencilPicturesSolidPart) {
    // The stencil picture is 40 x 40: solid on its left half, see-through on the right.
    Image half(40, 40, Color4B(255, 255, 255, 0));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 20; ++x) half.setPixel(x, y, kWhite);
    }
    for (float threshold : {0.5f, 1.0f}) {
        SCOPED_TRACE(threshold);
        Stage stage;
        Sprite* stencil = Sprite::createWithTexture(Texture2D::createWithImage(half));
        // A sprite is placed by its centre, so the picture covers 80 to 120 and its solid half 80
        // to 100.
        stencil->setPosition(100, 100);
        ClippingNode* clip = clippedRed(stage, stencil, false);
        clip->setAlphaThreshold(threshold);
        const Image image = stage.draw();
        EXPECT_TRUE(near(Stage::at(image, 90, 100), kRed));
        // At 0.5 the see-through half falls below the threshold and cuts nothing out. At 1 alpha
        // is not looked at, and the whole picture counts as stencil.
        EXPECT_TRUE(near(Stage::at(image, 110, 100), threshold < 1 ? kGreen : kRed));
        EXPECT_TRUE(near(Stage::at(image, 150, 100), kGreen));
    }
}

TEST(ClippingTest, NestedClipsCombine) {
    Stage stage;
    stage.scene->addChild(LayerColor::create(kGreen, 200, 200));
    // Red needs both: inside the outer square, 0 to 100, and outside the inner one, 50 to 150. The
    // point (125, 25) is outside the inner square and would be red if the inner clip replaced the
    // outer one instead of adding to it.
    ClippingNode* outer = ClippingNode::create(square(Vec2(0, 0), 100));
    ClippingNode* inner = ClippingNode::create(square(Vec2(50, 50), 100));
    inner->setInverted(true);
    inner->addChild(LayerColor::create(kRed, 200, 200));
    outer->addChild(inner);
    stage.scene->addChild(outer);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 25, 25), kRed));
    EXPECT_TRUE(near(Stage::at(image, 75, 75), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 125, 25), kGreen));
}

// Pieces of a stencil that meet at an edge, drawn with the 1-unit outline of a polygon, at pixel
// sizes that put their edges between pixels: inside the cut what is under the clip shows exactly
// (no line of the clipped content where pieces meet, nothing shifted), and no pixel anywhere is
// other than the content or what is under it.
TEST(ClippingTest, StencilPiecesMeetWithoutSeamsAtAnyPixelSize) {
    // 1 unit to 1, 0.8 and 0.75 pixels.
    for (const float frame : {200.f, 160.f, 150.f}) {
        SCOPED_TRACE(frame);
        // The window shrinks while the design size stays at 200, which gives the scales: 160 / 200
        // = 0.8 pixels to a unit.
        TestDriver driver(Size(frame, frame), Size(200, 200));
        Scene* scene = Scene::create();
        driver.runScene(scene);
        // The pattern is written into this directory below, and the sprite finds it by its bare
        // name.
        FileUtils::getInstance().addSearchPath(driver.dataDir(), true);
        // A fine pattern underneath, so that a copy a pixel off would show.
        Image pattern(200, 200, kGreen);
        for (int y = 0; y < 200; ++y) {
            // Each row starts its blue pixels one further than the row before, modulo 3, so a
            // shift by one pixel along either axis changes the colours.
            for (int x = (y % 3); x < 200; x += 3) pattern.setPixel(x, y, kBlue);
        }
        auto bytes = ImageCodec::get()->encode(pattern, ImageFormat::Png, 90);
        ASSERT_TRUE(bytes);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the sprite reads it.
        std::ofstream(driver.dataDir() + "/pattern.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        Sprite* under = Sprite::create("pattern.png");
        ASSERT_NE(under, nullptr);
        under->setAnchorPoint(Vec2::ZERO);
        scene->addChild(under);
        // Five pieces side by side at odd places, a tall one across them and a fan-shaped corner.
        Node* stencil = Node::create();
        // The same outlines draw the stencil and later decide which pixels belong in the cut, so
        // the two cannot drift apart.
        std::vector<std::vector<Vec2>> outlines;
        for (int k = 0; k < 5; ++k) {
            // The left edges fall at 20.3, 52, 83.7, 115.4 and 147.1, and each piece ends where
            // the next begins, so the joints lie at different places within a pixel.
            const float left = 20.3f + 31.7f * static_cast<float>(k);
            outlines.push_back({Vec2(left, 40), Vec2(left, 90), Vec2(left + 31.7f, 90), Vec2(left + 31.7f, 40)});
        }
        // Overlaps the second and third pieces by one unit in height, so pixels covered twice are
        // tested as well.
        outlines.push_back({Vec2(60.5f, 89), Vec2(60.5f, 160.2f), Vec2(101.1f, 160.2f), Vec2(101.1f, 89)});
        // The arc below begins and ends at about the same points as the ones added around it,
        // which gives edges of almost no length. The fan has to cope with those.
        std::vector<Vec2> corner{Vec2(101, 160.2f)};
        for (int i = 0; i <= 16; ++i) {
            const float a = static_cast<float>(i) / 16 * 3.14159265f / 2;
            corner.emplace_back(101 + 20 * std::sin(a), 140.2f + 20 * std::cos(a));
        }
        corner.emplace_back(121, 140.2f);
        outlines.push_back(corner);
        for (const auto& outline : outlines) {
            DrawNode* piece = DrawNode::create();
            piece->drawPolygon(outline.data(), static_cast<int>(outline.size()), kStencilFill, 1, kStencilFill);
            stencil->addChild(piece);
        }
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(true);
        clip->addChild(LayerColor::create(kRed, 200, 200));
        scene->addChild(clip);

        // Both pictures are taken without running a frame between them, so they differ by the clip
        // alone and the second tells what each pixel in the cut must show.
        const auto shown = driver.capture();
        clip->setVisible(false);
        const auto bare = driver.capture();
        ASSERT_TRUE(shown && bare);
        const float unitsPerPixel = 200 / frame;
        // Takes a place in pixels counted from the top left, turns it into units counted from the
        // bottom, and tests each outline by counting the edges crossed to the right: an odd number
        // means inside. The division cannot be by zero, because the first condition already
        // demands that the edge's ends lie on different sides of the point's height.
        auto inCut = [&](float px, float py) {
            const Vec2 p(px * unitsPerPixel, 200 - py * unitsPerPixel);
            for (const auto& outline : outlines) {
                bool inside = false;
                for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                    const Vec2& a = outline[i];
                    const Vec2& b = outline[j];
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                        inside = !inside;
                    }
                }
                if (inside) return true;
            }
            return false;
        };
        int seams = 0, strays = 0;
        for (int y = 0; y < shown->height; ++y) {
            for (int x = 0; x < shown->width; ++x) {
                const Color4B got = shown->pixelAt(x, y);
                const Color4B below = bare->pixelAt(x, y);
                // Checked over the whole picture, edges included: a pixel has to be fully the
                // content or fully what is below, so a blend of the two counts as a stray.
                if (!near(got, below) && !near(got, kRed)) ++strays;
                // Deep means that the pixel's centre and its eight neighbours' centres all lie in
                // the cut. That leaves out the rim, where either colour is right. The nine points
                // may lie in different pieces, so pixels on a joint are still counted.
                bool deep = true;
                for (float dy : {-1.f, 0.f, 1.f}) {
                    for (float dx : {-1.f, 0.f, 1.f}) deep = deep && inCut(x + 0.5f + dx, y + 0.5f + dy);
                }
                if (deep && !near(got, below)) ++seams;
            }
        }
        EXPECT_EQ(seams, 0);
        EXPECT_EQ(strays, 0);
    }
}

// Clips its children to its own box, as a panel with clipping on does.
struct ClippingPanel : Node {
    // The pool holds the new panel until a parent takes it, so it has to be added to a node before
    // the pool is next emptied.
    static ClippingPanel* create(const Size& size) {
        auto* panel = new ClippingPanel();
        panel->init();
        panel->setContentSize(size);
        panel->autorelease();
        return panel;
    }
    void visit(Renderer* renderer, const AffineTransform& parent, uint8_t opacity, const Color3B& color) override {
        // The rectangle is in the panel's own space, so it needs the panel's transform as well as
        // the parent's. The push and the pop must stay paired around the visit: a clip left behind
        // would cut whatever is drawn next.
        renderer->pushClipRect(Rect(Vec2::ZERO, _contentSize), getNodeToParentTransform().then(parent));
        Node::visit(renderer, parent, opacity, color);
        renderer->popClipRect();
    }
};

TEST(ClippingTest, RectangularClipsNestAndIntersect) {
    Stage stage;
    ClippingPanel* outer = ClippingPanel::create(Size(100, 100));
    ClippingPanel* inner = ClippingPanel::create(Size(100, 100));
    // On the stage the outer panel covers 20 to 120 and the inner one 70 to 170, so red is left
    // from 70 to 120. The point (121, 100) is inside the inner panel and cut off by the outer one
    // alone.
    inner->setPosition(50, 50);
    inner->addChild(LayerColor::create(kRed, 200, 200));
    outer->addChild(inner);
    outer->setPosition(20, 20);
    stage.scene->addChild(outer);
    // Drawn after the panels and outside both of them, so it shows only if their clips have been
    // taken off again.
    stage.scene->addChild(LayerColor::create(kBlue, 10, 10));
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 100, 100), kRed));
    EXPECT_TRUE(near(Stage::at(image, 121, 100), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 60, 60), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 5, 5), kBlue));
}

TEST(ClippingTest, DrawNodeFillsPolygonsWithOutlinesDotsAndSegments) {
    Stage stage;
    DrawNode* shapes = DrawNode::create();
    const Vec2 box[4] = {Vec2(10, 10), Vec2(10, 60), Vec2(60, 60), Vec2(60, 10)};
    // The border lies centred on the edge, 2 units to either side: the top one covers 58 to 62, so
    // 61 is blue and 63 is empty.
    shapes->drawPolygon(box, 4, Color4F(1, 0, 0, 1), 4, Color4F(0, 0, 1, 1));
    // The point (158, 58) is 8 away in both directions, about 11.3 from the centre. It would be
    // filled if the dot were a square.
    shapes->drawDot(Vec2(150, 50), 10, Color4F(0, 1, 0, 1));
    // The 3 is a radius: the line covers 147 to 153 and goes on past its end points, so 181 is
    // still white.
    shapes->drawSegment(Vec2(20, 150), Vec2(180, 150), 3, Color4F(1, 1, 1, 1));
    stage.scene->addChild(shapes);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 35, 35), kRed));
    EXPECT_TRUE(near(Stage::at(image, 10, 35), kBlue));
    EXPECT_TRUE(near(Stage::at(image, 35, 61), kBlue));
    EXPECT_TRUE(near(Stage::at(image, 35, 63), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 150, 50), kGreen));
    EXPECT_TRUE(near(Stage::at(image, 158, 58), kBlack));
    EXPECT_TRUE(near(Stage::at(image, 100, 150), kWhite));
    EXPECT_TRUE(near(Stage::at(image, 181, 150), kWhite));
    EXPECT_TRUE(near(Stage::at(image, 100, 155), kBlack));
}

TEST(ClippingTest, RenderTextureSavesPngAndJpegOfItsSize) {
    Stage stage;
    RenderTexture* target = RenderTexture::create(72, 50);
    ASSERT_TRUE(target);
    // The share card's layout: an inverted clip inside the picture.
    Node* card = Node::create();
    card->addChild(LayerColor::create(kBlue, 72, 50));
    ClippingNode* clip = ClippingNode::create(square(Vec2(10, 10), 20));
    clip->setInverted(true);
    clip->addChild(LayerColor::create(kRed, 72, 50));
    card->addChild(clip);
    LayerColor* corner = LayerColor::create(kGreen, 10, 10);
    corner->setPosition(62, 40);
    card->addChild(corner);
    // Drawing into the texture needs the begin and end pair around it; the card is drawn directly
    // and never added to the scene.
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(card);
    target->end();
    ASSERT_TRUE(target->saveToFile("shot.png"));
    ASSERT_TRUE(target->saveToFile("shot.jpg"));
    // The extension chooses the format, and one that is not supported gives false.
    EXPECT_FALSE(target->saveToFile("shot.bmp"));

    for (const char* name : {"shot.png", "shot.jpg"}) {
        SCOPED_TRACE(name);
        auto picture = ImageCodec::loadContent(name);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 72);
        EXPECT_EQ(picture->height, 50);
        // The sixth character is the first letter of the extension. PNG keeps colours exactly,
        // while JPEG loses some, so it gets a wide tolerance.
        const int tolerance = name[5] == 'p' ? 0 : 40;
        // Blue shows through the hole in the red layer, so the stencil works inside the texture
        // just as on the stage.
        EXPECT_TRUE(near(Stage::at(*picture, 20, 20), kBlue, tolerance));
        EXPECT_TRUE(near(Stage::at(*picture, 50, 20), kRed, tolerance));
        EXPECT_TRUE(near(Stage::at(*picture, 66, 45), kGreen, tolerance));
    }

    // A picture cleared to transparent keeps its alpha as PNG.
    target->beginWithClear(0, 0, 0, 0);
    // The card's picture must be gone, or the alpha at (10, 10) would not be 0. The corner is
    // drawn alone and keeps its own position at (62, 40).
    target->drawNode(corner);
    target->end();
    ASSERT_TRUE(target->saveToFile("clear.png"));
    auto clear = ImageCodec::loadContent("clear.png");
    ASSERT_TRUE(clear);
    EXPECT_EQ(Stage::at(*clear, 10, 10).a, 0);
    EXPECT_TRUE(near(Stage::at(*clear, 66, 45), kGreen));
}

TEST(ClippingTest, RenderTextureShowsItsPictureThroughItsSprite) {
    Stage stage;
    RenderTexture* target = RenderTexture::create(20, 20);
    ASSERT_TRUE(target);
    LayerColor* red = LayerColor::create(kRed, 10, 20);
    target->beginWithClear(0, 0, 1, 1);
    target->drawNode(red);
    target->end();
    // The position is the picture's lower left corner: it covers 100 to 120, with red up to 110
    // and the blue it was cleared to beyond that.
    target->setPosition(100, 100);
    stage.scene->addChild(target);
    const Image image = stage.draw();
    EXPECT_TRUE(near(Stage::at(image, 105, 110), kRed));
    EXPECT_TRUE(near(Stage::at(image, 115, 110), kBlue));
}

TEST(ClippingTest, FadeCoversTheSceneWithItsColour) {
    Stage stage;
    stage.scene->addChild(LayerColor::create(kWhite, 200, 200));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(kRed, 200, 200));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0, next));
    // One frame brings the transition in, and 15 of its 60 follow. The cover grows over the first
    // half, so it is now half opaque, and black over white leaves about 128.
    stage.driver.runFrames(1 + 15);  // a quarter of the way: the old scene under a half cover
    EXPECT_TRUE(near(Stage::at(stage.draw(), 100, 100), Color4B(128, 128, 128, 255), 3));
    stage.driver.runFrames(15);  // half way: all cover
    EXPECT_TRUE(near(Stage::at(stage.draw(), 100, 100), kBlack, 3));
    // The cover thins out again over the second half. Green and blue at 0 show that the white
    // scene is no longer drawn underneath.
    stage.driver.runFrames(15);  // three quarters: the new scene under a half cover
    EXPECT_TRUE(near(Stage::at(stage.draw(), 100, 100), Color4B(128, 0, 0, 255), 3));
}

}  // namespace
