// Frame cost of a board of skeletal animations and particle effects, with the heap allocations
// each frame makes (a board at rest must make none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"

namespace {
// Each benchmark calls setUp for a new view and scene, fills that scene, and passes control to
// runFrames, which warms up, times the main loop and purges the director. The replaced operator
// new bumps this counter for the whole process, so runFrames gets its allocation figure from the
// counter's difference across the timed loop.
std::atomic<unsigned long> allocations{0};
}  // namespace

// Counts every allocation of the program; the array forms fall back to these. GCC takes the
// malloc/free pairing of a replaced operator new for a mismatch when it inlines library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    // A zero-size request asks for one byte, because malloc(0) may return null and that would be
    // taken for a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// The director is handed this object's address, so it has static storage and stays valid from one
// benchmark run to the next.
NullRenderer renderer;

Scene* setUp() {
    // The static initializer runs once per process, although setUp is called again for each run of
    // a benchmark.
    static const bool backend = sdl::installBackend();
    (void)backend;
    Director* director = Director::getInstance();
    director->purge();
    director->setView(View::createWithRect("bench", Rect(0, 0, 480, 800)));
    director->getView()->setDesignResolutionSize(640, 1066, ResolutionPolicy::FixedWidth);
    director->setRenderer(&renderer);
    FileUtils::getInstance().setSearchPaths({MM_BENCH_FIXTURE_DIR});
    ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/example_xinpai2.ExportJson");
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    return scene;
}

// A 6 x 6 board of number tiles.
void addBoard(Scene* scene, const char* movement) {
    for (int i = 0; i < 36; ++i) {
        Armature* tile = Armature::create("xinpai2");
        // Six columns, 80 apart both ways: tile 13 is in column 1, row 2, at (180, 460).
        tile->setPosition(static_cast<float>(100 + (i % 6) * 80), static_cast<float>(300 + (i / 6) * 80));
        scene->addChild(tile);
        tile->getAnimation()->play(movement);
    }
}

void runFrames(benchmark::State& state) {
    Director* director = Director::getInstance();
    // Two seconds of game time pass first, so work done only in the opening frames stays out of
    // the count taken next.
    for (int i = 0; i < 120; ++i) director->mainLoop(1.0 / 60);
    const unsigned long before = allocations;
    unsigned long frames = 0;
    for (auto _ : state) {
        director->mainLoop(1.0 / 60);
        ++frames;
    }
    // If the loop ran no frame, dividing by 1 avoids a division by zero.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(frames ? frames : 1);
    director->purge();
}

void BM_BoardAtRest(benchmark::State& state) {
    addBoard(setUp(), "8jingzhi");
    runFrames(state);
}
BENCHMARK(BM_BoardAtRest);

void BM_BoardLooping(benchmark::State& state) {
    Scene* scene = setUp();
    addBoard(scene, "8jingzhi");
    for (Node* child : scene->getChildren()) {
        // Replaces the movement addBoard started. The cast holds because addBoard adds nothing but
        // armatures to the scene.
        static_cast<Armature*>(child)->getAnimation()->play("bian8", ArmatureAnimation::kLoopForever);
        static_cast<Armature*>(child)->getAnimation()->setMovementEventCallFunc(
            [](Armature*, MovementEventType, const std::string&) {});
    }
    runFrames(state);
}
BENCHMARK(BM_BoardLooping);

void BM_EndlessParticles(benchmark::State& state) {
    Scene* scene = setUp();
    ParticleSystem* p = ParticleSystem::create("test_particle/spark.plist");
    // Without an endless duration the emitter could run out during timing, and later frames would
    // measure an empty scene.
    p->setDuration(ParticleSystem::kDurationInfinity);
    p->setPosition(320, 500);
    scene->addChild(p);
    runFrames(state);
}
BENCHMARK(BM_EndlessParticles);

}  // namespace

BENCHMARK_MAIN();
