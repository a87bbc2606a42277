// The game on a store its player may read but not write: the saved endless game comes back, play
// goes on, and the file is neither changed nor set aside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/game/GameDriver.h"

namespace {

using testing_support::ChildChecks;
using testing_support::ChildOutcome;

// Bottom row first, as the game saves it: a 16 and a 32 in the bottom right corner.
constexpr const char* kSavedBoard = "0,0,4,5,0,0,0,0,0,0,0,0,0,0,0,0,";

// Plays the game on a store file whose mode bits forbid saving, and checks that the player notices
// nothing but one log line. Each case runs in a child process: it writes a returning player's
// store, notes the file's bytes, locks the file or its folder, launches, swipes once and compares
// board, score, store and file. The helpers here turn the file and the board into strings, so that
// states can be compared with a plain equality. Failures are gathered in ChildChecks, and the
// parent sees just the child's outcome.
std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the board in the form of kSavedBoard: row 0 first, one level and a comma for each cell, 0
// where there is no tile. A 16 is level 4 and a 32 level 5, so the saved bottom row reads
// "0,0,4,5,".
std::string boardOf(GameLayer* game) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Floor* cell = game->getFloor(i, j);
            text += std::to_string(cell && cell->Tiled ? cell->Tiled->Level : 0) + ",";
        }
    }
    return text;
}

// True once the endless board accepts input. The touch lock is part of the test, so this serves
// both to wait for the start and to see that a swipe has finished.
bool inEndlessGame(GameDriver& g) {
    return g.game() && g.game()->getGameMode() == 1 && g.game()->getGameState() == 1 && !g.game()->isTouchLocked();
}

TEST(UnwritableStoreTest, TheSavedGameComesBackAndPlayGoesOnWithoutSaving) {
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    // The two cases block different things: 0444 forbids writing the file itself, while 0555
    // leaves the file writable but lets nothing be created, renamed or removed in its folder.
    for (const Case& c : {Case{"a read-only file", 0444, 0755}, Case{"a read-only folder", 0644, 0555}}) {
        SCOPED_TRACE(c.name);
        // The whole run is the child's, as the ordinary user who owns the data folder.
        const ChildOutcome outcome = testing_support::runUnprivileged([&] {
            ChildChecks check;
            GameDriver g;
            const std::string dir = g.driver().dataDir();
            const std::string file = dir + "/store.db";
            // A returning player's store (a first start clears the saved board).
            engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
            // This is the path that launch opens again later, so the game finds what is written
            // here.
            store.openFile(file);
            GameTools::saveIntForKey("loginCount", 3);
            store.setStringForKey("tabledata", kSavedBoard);
            store.setIntegerForKey("tablescore", 40);
            // Closed before its bytes are read and its mode changed, so that `before` is the file
            // just as the launch will find it.
            store.close();
            const std::string before = readFile(file);
            chmod(file.c_str(), c.fileMode);
            chmod(dir.c_str(), c.folderMode);
            std::vector<std::string> storeLines;
            // Installed before launch, because the complaint may come as early as the opening of
            // the store.
            engine::setLogSink([&](const std::string& line) {
                if (line.find("KeyValueStore") != std::string::npos) storeLines.push_back(line);
            });

            g.launch();
            check.expect(g.tapWhenShown("kaishi1", 1200), "the title's endless button");
            check.expect(g.runUntil([&] { return inEndlessGame(g); }, 600), "the endless game starts");
            if (g.game()) {
                check.expect(boardOf(g.game()) == kSavedBoard, "the saved board comes back: " + boardOf(g.game()));
                check.expect(g.game()->getScore() == 40, "the saved score comes back");
                g.swipe(MOVE_LEFT);
                const std::string played = boardOf(g.game());
                // Sliding left takes levels 4 and 5 from columns 2 and 3 to columns 0 and 1, and
                // being unequal they do not merge. Only the start of the string is compared, which
                // leaves the other cells open.
                check.expect(played.rfind("4,5,", 0) == 0, "the swipe moved the tiles: " + played);
                check.expect(inEndlessGame(g), "the board takes the next swipe");
                // Asks the open store, not the file: the new board must be readable there although
                // it cannot reach the disk.
                check.expect(store.getStringForKey("tabledata") == played, "the move is kept for this run");
            }
            // Exactly one line is wanted for the whole run, so a warning repeated at a later save
            // would fail here.
            check.expect(storeLines.size() == 1, std::to_string(storeLines.size()) + " store lines");
            check.expect(!storeLines.empty() && storeLines[0].find(file) != std::string::npos &&
                             storeLines[0].find("cannot be saved") != std::string::npos,
                         storeLines.empty() ? "no store line" : storeLines[0]);
            // Write permission on the folder has to be back before `g` is destroyed, since its
            // destructor deletes the folder with its contents.
            chmod(dir.c_str(), 0755);
            chmod(file.c_str(), 0644);
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
            check.expect(std::count(names.begin(), names.end(), "store.db") == 1 &&
                             std::none_of(names.begin(), names.end(),
                                          [](const std::string& n) { return n.find("corrupt") != std::string::npos; }),
                         "the store stays where it is and nothing is set aside");
            check.expect(readFile(file) == before, "the store file is unchanged");
            // The sink refers to `storeLines`, which is destroyed before `g`. Without this reset,
            // a line logged while `g` is torn down would be pushed into a dead vector.
            engine::setLogSink(nullptr);
            return check.ok;
        });
        // The skip returns from the whole test, so the second case is not tried either.
        if (outcome == ChildOutcome::Unavailable) GTEST_SKIP() << "cannot run as an ordinary user here";
        EXPECT_EQ(outcome, ChildOutcome::Passed);
    }
}

}  // namespace
