// What the game costs: frames of its screens, allocations on a board at rest, whole moves, the
// start-up and the loading screen, and the memory of long endless runs (with undo snapshots).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "tests/support/game/GameDriver.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the program, so a frame can be checked for allocating nothing.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Director;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A game booted headless with the off-screen renderer at 640 x 1066 pixels.
struct Game {
    GameDriver driver{engine::Size(640, 1066)};
    std::unique_ptr<engine::Renderer> renderer;
    std::optional<BoardState> start;  // the board the first move was made on
    int restarts = 0;
    // `content`: a folder read before the game's own assets.
    explicit Game(const char* content = nullptr) {
        if (content) engine::FileUtils::getInstance().addSearchPath(content, true);
        driver.launch();
        renderer = engine::Renderer::createOffscreen(640, 1066);
        Director::getInstance()->setRenderer(renderer.get());
    }
    ~Game() { Director::getInstance()->setRenderer(nullptr); }
    bool titleReady() {
        return driver.runUntil([&] { return driver.driver().findNode("kaishi1") != nullptr; }, 2000);
    }
    bool endlessReady() {
        return driver.runUntil(
            [&] { return driver.game() && driver.game()->getGameState() == 1 && !driver.game()->isTouchLocked(); },
            1200);
    }
    bool toEndless() { return titleReady() && driver.tapWhenShown("kaishi1") && endlessReady(); }
    bool toLevel(int level) {
        if (!titleReady()) return false;
        LevelManage::getInstance()->setLevel(level);
        Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
        return driver.runUntil([&] { return driver.game() && driver.game()->getGameState() == 1; }, 600);
    }
};

// Swipes and steps frames until the move and its after-move checks are done. A game that ends
// (or whose steps ran out) starts again from the board it began with, the board's random numbers
// moved on, as a new game would, without the dialogs its end was about to open.
void wholeMove(Game& game, int direction) {
    GameLayer* layer = game.driver.game();
    if (!game.start) game.start = layer->getBoard();
    game.driver.swipe(static_cast<MoveDir>(direction));
    game.driver.runUntil([&] { return !layer->isTouchLocked() || layer->getGameState() != 1; }, 600);
    if (layer->getGameState() != 1 || layer->isOver() || layer->isTouchLocked()) {
        layer->unschedule("GameLayer::defeat");
        layer->stopAllActions();
        for (engine::Node* child : std::vector<engine::Node*>(layer->getChildren())) {
            if (child->getTag() >= 1 && child->getTag() <= 8) child->removeFromParent();
        }
        BoardState fresh = *game.start;
        fresh.random.setState(fresh.random.getState() + static_cast<uint64_t>(++game.restarts));
        layer->setBoard(fresh);
        layer->gameState = 1;
        layer->touchLock = false;
        layer->setTouchAll(true);
    }
}

// Each screen's frame drawn by the off-screen renderer, and (`Update`) the same frame drawn nowhere:
// what the engine and the game cost apart from the software rasterizer.
void frameTitle(benchmark::State& state, bool drawn) {
    Game game;
    if (!game.titleReady()) return state.SkipWithError("no title");
    if (!drawn) Director::getInstance()->setRenderer(nullptr);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
}
void BM_FrameTitle(benchmark::State& state) { frameTitle(state, true); }
BENCHMARK(BM_FrameTitle)->Unit(benchmark::kMillisecond);
void BM_FrameTitleUpdate(benchmark::State& state) { frameTitle(state, false); }
BENCHMARK(BM_FrameTitleUpdate)->Unit(benchmark::kMicrosecond);

void frameEndlessRest(benchmark::State& state, bool drawn) {
    Game game;
    if (!game.toEndless()) return state.SkipWithError("no endless game");
    game.driver.driver().runFrames(120);
    if (!drawn) Director::getInstance()->setRenderer(nullptr);
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        Director::getInstance()->mainLoop(1.0 / 60);
        allocations += g_allocations.load() - before;
    }
    state.counters["alloc_per_frame"] = static_cast<double>(allocations) / state.iterations();
}
void BM_FrameEndlessRest(benchmark::State& state) { frameEndlessRest(state, true); }
BENCHMARK(BM_FrameEndlessRest)->Unit(benchmark::kMillisecond);
void BM_FrameEndlessRestUpdate(benchmark::State& state) { frameEndlessRest(state, false); }
BENCHMARK(BM_FrameEndlessRestUpdate)->Unit(benchmark::kMicrosecond);

