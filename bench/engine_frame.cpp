// CPU cost of the engine's frame step: timers and actions on many nodes, drawing to no renderer.
#include <benchmark/benchmark.h>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Builds a scene of plain nodes, optionally each with an endless action, and steps one frame
// before returning, so the callers time only later frames. The two benchmarks differ just in the
// moving flag, and their gap is the cost of the actions. Each purges the director after its loop.
void setUp(int nodes, bool moving) {
    Director* director = Director::getInstance();
    director->purge();
    director->setView(View::createWithRect("bench", Rect(0, 0, 480, 800)));
    director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
        // Orders cycle through 0 to 6, so insertion order differs from drawing order.
        scene->addChild(n, i % 7);
        if (moving) {
            // The two moves cancel out every 0.2 seconds, so nodes keep moving without drifting
            // away, however many frames are timed.
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.1, Vec2(1, 0)), MoveBy::create(0.1, Vec2(-1, 0)))));
        }
    }
    director->mainLoop(1.0 / 60);
}

void BM_FrameAtRest(benchmark::State& state) {
    setUp(static_cast<int>(state.range(0)), false);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
    Director::getInstance()->purge();
}
BENCHMARK(BM_FrameAtRest)->Arg(300)->Arg(1000);

void BM_FrameWithMovingNodes(benchmark::State& state) {
    setUp(static_cast<int>(state.range(0)), true);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
    Director::getInstance()->purge();
}
BENCHMARK(BM_FrameWithMovingNodes)->Arg(300)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
