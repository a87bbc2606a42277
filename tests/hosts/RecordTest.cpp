// A game recorded with --record plays again to the same board: a scripted game with every kind of
// input (taps, swipes, the back key, the calendar, trips to the background), and a run of the
// exerciser, each replayed with --script on a fresh data folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/hosts/ProgramRun.h"

namespace {

using testing_support::ProgramRun;

TEST(RecordTest, AScriptedGameRecordedPlaysAgainToTheSameBoard) {
    ProgramRun program;
    program.write("played/play.txt",
                  "wait-for kaishi1\ntap kaishi1\nwait-for Button_zanting\nswipe left\nseconds 0.3\nswipe up\n"
                  "seconds 0.3\nkey back\nseconds 1\nkey back\nseconds 1\nclock +3600\nbackground\nclock +600\n"
                  "foreground\nwait 5\nswipe right\nseconds 0.5\ndrag 300 500 300 300\nseconds 1\ndump board.json\n");
    // Neither a seed nor a calendar: the record keeps the ones the run made up.
    ASSERT_EQ(program.run("played", "--headless --data-dir data --script play.txt --record game.txt"), 0)
        << program.read("played/out.txt");
    const std::string record = program.read("played/game.txt");
    for (const char* line :
         {"\nseed ", "\nstart-clock ", "\nframe 480x800\n", "\ntouch down 320 ", "\ntouch move ", "\ntouch up ",
          "\nkey down back\n", "\nkey up back\n", "\nclock +3600\n", "\nbackground\nclock +600\nforeground\n"}) {
        EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
    }
    // The record and one look at its end: the same board, played fast on a fresh folder.
    program.write("again/game.txt", record + "dump board.json\n");
    ASSERT_EQ(program.run("again", "--fast --data-dir data --script game.txt"), 0) << program.read("again/out.txt");
    const std::string board = program.read("played/board.json");
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(program.read("again/board.json"), board);
    EXPECT_EQ(program.store("again/data/store.db"), program.store("played/data/store.db"));
}

TEST(RecordTest, TheExercisersRunRecordedPlaysAgain) {
    ProgramRun program;
    // This seed presses the title's back key early, which would end a game that is not exercised.
    ASSERT_EQ(program.run("monkey", "--monkey 300 --seed 11 --data-dir data --record run.txt"), 0)
        << program.read("monkey/out.txt");
    const std::string record = program.read("monkey/run.txt");
    EXPECT_NE(record.find("\nplay-on\n"), std::string::npos);
    EXPECT_NE(record.find("\nseed 11\n"), std::string::npos);
    program.write("again/run.txt", record);
    ASSERT_EQ(program.run("again", "--fast --data-dir data --script run.txt"), 0) << program.read("again/out.txt");
    const auto saved = program.store("monkey/data/store.db");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(program.store("again/data/store.db"), saved);
}

TEST(RecordTest, AnExerciserRunThatOpensTheMapsDialogsPlaysAgain) {
    ProgramRun program;
    // This seed reaches the map and opens its dialogs the way a fresh profile cannot.
    ASSERT_EQ(program.run("monkey", "--monkey 600 --seed 12 --data-dir data --record run.txt"), 0)
        << program.read("monkey/out.txt");
    const std::string record = program.read("monkey/run.txt");
    EXPECT_NE(record.find("\nmap-dialog "), std::string::npos);
    program.write("again/run.txt", record);
    ASSERT_EQ(program.run("again", "--fast --data-dir data --script run.txt"), 0) << program.read("again/out.txt");
    EXPECT_EQ(program.store("again/data/store.db"), program.store("monkey/data/store.db"));
}

TEST(RecordTest, ARecordThatCannotBeWrittenStopsTheStart) {
    ProgramRun program;
    EXPECT_EQ(program.run("no", "--headless --frames 1 --record /nonexistent/folder/game.txt") / 256, 2);
    EXPECT_NE(program.read("no/out.txt").find("cannot write the record /nonexistent/folder/game.txt"),
              std::string::npos);
}

}  // namespace
