// The program played fast plays the same game: one seeded endless game through every screen it
// reaches (board, revive offer, result, title), once frame by frame and once with --fast, gives
// the same scene at every look and the same saved values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hosts/ProgramRun.h"

namespace {

TEST(FastForwardTest, AGamePlayedFastIsTheSameGame) {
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
    testing_support::ProgramRun program;
    const std::string settings = " --seed 3 --clock 2026-12-31T23:59:50 --data-dir data --script ../play.txt";
    program.write("play.txt", script);
    ASSERT_EQ(program.run("frames", "--headless" + settings), 0) << program.read("frames/out.txt");
    ASSERT_EQ(program.run("fast", "--fast" + settings), 0) << program.read("fast/out.txt");
    std::vector<std::string> dumps{"offer.json", "result.json", "title.json"};
    for (int i = 1; i <= looks; ++i) dumps.push_back("look" + std::to_string(i) + ".json");
    for (const std::string& dump : dumps) {
        const std::string frames = program.read("frames/" + dump);
        ASSERT_FALSE(frames.empty()) << dump;
        EXPECT_EQ(program.read("fast/" + dump), frames) << dump;
    }
    const auto saved = program.store("frames/data/store.db");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(program.store("fast/data/store.db"), saved);
}

}  // namespace
