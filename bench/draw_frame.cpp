// CPU cost of drawing a frame headless: 300 sprites and 50 labels at 640 x 1066 with the
// off-screen (software) renderer, upright, turned, and over an inverted clip.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// setUp builds the view, an off-screen renderer and the scene for one layout, and draws a first
// frame untimed; drawFrames then times further frames and tears down. The full-screen benchmark
// goes through the same steps itself with a single sprite. These sizes serve the view, the design
// resolution and the render target alike, so one design unit is one pixel. The director gets only
// a raw pointer to the renderer, so the benchmark must own it until the director has let go.
constexpr int kWidth = 640;
constexpr int kHeight = 1066;

// A tile-sized picture with soft, see-through edges like the game's tiles.
Texture2D* tilePicture() {
    Image image(59, 70, Color4B(250, 200, 90, 255));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Distance in pixels to the nearest side, 0 on the outermost ring.
            const int edge = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            // Alpha climbs 0, 60, 120, 180 over the four outer rings and is 255 inside; pixel (2,
            // 30) has edge 2 and alpha 120.
            if (edge < 4) image.setPixel(x, y, Color4B(250, 200, 90, static_cast<uint8_t>(60 * edge)));
        }
    }
    return Texture2D::createWithImage(image);
}

// Turned changes only the sprites' rotation, and OverClip only adds a clipped layer on top;
// sprites and labels are otherwise the same in each layout.
enum class Layout { Upright, Turned, OverClip };

std::unique_ptr<Renderer> setUp(Layout layout) {
    static const bool installed = sdl::installBackend();
    (void)installed;
    Director* director = Director::getInstance();
    director->purge();
    director->setView(View::createWithRect("bench", Rect(0, 0, kWidth, kHeight)));
    director->getView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FixedWidth);
    auto renderer = Renderer::createOffscreen(kWidth, kHeight);
    // Ownership goes back to the caller in the return value, which must outlive every frame drawn.
    director->setRenderer(renderer.get());

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(178, 224, 246, 255), kWidth, kHeight));
    Node* parent = scene;
    if (layout == Layout::OverClip) {
        DrawNode* hole = DrawNode::create();
        const Vec2 corners[4] = {Vec2(100, 300), Vec2(100, 700), Vec2(540, 700), Vec2(540, 300)};
        hole->drawPolygon(corners, 4, Color4F(0, 0, 0, 0.4f), 1, Color4F(0, 0, 0, 0.4f));
        ClippingNode* clip = ClippingNode::create(hole);
        // Inverted, the clip lets its child show only outside the polygon: the dark layer covers
        // the frame except x 100 to 540, y 300 to 700.
        clip->setInverted(true);
        clip->addChild(LayerColor::create(Color4B(0, 0, 0, 150), kWidth, kHeight));
        // Order 10 puts the clip above the sprites and labels, which are added later but at the
        // default order.
        scene->addChild(clip, 10);
    }
    Texture2D* texture = tilePicture();
    for (int i = 0; i < 300; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Twenty columns by fifteen rows; the last sprite, 299, is in column 19, row 14, at (591,
        // 928).
        sprite->setPosition(static_cast<float>(40 + (i % 20) * 29), static_cast<float>(60 + (i / 20) * 62));
        // Angles run from -45 to 44 degrees and repeat every 90 sprites, so sprites 45, 135 and
        // 225 stay upright.
        if (layout == Layout::Turned) sprite->setRotation(static_cast<float>(i % 90) - 45);
        parent->addChild(sprite);
    }
    for (int i = 0; i < 50; ++i) {
        // Each label has its own text, from "Score 1000" to "Score 2813", so no two can share one
        // rendered string.
        Label* label = Label::createWithSystemFont("Score " + std::to_string(1000 + i * 37), "Arial", 24);
        label->setPosition(static_cast<float>(80 + (i % 5) * 120), static_cast<float>(80 + (i / 5) * 95));
        parent->addChild(label);
    }
    director->runWithScene(scene);
    // The first frame is drawn here, before the timed loop, so one-time work such as first uploads
    // is not timed.
    director->mainLoop(1.0 / 60);
    return renderer;
}

void drawFrames(benchmark::State& state, Layout layout) {
    auto renderer = setUp(layout);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
    state.counters["uploads"] = static_cast<double>(renderer->getStats().textureUploads);
    Director::getInstance()->purge();
    // The director must drop its pointer before the local renderer is destroyed on return.
    Director::getInstance()->setRenderer(nullptr);
}

void BM_Draw300SpritesAnd50Labels(benchmark::State& state) { drawFrames(state, Layout::Upright); }
BENCHMARK(BM_Draw300SpritesAnd50Labels)->Unit(benchmark::kMillisecond);

void BM_Draw300TurnedSpritesAnd50Labels(benchmark::State& state) { drawFrames(state, Layout::Turned); }
BENCHMARK(BM_Draw300TurnedSpritesAnd50Labels)->Unit(benchmark::kMillisecond);

void BM_Draw300SpritesAnd50LabelsUnderAnInvertedClip(benchmark::State& state) { drawFrames(state, Layout::OverClip); }
BENCHMARK(BM_Draw300SpritesAnd50LabelsUnderAnInvertedClip)->Unit(benchmark::kMillisecond);

// The least any frame costs in this renderer: one picture the size of the frame, copied.
void BM_FullscreenCopy(benchmark::State& state) {
    static const bool installed = sdl::installBackend();
    (void)installed;
    Director* director = Director::getInstance();
    director->purge();
    director->setView(View::createWithRect("bench", Rect(0, 0, kWidth, kHeight)));
    director->getView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FixedWidth);
    auto renderer = Renderer::createOffscreen(kWidth, kHeight);
    director->setRenderer(renderer.get());
    Image picture(kWidth, kHeight, Color4B(178, 224, 246, 255));
    // Sets one differing pixel in each row, at x = y % 640 (row 700 gets x = 60), so no row is a
    // single colour.
    for (int y = 0; y < kHeight; ++y) picture.setPixel(y % kWidth, y, Color4B(250, 200, 90, 255));
    Sprite* frame = Sprite::createWithTexture(Texture2D::createWithImage(picture));
    // With the anchor at the corner, a sprite left at the origin covers the frame exactly.
    frame->setAnchorPoint(Vec2::ZERO);
    Scene* scene = Scene::create();
    scene->addChild(frame);
    director->runWithScene(scene);
    director->mainLoop(1.0 / 60);
    for (auto _ : state) director->mainLoop(1.0 / 60);
    director->purge();
    director->setRenderer(nullptr);
}
BENCHMARK(BM_FullscreenCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
