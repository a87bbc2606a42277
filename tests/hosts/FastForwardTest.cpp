// The program played fast plays the same game: one seeded endless game through every screen it
// reaches (board, revive offer, result, title), once frame by frame and once with --fast, gives
// the same scene at every look and the same saved values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every key of a store with each kind of value it may hold.
std::vector<std::string> storeContents(const std::string& path) {
    // Reading a value as each kind logs the kinds it is not.
    engine::setLogSink([](const std::string&) {});
    engine::KeyValueStore store;
    EXPECT_TRUE(store.openFileReadOnly(path)) << path;
    std::vector<std::string> lines;
    for (const std::string& key : store.getAllKeys()) {
        lines.push_back(key + " = \"" + store.getStringForKey(key) + "\" " +
                        std::to_string(store.getIntegerForKey(key)) + " " + (store.getBoolForKey(key) ? "y" : "n"));
    }
    engine::setLogSink(nullptr);
    return lines;
}

struct FastForwardTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/merge-meadow-fast-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the script into `name`/ (its dumps and its data folder); the exit status.
    int play(const std::string& name, const std::string& script, const std::string& extra) {
        std::filesystem::create_directories(dir + "/" + name);
        std::ofstream(dir + "/" + name + "/play.txt") << script;
        const std::string command = "cd '" + dir + "/" + name + "' && '" MM_PROGRAM "' --headless " + extra +
                                    " --seed 3 --clock 2026-12-31T23:59:50 --data-dir data --script play.txt"
                                    " > out.txt 2>&1";
        return std::system(command.c_str());
    }
};

TEST_F(FastForwardTest, AGamePlayedFastIsTheSameGame) {
    // Thirty rounds of four swipes fill the board of this seed; then the revive offer is declined,
    // the result counts up, and the result leads back to the title.
    std::string script = "wait-for kaishi1\ntap kaishi1\nwait-for Button_zanting\n";
    int looks = 0;
    for (int round = 1; round <= 30; ++round) {
        for (const char* direction : {"up", "right", "down", "left"}) {
            script += std::string("swipe ") + direction + "\nseconds 0.25\n";
        }
        if (round % 5 == 0) script += "dump look" + std::to_string(++looks) + ".json\n";
    }
    script +=
        "wait-for Button_xiaci 60\ndump offer.json\nseconds 1\ntap Button_xiaci\nwait-for Button_guanbi\n"
        "seconds 3\ndump result.json\ntap Button_guanbi\nwait-for kaishi1\ndump title.json\nquit\n";
    ASSERT_EQ(play("frames", script, ""), 0) << readFile(dir + "/frames/out.txt");
    ASSERT_EQ(play("fast", script, "--fast"), 0) << readFile(dir + "/fast/out.txt");
    std::vector<std::string> dumps{"offer.json", "result.json", "title.json"};
    for (int i = 1; i <= looks; ++i) dumps.push_back("look" + std::to_string(i) + ".json");
    for (const std::string& dump : dumps) {
        const std::string frames = readFile(dir + "/frames/" + dump);
        ASSERT_FALSE(frames.empty()) << dump;
        EXPECT_EQ(readFile(dir + "/fast/" + dump), frames) << dump;
    }
    const auto saved = storeContents(dir + "/frames/data/store.db");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(storeContents(dir + "/fast/data/store.db"), saved);
}

}  // namespace
