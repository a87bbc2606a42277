// What the board's rules cost alone, without a screen: random moves on the endless board, on a
// tall campaign board and on boards with monsters or a boss, starting again whenever the board is
// stuck, as a whole game would.
#include <benchmark/benchmark.h>

#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxReader.h"
#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/data/LevelManage.h"
#include "tests/support/TestDriver.h"

namespace {

// A fresh board of the game's own start: the endless one, or the tall test level's.
BoardState startingBoard(int level) {
    LevelManage* levels = LevelManage::getInstance();
    BoardState board;
    if (level == 0) {
        levels->initNormal();
        board = BoardBuilder::endless(*levels, 7);
    } else {
        levels->initLevel(level);
        const std::optional<engine::TileMap> map = engine::TmxReader::readFile(levels->getFile());
        if (!map || !BoardBuilder::campaign(*map, *levels, 7, board)) return BoardState();
    }
    MoveOutcome out;
    BoardRules(board, out).addTiled();
    BoardRules(board, out).addTiled();
    return board;
}

void randomMoves(benchmark::State& state, int level) {
    testing_support::TestDriver driver;
    engine::FileUtils::getInstance().addSearchPath(MM_BENCH_FIXTURE_DIR "catalogue", true);
    const BoardState start = startingBoard(level);
    if (start.rows == 0) return state.SkipWithError("no board");
    BoardState board = start;
    MoveOutcome out;
    uint32_t dice = 12345;
    long games = 1;
    for (auto _ : state) {
        dice = dice * 1664525u + 1013904223u;
        BoardRules(board, out).moveAll(static_cast<MoveDir>(dice >> 30));
        if (out.lostReason() >= 0) {
            board = start;
            board.random.setState(dice);
            ++games;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = static_cast<double>(games);
}

void BM_RulesEndless4x4(benchmark::State& state) { randomMoves(state, 0); }
BENCHMARK(BM_RulesEndless4x4);
void BM_RulesCampaign6x9(benchmark::State& state) { randomMoves(state, 19); }
BENCHMARK(BM_RulesCampaign6x9);

// Boards with every kind of monster (walking, splitting, hit), and with an attacking boss.
void BM_RulesMonsters4x4(benchmark::State& state) { randomMoves(state, 32); }
BENCHMARK(BM_RulesMonsters4x4);
void BM_RulesBoss4x4(benchmark::State& state) { randomMoves(state, 43); }
BENCHMARK(BM_RulesBoss4x4);

// Copying a board, as a bot looking ahead does for every move it tries.
void BM_RulesCopyCampaign6x9(benchmark::State& state) {
    testing_support::TestDriver driver;
    engine::FileUtils::getInstance().addSearchPath(MM_BENCH_FIXTURE_DIR "catalogue", true);
    const BoardState start = startingBoard(19);
    if (start.rows == 0) return state.SkipWithError("no board");
    for (auto _ : state) {
        BoardState copy = start;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_RulesCopyCampaign6x9);

}  // namespace

BENCHMARK_MAIN();
