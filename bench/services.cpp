// Cost of the engine services the game calls during play: a store set (one durable commit), a
// store read, and reading a level map.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tilemap/TmxReader.h"

using namespace engine;

namespace {

// Gives each store benchmark its own store, opened in the constructor and cleaned up in the
// destructor, so runs share no data. The temporary directory is made in both modes, but only the
// on-disk mode puts a database in it. The map benchmark needs no store: it parses text that
// levelMap builds in memory.
struct TempStore {
    std::string dir;
    KeyValueStore store;
    explicit TempStore(bool inMemory) {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/merge-meadow-bench-XXXXXX";
        dir = mkdtemp(pattern);
        if (inMemory) {
            store.openInMemory();
        } else {
            store.openFile(dir + "/store.db");
        }
    }
    ~TempStore() {
        // The store is closed first, so its file is no longer open when the directory is deleted.
        store.close();
        std::filesystem::remove_all(dir);
    }
};

void BM_StoreSetOnDisk(benchmark::State& state) {
    TempStore t(false);
    int i = 0;
    // The value grows with every pass, so no set repeats the number already stored.
    for (auto _ : state) t.store.setIntegerForKey("gold", ++i);
}
BENCHMARK(BM_StoreSetOnDisk)->Unit(benchmark::kMicrosecond);

void BM_StoreSetInMemory(benchmark::State& state) {
    TempStore t(true);
    int i = 0;
    for (auto _ : state) t.store.setIntegerForKey("gold", ++i);
}
BENCHMARK(BM_StoreSetInMemory)->Unit(benchmark::kMicrosecond);

void BM_StoreGetOnDisk(benchmark::State& state) {
    TempStore t(false);
    // Filled before timing, so the read looks for one key among 200.
    for (int k = 0; k < 200; ++k) t.store.setStringForKey("levelinfo" + std::to_string(k), "MCwwLDAsMCww");
    for (auto _ : state) benchmark::DoNotOptimize(t.store.getStringForKey("levelinfo57"));
}
BENCHMARK(BM_StoreGetOnDisk)->Unit(benchmark::kMicrosecond);

// A 6 x 9 level with 60 objects in two groups, the largest board the game has.
std::string levelMap() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "width=\"6\" "
        "height=\"9\" tilewidth=\"130\" tileheight=\"164\" infinite=\"0\">\n <layer id=\"1\" name=\"cells\" "
        "width=\"6\" height=\"9\"><data encoding=\"csv\">";
    // One entry for each of the 6 x 9 = 54 cells, with a comma before all but the first.
    for (int i = 0; i < 54; ++i) text += i ? ",1" : "1";
    text += "</data></layer>\n";
    for (int g = 0; g < 2; ++g) {
        // The layer has id 1, so the groups take 2 and 3.
        text += " <objectgroup id=\"" + std::to_string(g + 2) + "\" name=\"g\" offsety=\"-82\">\n";
        for (int o = 0; o < 30; ++o) {
            // Ids run from 1 to 60 across both groups. Object 13 of group 1 gets id 44 and sits in
            // column 1, row 2, at x 130, y 328.
            text += "  <object id=\"" + std::to_string(g * 30 + o + 1) + "\" class=\"10\" x=\"" +
                    std::to_string((o % 6) * 130) + "\" y=\"" + std::to_string((o / 6) * 164) +
                    "\" width=\"130\" height=\"164\"><properties><property name=\"num\" type=\"int\" "
                    "value=\"1024\"/><property name=\"add\" type=\"int\" value=\"0\"/></properties></object>\n";
        }
        text += " </objectgroup>\n";
    }
    return text + "</map>\n";
}

void BM_ReadLevelMap(benchmark::State& state) {
    // The text is built once outside the loop, so only parsing is timed.
    const std::string text = levelMap();
    for (auto _ : state) benchmark::DoNotOptimize(TmxReader::parse(text, "maps/bench.tmx"));
}
BENCHMARK(BM_ReadLevelMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