void frameEndlessMove(benchmark::State& state, bool drawn) {
    Game game;
    if (!game.toEndless()) return state.SkipWithError("no endless game");
    if (!drawn) Director::getInstance()->setRenderer(nullptr);
    int direction = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wholeMove(game, direction++ % 4);
        engine::Size win = Director::getInstance()->getWinSize();
        auto* input = Director::getInstance()->getEventDispatcher();
        input->queueTouch(engine::TouchPhase::Began, engine::Vec2(win.width / 2, win.height / 2));
        input->queueTouch(engine::TouchPhase::Ended, engine::Vec2(win.width / 2 + 200, win.height / 2));
        Director::getInstance()->mainLoop(1.0 / 60);
        state.ResumeTiming();
        // Frames while the tiles slide.
        for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
void BM_FrameEndlessMove(benchmark::State& state) { frameEndlessMove(state, true); }
BENCHMARK(BM_FrameEndlessMove)->Unit(benchmark::kMillisecond);
void BM_FrameEndlessMoveUpdate(benchmark::State& state) { frameEndlessMove(state, false); }
BENCHMARK(BM_FrameEndlessMoveUpdate)->Unit(benchmark::kMicrosecond);

// Whole moves through the screen, drawn nowhere. Played fast, the frames in which nothing but
// motion happens run as one step, and the saves are held and committed together, as the program
// does.
void movesPerSecond(benchmark::State& state, int level, bool fast, const char* content = nullptr) {
    Game game(content);
    const bool ready = level == 0 ? game.toEndless() : game.toLevel(level);
    if (!ready) return state.SkipWithError("no board");
    Director::getInstance()->setRenderer(nullptr);
    game.driver.driver().setFastForward(fast);
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.holdWrites(fast);
    int direction = 0;
    long allocations = 0;
    const unsigned long firstStep = Director::getInstance()->getTotalFrames();
    for (auto _ : state) {
        const long before = g_allocations.load();
        wholeMove(game, direction++ % 4);
        allocations += g_allocations.load() - before;
        if (fast && direction % 4096 == 0) store.commitHeld();
    }
    store.holdWrites(false);
    state.SetItemsProcessed(state.iterations());
    state.counters["alloc_per_move"] = static_cast<double>(allocations) / state.iterations();
    state.counters["steps_per_move"] =
        static_cast<double>(Director::getInstance()->getTotalFrames() - firstStep) / state.iterations();
}
void BM_MovesEndless4x4(benchmark::State& state) { movesPerSecond(state, 0, false); }
BENCHMARK(BM_MovesEndless4x4)->Unit(benchmark::kMillisecond);
void BM_MovesCampaign6x9(benchmark::State& state) {
    movesPerSecond(state, 19, false, MM_BENCH_FIXTURE_DIR "catalogue");
}
BENCHMARK(BM_MovesCampaign6x9)->Unit(benchmark::kMillisecond);
void BM_MovesEndless4x4Fast(benchmark::State& state) { movesPerSecond(state, 0, true); }
BENCHMARK(BM_MovesEndless4x4Fast)->Unit(benchmark::kMillisecond);
void BM_MovesCampaign6x9Fast(benchmark::State& state) {
    movesPerSecond(state, 19, true, MM_BENCH_FIXTURE_DIR "catalogue");
}
BENCHMARK(BM_MovesCampaign6x9Fast)->Unit(benchmark::kMillisecond);

void BM_Startup(benchmark::State& state) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        {
            Game game;
            if (!game.titleReady()) return state.SkipWithError("no title");
            state.counters["startup_cpu_ms"] = (cpuSeconds() - start) * 1000;
            // The loading screen's frames for the endless game.
            game.driver.tapWhenShown("kaishi1");
            LoadingScene* loading = LoadingScene::getLoading();
            game.driver.runUntil([&] { return loading->isRunning() && loading->getCounter() == 0; }, 200);
            const double loadStart = cpuSeconds();
            game.driver.runUntil([&] { return !loading->isLoading(); }, 400);
            state.counters["loading_cpu_ms"] = (cpuSeconds() - loadStart) * 1000;
        }
        BeginScene::isinit = false;
    }
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same start-up drawn nowhere: the engine and the game alone, with the frames the title's first
// load takes (it loads a piece a frame).
void BM_StartupUpdate(benchmark::State& state) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        Game game;
        Director::getInstance()->setRenderer(nullptr);
        const unsigned long firstFrame = Director::getInstance()->getTotalFrames();
        if (!game.titleReady()) return state.SkipWithError("no title");
        state.counters["startup_update_cpu_ms"] = (cpuSeconds() - start) * 1000;
        state.counters["frames_to_title"] = static_cast<double>(Director::getInstance()->getTotalFrames() - firstFrame);
    }
}
BENCHMARK(BM_StartupUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EndlessRunMemory(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.toEndless()) return state.SkipWithError("no endless game");
        Director::getInstance()->setRenderer(nullptr);
        for (int i = 0; i < 2000; ++i) wholeMove(game, i % 4);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_EndlessRunMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A long endless game with undos in hand: what its undo snapshots hold as it goes on. They are
// kept only as far back as the undos held and the gold for more can reach.
void BM_EndlessUndoMemory(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.toEndless()) return state.SkipWithError("no endless game");
        Director::getInstance()->setRenderer(nullptr);
        SAdminister* profile = SAdminister::getInstance();
        Prop* undo = profile->getProp(2);
        undo->changeNum(10 - undo->getNum());
        profile->changeGold(1000 - profile->getTotalGold());
        const BoardHistory& history = game.driver.game()->getHistory();
        size_t peak = 0;
        for (int i = 0; i < 5000; ++i) {
            wholeMove(game, i % 4);
            peak = std::max(peak, history.bytes());
            if (i + 1 == 1000) state.counters["undo_kb_after_1000_moves"] = history.bytes() / 1024.0;
        }
        state.counters["undo_kb_after_5000_moves"] = history.bytes() / 1024.0;
        state.counters["undo_kb_peak"] = peak / 1024.0;
        state.counters["undo_snapshots_kept"] = static_cast<double>(history.size());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_EndlessUndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
