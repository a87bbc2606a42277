// Cost of the UI layer: reading a layout with every widget kind, cloning a dialog of it, and a
// frame at rest with the layout on screen (no renderer), where widgets must add nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

using namespace engine;
using namespace engine::ui;

namespace {

const char* const kLayout = "ui/sample/every_widget.ExportJson";

void setUp() {
    static bool ready = false;
    if (!ready) {
        sdl::installBackend();
        FileUtils::getInstance().setSearchPaths({MM_BENCH_FIXTURE_DIR});
        ready = true;
    }
    Director* director = Director::getInstance();
    director->purge();
    director->setView(View::createWithRect("bench", Rect(0, 0, 480, 800)));
    director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
    director->runWithScene(Scene::create());
}

// Pictures and texts stay in their caches after the first read, as they do in the game.
void BM_ReadLayout(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutReader::getInstance().widgetFromJsonFile(kLayout));
        Director::getInstance()->mainLoop(1.0 / 60);
    }
    Director::getInstance()->purge();
}
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMicrosecond);

void BM_CloneDialog(benchmark::State& state) {
    setUp();
    Widget* root = LayoutReader::getInstance().widgetFromJsonFile(kLayout);
    Director::getInstance()->getRunningScene()->addChild(root);
    Widget* dialog = Helper::seekWidgetByName(root, "Panel_dialog");
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog->clone());
        Director::getInstance()->mainLoop(1.0 / 60);
    }
    Director::getInstance()->purge();
}
BENCHMARK(BM_CloneDialog)->Unit(benchmark::kMicrosecond);

void BM_FrameAtRestWithLayout(benchmark::State& state) {
    setUp();
    Director::getInstance()->getRunningScene()->addChild(LayoutReader::getInstance().widgetFromJsonFile(kLayout));
    Director::getInstance()->mainLoop(1.0 / 60);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
    Director::getInstance()->purge();
}
BENCHMARK(BM_FrameAtRestWithLayout);

}  // namespace

BENCHMARK_MAIN();
