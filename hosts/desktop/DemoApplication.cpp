// The demonstration scene at the game's design resolution.
#include "hosts/desktop/DemoApplication.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace host {

using namespace engine;

namespace {
// The concave cap that rounds a rectangle's lower left corner: the corner at (0, 0) and a quarter
// circle of radius r.
DrawNode* cornerCap(float r) {
    // The outline runs from the corner along the bottom edge to (r, 0), back along the arc to (0,
    // r), and closes at the corner. The arc belongs to a circle centred on (r, r), so the cap
    // covers just what a rounded corner leaves out.
    std::vector<Vec2> points{Vec2(0, 0), Vec2(r, 0)};
    for (int i = 1; i < 12; ++i) {
        // Eleven inner points, 7.5 degrees apart; the arc's two ends are added exactly, outside
        // the loop. With r = 40, i = 6 gives 45 degrees and the point (11.7, 11.7).
        const float a = static_cast<float>(i) / 12 * 3.14159265f / 2;
        points.emplace_back(r - r * std::sin(a), r - r * std::cos(a));
    }
    points.emplace_back(0, r);
    DrawNode* cap = DrawNode::create();
    cap->drawPolygon(points.data(), static_cast<int>(points.size()), Color4F(0.02f, 0.34f, 0.54f, 0.4f), 1,
                     Color4F(0.02f, 0.34f, 0.54f, 0.4f));
    return cap;
}

// A panel of `size` with rounded corners: a colour layer in an inverted clip whose stencil is the
// four corner caps.
Node* roundedPanel(const Size& size, const Color4B& color, float radius) {
    Node* stencil = Node::create();
    // Turns and corners are paired by index, going clockwise from the lower left. Each turn swings
    // the cap to point into the panel: at the upper left, 90 degrees clockwise makes it reach
    // right and down.
    const float turns[4] = {0, 90, 180, 270};
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(0, size.height), Vec2(size.width, size.height),
                             Vec2(size.width, 0)};
    for (int i = 0; i < 4; ++i) {
        DrawNode* cap = cornerCap(radius);
        cap->setPosition(corners[i]);
        cap->setRotation(turns[i]);
        stencil->addChild(cap);
    }
    ClippingNode* clip = ClippingNode::create(stencil);
    // The stencil marks the corners to cut away, so without the inversion only the four caps would
    // show the colour.
    clip->setInverted(true);
    clip->setContentSize(size);
    clip->addChild(LayerColor::create(color, size.width, size.height));
    return clip;
}

void add(Node* parent, Node* child, int z = 0) {
    if (child)
        parent->addChild(child, z);
}
}  // namespace

Scene* DemoApplication::createDemoScene() {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    // The negative orders keep the backdrop behind everything added at the default 0. The plain
    // colour lies lowest and still fills the scene when a picture fails to load.
    scene->addChild(LayerColor::create(Color4B(178, 224, 246, 255), w, h), -10);
    if (Sprite* sky = Sprite::create("beijing.jpg")) {
        sky->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
        sky->setPosition(w / 2, 0);
        // The factor is 1 at the design width of 640; a width of 480 would give 0.75.
        sky->setScale(w / 640);
        scene->addChild(sky, -5);
    }
    if (Sprite* meadow = Sprite::create("caodi.png")) {
        meadow->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
        meadow->setPosition(w / 2, 0);
        scene->addChild(meadow, -4);
    }

    Label* title = Label::createWithSystemFont("Merge Meadow", "Arial", 56);
    title->setName("title");
    title->setPosition(w / 2, h - 100);
    title->setTextColor(Color4B(255, 250, 230, 255));
    title->enableShadow(Color4B(40, 90, 40, 200), Size(3, -3));
    scene->addChild(title);
    Label* note =
        Label::createWithSystemFont("Sprites, labels, a digit label, colour layers and an inverted clip",
                                    "Arial", 22, Size(460, 0), TextHAlignment::CENTER);
    note->setName("note");
    note->setPosition(w / 2, h - 165);
    note->setTextColor(Color4B(30, 60, 90, 255));
    scene->addChild(note);

    const Size boardSize(560, 320);
    Node* board = roundedPanel(boardSize, Color4B(5, 87, 138, 110), 40);
    board->setName("board");
    // Placed by its lower left corner: at a width of 640 the margin is (640 - 560) / 2 = 40 on
    // either side.
    board->setPosition((w - boardSize.width) / 2, h / 2 - 230);
    scene->addChild(board);
    const char* tiles[4] = {"tiles/2.png", "tiles/8.png", "tiles/128.png", "tiles/2048.png"};
    for (int i = 0; i < 4; ++i) {
        Sprite* tile = Sprite::create(tiles[i]);
        // A missing picture leaves a gap; the other tiles keep their places, since positions come
        // from the index.
        if (!tile)
            continue;
        tile->setName(std::string("tile") + std::to_string(i));
        // Board coordinates: the centres fall at x = 80, 213, 346 and 479, halfway up the 320 high
        // panel.
        tile->setPosition(80 + 133.f * static_cast<float>(i), 160);
        // A negative horizontal scale mirrors the picture, so the first tile checks flipped
        // drawing.
        if (i == 0)
            tile->setScaleX(-1);
        if (i == 2)
            tile->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        if (i == 3) {
            // The pulse ends at the scale it began with, 1.0, so each 1.2 second round joins the
            // next without a jump.
            tile->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.6, 1.1f), ScaleTo::create(0.6, 1.0f))));
        }
        // Order 1 puts the tiles above the panel's colour layer, which sits at 0 in the same clip.
        board->addChild(tile, 1);
    }

    Node* scoreBox = roundedPanel(Size(240, 70), Color4B(255, 255, 255, 200), 20);
    scoreBox->setPosition(w / 2 - 120, h - 300);
    scene->addChild(scoreBox);
    // Each character picks a 32 by 36 cell by its distance from '0', so '2' takes the third cell.
    if (LabelAtlas* score = LabelAtlas::create("2048", "shuzhi/065.png", 32, 36, '0')) {
        score->setName("score");
        score->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // The middle of the 240 by 70 box, in the box's own coordinates.
        score->setPosition(120, 35);
        scoreBox->addChild(score);
    }

    DrawNode* marks = DrawNode::create();
    // The board's lower edge is at h / 2 - 230, so the line runs 40 below it.
    marks->drawSegment(Vec2(w / 2 - 200, h / 2 - 270), Vec2(w / 2 + 200, h / 2 - 270), 3,
                       Color4F(1, 1, 1, 0.8f));
    for (int i = 0; i < 5; ++i) {
        // Five dots 100 apart span the 400 long line from end to end.
        marks->drawDot(Vec2(w / 2 - 200 + 100.f * static_cast<float>(i), h / 2 - 270), 8,
                       Color4F(0.95f, 0.6f, 0.1f, 1));
    }
    add(scene, marks);
    return scene;
}

bool DemoApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that is already set is kept, along with its frame size; the 480 by 800 one is only a
    // fallback.
    if (!director->getView()) {
        director->setView(View::createWithRect("My Game", Rect(0, 0, 480, 800), 1.0f));
    }
    // This has to come before createDemoScene, which lays everything out from getWinSize. The
    // width stays 640 and the height follows the frame's shape: 480 by 800 gives about 1067.
    director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(createDemoScene());
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    // The host's loops call mainLoop only while the director is animating, so the scene's actions
    // stand still until startAnimation.
    Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace host
