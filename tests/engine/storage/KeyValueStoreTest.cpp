// The persistent store: values across a reopen, defaults, write-through, crashes mid-write,
// two processes at once, stores that cannot be written, and damaged files set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TestDriver.h"
#include "tests/support/Unprivileged.h"

using engine::KeyValueStore;
using testing_support::ChildChecks;
using testing_support::ChildOutcome;
using testing_support::TestDriver;

namespace {

// Drives the persistent store against real files: it writes through one store object, then looks
// through a second connection, a reopened store or the raw bytes to see what reached the disk.
// Crashes and full disks are played out in forked children, which leave by _exit or a kill so that
// no destructor tidies up; the parent waits for them and then opens the same file. When the file
// cannot be written, the store must carry on in memory and say so in one log line, which is why
// the fixture collects the log.
struct KeyValueStoreTest : ::testing::Test {
    TestDriver driver;
    std::vector<std::string> logLines;
    std::string path;

    // The path lies in the driver's data folder. The file is not created here, so a test can first
    // put something else in its place.
    void SetUp() override {
        path = driver.dataDir() + "/store.db";
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    // Reads in binary so bytes compare exactly. A missing file gives an empty string, so callers
    // that care must check that it exists.
    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole content; truncation keeps no tail of a longer earlier file.
    static void writeFile(const std::string& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

TEST_F(KeyValueStoreTest, EveryKindOfValueSurvivesAReopen) {
    // The explicit length keeps the bytes after the zero; without it the string would be just "a".
    const std::string nul("a\0b", 3);
    const std::map<std::string, int> ints = {{"gold", 120}, {"zero", 0}, {"low", INT_MIN}, {"high", INT_MAX}};
    const std::map<std::string, std::string> texts = {
        {"tabledata", "0,1,2,3,0,0,4,5"},
        {"empty", ""},
        {"quote's \"key\"", "it's; DROP TABLE entries; --"},
        {"levelinfo7", "\xe5\x85\xb3\xe5\x8d\xa1 7"},
        {"nul", nul},
    };
    {
        // The inner scope destroys this store before the next one opens, so the values below have
        // to come from the file.
        KeyValueStore store;
        ASSERT_TRUE(store.openFile(path));
        for (const auto& [k, v] : ints) store.setIntegerForKey(k, v);
        for (const auto& [k, v] : texts) store.setStringForKey(k, v);
        store.setBoolForKey("music", false);
        store.setBoolForKey("firstrun", true);
        store.setIntegerForKey("gold", 121);  // the later value wins
    }
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    // The default 7 is none of the stored numbers, so a lost key cannot pass for a match, not even
    // the stored zero.
    for (const auto& [k, v] : ints) EXPECT_EQ(store.getIntegerForKey(k, 7), k == "gold" ? 121 : v) << k;
    for (const auto& [k, v] : texts) EXPECT_EQ(store.getStringForKey(k, "default"), v) << k;
    // Each default is the opposite of the stored value, so an absent switch would fail the check.
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_TRUE(store.getBoolForKey("firstrun", false));
    // Four ints, five texts and two switches make eleven; gold was written twice and counts once.
    EXPECT_EQ(store.getAllKeys().size(), ints.size() + texts.size() + 2);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    KeyValueStore store;
    store.openInMemory();
    EXPECT_EQ(store.getStringForKey("never"), "");
    EXPECT_EQ(store.getIntegerForKey("never"), 0);
    EXPECT_FALSE(store.getBoolForKey("never"));
    EXPECT_EQ(store.getStringForKey("never", "x"), "x");
    EXPECT_EQ(store.getIntegerForKey("never", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("never", true));
    EXPECT_FALSE(store.hasKey("never"));

    // A key is read in the form it was written; another form reads as absent, loudly once.
    store.setIntegerForKey("count", 3);
    store.setStringForKey("name", "12");
    EXPECT_EQ(store.getStringForKey("count", "d"), "d");
    EXPECT_EQ(store.getIntegerForKey("name", 9), 9);
    EXPECT_TRUE(store.getBoolForKey("count", true));
    // "count" was asked for in two wrong forms and "name" in one, yet there are two lines: the
    // report comes once per key.
    EXPECT_EQ(logLines.size(), 2u);

    store.deleteValueForKey("count");
    EXPECT_FALSE(store.hasKey("count"));
    EXPECT_EQ(store.getAllKeys(), std::vector<std::string>{"name"});
}

TEST_F(KeyValueStoreTest, ASetIsInTheFileWhenItReturns) {
    // A second connection stands for another process: nothing may wait in a cache.
    KeyValueStore writer;
    KeyValueStore reader;
    ASSERT_TRUE(writer.openFile(path));
    ASSERT_TRUE(reader.openFile(path));
    for (int i = 0; i < 20; ++i) {
        writer.setIntegerForKey("energy", i);
        // The default is -1 because 0 is the first value written, and a missing key must not look
        // like it.
        ASSERT_EQ(reader.getIntegerForKey("energy", -1), i);
    }
    // The key changes from a number to a text, so the new form must replace the old one in the
    // file too.
    writer.setStringForKey("energy", "full");
    EXPECT_EQ(reader.getStringForKey("energy"), "full");
}

TEST_F(KeyValueStoreTest, AStoreReopenedByItsOwnPathOpensThatFileAgain) {
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    store.setIntegerForKey("gold", 7);
    // The argument comes from the store that is being reopened, so letting go of the old file must
    // not lose the name before it is used.
    ASSERT_TRUE(store.openFile(store.getPath()));
    EXPECT_EQ(store.getPath(), path);
    EXPECT_EQ(store.getIntegerForKey("gold"), 7);
    ASSERT_TRUE(store.openFileReadOnly(store.getPath()));
    EXPECT_EQ(store.getIntegerForKey("gold"), 7);
}

TEST_F(KeyValueStoreTest, TheSingletonOpensTheDefaultFileInTheWritableFolderOnFirstUse) {
    KeyValueStore& store = KeyValueStore::getInstance();
    // An earlier test in this process may have left the shared store open. Closing it makes the
    // next set the first use again, which opens the default file.
    store.close();
    store.setIntegerForKey("maxLevel", 4);
    EXPECT_EQ(store.getPath(), driver.dataDir() + "/" + KeyValueStore::kDefaultFileName);
    KeyValueStore again;
    // The shared store is still open here, so the value is read through a second connection and
    // not after a tidy close.
    ASSERT_TRUE(again.openFile(store.getPath()));
    EXPECT_EQ(again.getIntegerForKey("maxLevel"), 4);
}

// The values one writer puts under each key in round r. Strings are long enough that a torn
// write would show as a value of no round.
std::string textOfRound(int r) {
    // The pattern repeats until 300 characters are reached: "round 1000;" has 11, so 28 copies
    // give 308.
    std::string s;
    while (s.size() < 300) s += "round " + std::to_string(r) + ";";
    return s;
}

// Reads the number after the six characters of "round " and rebuilds the full text from it. A text
// that begins with round 1000 and goes on with round 1001 differs from the rebuilt one and gives
// -1.
int roundOfText(const std::string& s) {
    const int r = std::atoi(s.c_str() + (s.rfind("round ", 0) == 0 ? 6 : 0));
    return s == textOfRound(r) ? r : -1;
}

// Each key number has an int, a text and a switch, so one round is nine sets.
constexpr int kKeys = 3;

// Writes round after round until killed, acknowledging each finished set on `ackFd`.
[[noreturn]] void writeUntilKilled(const std::string& path, int firstRound, int ackFd) {
    KeyValueStore store;
    // The child leaves with _exit throughout, so it never returns into the test runner it was
    // forked from; the codes tell a failed open from a failed acknowledgement.
    if (!store.openFile(path)) _exit(2);
    const char ack = 'w';
    for (int r = firstRound;; ++r) {
        for (int k = 0; k < kKeys; ++k) {
            store.setIntegerForKey("i" + std::to_string(k), r);
            // The byte goes out only after the set has returned, so each byte the parent reads
            // stands for one set that must survive the kill.
            if (write(ackFd, &ack, 1) != 1) _exit(3);
            store.setStringForKey("s" + std::to_string(k), textOfRound(r));
            if (write(ackFd, &ack, 1) != 1) _exit(3);
            store.setBoolForKey("b" + std::to_string(k), r % 2 == 1);
            if (write(ackFd, &ack, 1) != 1) _exit(3);
        }
    }
}

TEST_F(KeyValueStoreTest, AWriterKilledMidBurstLeavesEveryValueOldOrNew) {
    constexpr int kRuns = 300;
    constexpr int kSetsPerRound = 3 * kKeys;
    std::map<std::string, int> seen;  // the round each key showed after the previous run
    for (int run = 0; run < kRuns; ++run) {
        // Runs get separate ranges of a thousand, 1000 for the first and 300000 for the last, so a
        // round number shows which run wrote it.
        const int firstRound = (run + 1) * 1000;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(path, firstRound, fds[1]);
        }
        // The parent must give up its own write end; otherwise a child that stopped early would
        // leave the read below waiting instead of returning 0.
        close(fds[1]);
        // Kill after a varying number of finished sets: the writer is by then inside a later one.
        const int acked = 1 + (run * 7) % 23;
        int got = 0;
        char buffer[32];
        while (got < acked) {
            // Asks for no more than is still needed and adds up short reads, so got ends exactly
            // at acked.
            const ssize_t n = read(fds[0], buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(acked - got)));
            ASSERT_GT(n, 0) << "the writer stopped early in run " << run;
            got += static_cast<int>(n);
        }
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the writer is really gone; only then does the parent open the file it was
        // using.
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;

        KeyValueStore store;
        ASSERT_TRUE(store.openFile(path)) << "run " << run;
        for (int k = 0; k < kKeys; ++k) {
            // Set number n of the burst (from 0) went to key (n / 3) % kKeys in round n / kSetsPerRound.
            auto lastAckedRound = [&](int slot) {
                // Gives the last acknowledged round for key k and one kind (slot 0 int, 1 text, 2
                // switch), or -1 if this run acknowledged none. With 13 acknowledged sets, k 1 and
                // slot 0, sets 3 and 12 match, so the answer is firstRound + 1.
                int round = -1;
                for (int n = 0; n < acked; ++n) {
                    if (n % kSetsPerRound == k * 3 + slot) round = firstRound + n / kSetsPerRound;
                }
                return round;
            };
            const std::string ik = "i" + std::to_string(k);
            const std::string sk = "s" + std::to_string(k);
            const std::string bk = "b" + std::to_string(k);
            const int ir = store.getIntegerForKey(ik, -1);
            // An absent text becomes -1, the same value used below for a key no earlier run has
            // shown.
            const int sr = store.hasKey(sk) ? roundOfText(store.getStringForKey(sk)) : -1;
            for (const auto& [key, r, slot] : {std::tuple{ik, ir, 0}, std::tuple{sk, sr, 1}}) {
                const int old = seen.count(key) ? seen[key] : -1;
                const int mustHave = lastAckedRound(slot);
                // The old value is acceptable only while no set of this key was acknowledged in
                // this run; afterwards going back to it would be a lost write.
                const bool isOld = r == old && mustHave < 0;
                // The writer may run on for any number of sets between its last acknowledgement and
                // the kill (a loaded machine), but never into the next run's rounds.
                const bool isNew = r >= firstRound && r >= mustHave && r < firstRound + 1000;
                ASSERT_TRUE(isOld || isNew) << key << " = round " << r << " in run " << run << " (before: " << old
                                            << ", last finished set: " << mustHave << ")";
                // What is found now, old or new, is what the next run must find again or replace.
                seen[key] = r;
            }
            // A switch holds only odd or even, too little to name its round, so only its presence
            // is checked. Once acknowledged or seen it may not vanish; the 0 stored in seen is
            // just a mark.
            if (seen.count(bk) || lastAckedRound(2) >= 0) {
                ASSERT_TRUE(store.hasKey(bk)) << bk << " in run " << run;
                seen[bk] = 0;
            }
        }
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // A kill must not make the file look damaged, or the player's values would have been moved
    // away.
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

TEST_F(KeyValueStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kSets = 150;
    std::vector<pid_t> children;
    for (const char* who : {"a", "b"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool failed = false;
            // In the child, any line the store logs, such as a write given up because the other
            // process holds the file, counts as a failure. It goes to stderr because the parent
            // cannot see this copy of the log.
            engine::setLogSink([&](const std::string& line) {
                failed = true;
                std::fprintf(stderr, "writer %s: %s\n", who, line.c_str());
            });
            KeyValueStore store;
            if (!store.openFile(path)) _exit(2);
            for (int i = 0; i < kSets; ++i) {
                store.setIntegerForKey(std::string(who) + std::to_string(i), i);
                // Both writers fight over this one key, while their numbered keys carry their own
                // letter and never meet.
                store.setStringForKey("shared", std::string(who) + std::to_string(i));
                if (store.getIntegerForKey(std::string(who) + std::to_string(i), -1) != i) failed = true;
            }
            // No destructor runs on this way out, so the sets themselves must already have put the
            // values in the file.
            _exit(failed ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    for (int i = 0; i < kSets; ++i) {
        EXPECT_EQ(store.getIntegerForKey("a" + std::to_string(i), -1), i);
        EXPECT_EQ(store.getIntegerForKey("b" + std::to_string(i), -1), i);
    }
    const std::string last = store.getStringForKey("shared");
    // The last write to this key is the final one of whichever child finished later, so only a149
    // or b149 can remain.
    EXPECT_TRUE(last == "a" + std::to_string(kSets - 1) || last == "b" + std::to_string(kSets - 1)) << last;
}

TEST_F(KeyValueStoreTest, ADamagedFileIsSetAsideAndPlayStartsFromTheDefaults) {
    struct Case {
        const char* name;
        bool keptAsItWas;  // a foreign database may be switched to the write-ahead log first
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"garbage", true, [](const std::string& p) { writeFile(p, std::string(5000, '\x5a') + "not a database"); }},
        {"overwritten page", true,
         [](const std::string& p) {
             {
                 // The store closes at the end of this scope, before the raw bytes are read, so
                 // its pages are in the main file. Two hundred texts of 100 characters make it
                 // longer than the range damaged below.
                 KeyValueStore s;
                 s.openFile(p);
                 for (int i = 0; i < 200; ++i) s.setStringForKey("k" + std::to_string(i), std::string(100, 'v'));
             }
             std::string bytes = readFile(p);
             // Overwrites bytes 4112 to 8191 and leaves the first 4096 alone, so the file still
             // starts like a SQLite database and the damage lies further in.
             for (size_t i = 4096 + 16; i < 8192 && i < bytes.size(); ++i) bytes[i] = '\x7f';
             writeFile(p, bytes);
         }},
        {"foreign table", false, [](const std::string& p) {
             // Another program's file that happens to use the same table name with other columns.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE entries (x INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty folder, so a file set aside by the previous case cannot
        // satisfy the checks of this one.
        std::filesystem::remove_all(driver.dataDir());
        std::filesystem::create_directories(driver.dataDir());
        c.damage(path);
        const std::string before = readFile(path);
        logLines.clear();

        KeyValueStore store;
        // The result is true because a fresh store was opened at the same path and will keep its
        // values.
        EXPECT_TRUE(store.openFile(path));
        EXPECT_FALSE(store.isInMemory());
        // The overwritten file had a value under k1, so getting the default shows that nothing was
        // carried over from it.
        EXPECT_EQ(store.getStringForKey("k1", "fresh"), "fresh");
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("moved it to " + path + ".corrupt"), std::string::npos) << logLines[0];
        const std::string aside = readFile(path + ".corrupt");
        EXPECT_TRUE(c.keptAsItWas ? aside == before : aside.size() == before.size());

        store.setIntegerForKey("gold", 10);
        // Opening the replacement again must find a sound file: the value is there and no second
        // line is logged.
        store.close();
        ASSERT_TRUE(store.openFile(path));
        EXPECT_EQ(store.getIntegerForKey("gold"), 10);
        EXPECT_EQ(logLines.size(), 1u);
    }
}

TEST_F(KeyValueStoreTest, AFolderThatCannotHoldTheFileFallsBackToMemory) {
    // A plain file in the place of a folder stops even root, so this case needs no change of
    // rights.
    writeFile(driver.dataDir() + "/plain-file", "x");
    KeyValueStore store;
    EXPECT_FALSE(store.openFile(driver.dataDir() + "/plain-file/store.db"));
    EXPECT_TRUE(store.isInMemory());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("plain-file/store.db"), std::string::npos);
    store.setBoolForKey("music", true);
    EXPECT_TRUE(store.getBoolForKey("music"));
}

// Sorted, because the folder is listed in no fixed order and callers compare whole lists.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines, not occurrences: a line that holds the text twice still counts once.
size_t countLinesWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// The values a player's store holds before the tests below take its write access away.
void fillStore(const std::string& path) {
    // The store closes on return, so callers can take the file's bytes as a finished starting
    // point. The checks below expect exactly these three values.
    KeyValueStore store;
    store.openFile(path);
    store.setIntegerForKey("gold", 120);
    store.setStringForKey("tabledata", "0,5,6,7,3,4,3,4,4,3,4,3,3,4,3,4,");
    store.setBoolForKey("music", false);
}

// A run that ended without closing the store: its last set is still only in the write-ahead log.
void leaveLatestInTheLog(const std::string& path) {
    // The child exits with the store still open, since a proper close would move the log into the
    // main file. Gold becomes 121 here against 120 in the main file, so the number shows whether a
    // later reader used the log.
    const pid_t pid = fork();
    if (pid == 0) {
        auto* store = new KeyValueStore();  // never closed, as by a crash
        store->openFile(path);
        store->setIntegerForKey("gold", 121);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// What a store that cannot be written must still give, and how it must take new values: they hold
// for the rest of the run, the file keeps its bytes, and one line says that progress is not saved.
bool playsOnWithoutSaving(KeyValueStore& store, const std::string& path, int gold,
                          const std::vector<std::string>& logLines, ChildChecks& check) {
    // Expects a store already opened on the values of fillStore and a log that was empty before
    // that opening, since the line count below covers both. Failures are gathered in check, so the
    // function also works in a child process.
    check.expect(store.getIntegerForKey("gold") == gold, "gold is " + std::to_string(store.getIntegerForKey("gold")));
    check.expect(store.getStringForKey("tabledata") == "0,5,6,7,3,4,3,4,4,3,4,3,3,4,3,4,", "the saved board");
    check.expect(!store.getBoolForKey("music", true), "the music switch");
    // The last of the thirty sets writes 529. With the text and the delete that makes 32 changes,
    // and still only one line may be logged.
    for (int i = 0; i < 30; ++i) store.setIntegerForKey("gold", 500 + i);
    store.setStringForKey("tabledata", "0");
    store.deleteValueForKey("music");
    check.expect(store.getIntegerForKey("gold") == 529, "a new value holds for the run");
    check.expect(store.getStringForKey("tabledata") == "0", "a new text holds for the run");
    check.expect(!store.hasKey("music"), "a deleted key stays deleted for the run");
    check.expect(store.isInMemory(), "the store plays on in memory");
    check.expect(logLines.size() == 1, std::to_string(logLines.size()) + " log lines");
    // Together with the total of one above, this means the same line has both the path and the
    // message.
    check.expect(countLinesWith(logLines, path) == 1 && countLinesWith(logLines, "cannot be saved") == 1,
                 "one line names the file and says progress cannot be saved: " +
                     (logLines.empty() ? std::string("(none)") : logLines.front()));
    return check.ok;
}

TEST_F(KeyValueStoreTest, AStoreOpenedReadOnlyLoadsAndLeavesItsFileAsItWas) {
    // Works as root too: the store is opened read-only on purpose, as it opens by itself when the
    // player may not write the file or its folder.
    fillStore(path);
    const std::string before = readFile(path);
    const std::vector<std::string> filesBefore = filesIn(driver.dataDir());
    KeyValueStore store;
    // Here true means the file was loaded as asked; openFile on a file it may not write returns
    // false instead.
    EXPECT_TRUE(store.openFileReadOnly(path));
    ChildChecks check;
    EXPECT_TRUE(playsOnWithoutSaving(store, path, 120, logLines, check));
    // Closed before the comparison, so a write made on closing would show as well.
    store.close();
    EXPECT_TRUE(readFile(path) == before) << "the file changed";
    EXPECT_EQ(filesIn(driver.dataDir()), filesBefore) << "no side file, nothing set aside";
    KeyValueStore again;
    ASSERT_TRUE(again.openFile(path));
    EXPECT_EQ(again.getIntegerForKey("gold"), 120);
}

TEST_F(KeyValueStoreTest, AStoreThePlayerMayNotWriteLoadsAndIsNeverSetAside) {
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
        bool latestInTheLog;
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0777, false},
        {"a read-only folder", 0666, 0555, false},
        {"a read-only file in a read-only folder", 0444, 0555, false},
        {"all read-only, the latest value still in the log", 0444, 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = driver.dataDir() + "/ro";
        const std::string file = dir + "/store.db";
        std::filesystem::create_directories(dir);
        fillStore(file);
        if (c.latestInTheLog) {
            leaveLatestInTheLog(file);
            // Without the log file this case would test nothing new, so it stops here if the child
            // left none.
            ASSERT_TRUE(std::filesystem::exists(file + "-wal"));
        }
        // Names and bytes are recorded before the rights change, side files included, to be
        // compared after the child has run.
        const std::vector<std::string> names = filesIn(dir);
        std::map<std::string, std::string> bytes;
        for (const std::string& name : names) {
            bytes[name] = readFile(dir + "/" + name);
            chmod((dir + "/" + name).c_str(), c.fileMode);
        }
        // The ordinary user must be able to pass through the outer folder, or the test would fail
        // for a reason other than the modes under test.
        chmod(driver.dataDir().c_str(), 0755);
        chmod(dir.c_str(), c.folderMode);

        // Root ignores file modes, so the store is opened as an ordinary user. The sink is set
        // anew inside, where the lines are counted.
        const ChildOutcome outcome = testing_support::runUnprivileged([&] {
            std::vector<std::string> lines;
            engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
            ChildChecks check;
            KeyValueStore store;
            check.expect(!store.openFile(file), "openFile says values will not be kept");
            // 121 exists only in the log, so that case requires the store to read the log although
            // it may write nothing.
            return playsOnWithoutSaving(store, file, c.latestInTheLog ? 121 : 120, lines, check);
        });
        // Gives the folder its write bit back before anything can skip the test, so that its files
        // can be removed.
        chmod(dir.c_str(), 0755);
        if (outcome == ChildOutcome::Unavailable) GTEST_SKIP() << "cannot run as an ordinary user here";
        EXPECT_EQ(outcome, ChildOutcome::Passed);
        EXPECT_EQ(filesIn(dir), names) << "nothing set aside, no stray side file";
        for (const std::string& name : names)
            EXPECT_TRUE(readFile(dir + "/" + name) == bytes[name]) << name << " changed";
        std::filesystem::remove_all(dir);
    }
}

TEST_F(KeyValueStoreTest, FailingWritesAreLoggedOnceAndPlayGoesOnWithTheNewValues) {
    fillStore(path);
    // A disk that takes no more bytes: the child may not grow any file, root or not.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        ChildChecks check;
        KeyValueStore store;
        check.expect(store.openFile(path), "the store opens for writing");
        // By default this signal ends the process when a file would grow past its limit. Ignored,
        // the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, RLIM_INFINITY};
        // The limit comes after the open, so the store starts out writable and meets the failure
        // at its first set.
        setrlimit(RLIMIT_FSIZE, &none);
        _exit(playsOnWithoutSaving(store, path, 120, lines, check) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed or failed its checks";
    EXPECT_EQ(filesIn(driver.dataDir()), (std::vector<std::string>{"store.db"})) << "nothing set aside";
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    // The child's 529 lived only in its memory; the file still has the values from before.
    EXPECT_EQ(store.getIntegerForKey("gold"), 120);
    EXPECT_FALSE(store.getBoolForKey("music", true));
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeOpenedIsLeftWhereItIs) {
    // A folder where the file should be: whatever it is, it is not the game's to move.
    std::filesystem::create_directories(path + "/keep");
    KeyValueStore store;
    EXPECT_FALSE(store.openFile(path));
    EXPECT_TRUE(store.isInMemory());
    store.setIntegerForKey("gold", 3);
    EXPECT_EQ(store.getIntegerForKey("gold"), 3);
    EXPECT_TRUE(std::filesystem::exists(path + "/keep"));
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(path), std::string::npos) << logLines[0];

    // A file its player may not even read.
    std::filesystem::remove_all(path);
    fillStore(path);
    chmod(path.c_str(), 0);
    // The folder is open to everyone, so only the file's own mode stands in the way.
    chmod(driver.dataDir().c_str(), 0777);
    const ChildOutcome outcome = testing_support::runUnprivileged([&] {
        ChildChecks check;
        KeyValueStore unreadable;
        check.expect(!unreadable.openFile(path), "openFile says values will not be kept");
        // The caller's default comes back, not the 120 in the file.
        check.expect(unreadable.getIntegerForKey("gold", 7) == 7, "nothing is read");
        return check.ok;
    });
    chmod(path.c_str(), 0644);
    if (outcome == ChildOutcome::Unavailable) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(outcome, ChildOutcome::Passed);
    EXPECT_EQ(filesIn(driver.dataDir()), (std::vector<std::string>{"store.db"}));
}

TEST_F(KeyValueStoreTest, ADamagedFileIsSetAsideWithEverythingItHeld) {
    // Another program's database, left by a run that crashed: its latest rows are still in the log.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE entries (x INTEGER); INSERT INTO entries VALUES (7)",
                     nullptr, nullptr, nullptr);
        // Leaves without sqlite3_close, which as the last connection would fold the log into the
        // main file and delete it.
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    // A third side file that the crashed program did not make, to see that it does not stay beside
    // the new store.
    writeFile(path + "-journal", "old journal");
    ASSERT_FALSE(readFile(path + "-wal").empty());

    KeyValueStore store;
    EXPECT_TRUE(store.openFile(path));
    store.setIntegerForKey("gold", 1);
    // Nothing of the old file is left beside the new store, and the file set aside still holds
    // every row, the log's included (SQLite reads it with the side files named after it).
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        // The new store may have side files with these names; what may not happen is that one has
        // the same bytes as the file set aside.
        EXPECT_FALSE(std::filesystem::exists(path + side) &&
                     readFile(path + side) == readFile(path + ".corrupt" + side))
            << side;
    }
    EXPECT_NE(readFile(path + "-journal"), "old journal");
    sqlite3* aside = nullptr;
    ASSERT_EQ(sqlite3_open_v2((path + ".corrupt").c_str(), &aside, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(aside, "SELECT x FROM entries", -1, &rows, nullptr), SQLITE_OK);
    // The row was committed to the log, so finding it here shows that the log moved along under
    // the matching name.
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(rows, 0), 7);
    sqlite3_finalize(rows);
    sqlite3_close(aside);
    store.close();
    KeyValueStore again;
    ASSERT_TRUE(again.openFile(path));
    EXPECT_EQ(again.getIntegerForKey("gold"), 1);
    // Only the new key is listed, so nothing of the foreign table reached the new store.
    EXPECT_EQ(again.getAllKeys(), std::vector<std::string>{"gold"});
}

}  // namespace

namespace {

TEST_F(KeyValueStoreTest, HeldWritesAreReadAtOnceAndReachTheFileWhenCommitted) {
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    store.setIntegerForKey("gold", 1);
    // From here on sets change what this store returns, but wait before they go to the file.
    store.holdWrites(true);
    for (int i = 2; i <= 50; ++i) store.setIntegerForKey("gold", i);
    store.setStringForKey("tabledata", "1,2,3");
    EXPECT_EQ(store.getIntegerForKey("gold"), 50);
    {
        // Another reader sees the last committed values until the held ones are committed.
        KeyValueStore other;
        // The file has gold at 1 while the holding store already answers 50, so each side must
        // read its own state.
        ASSERT_TRUE(other.openFileReadOnly(path));
        EXPECT_EQ(other.getIntegerForKey("gold"), 1);
        EXPECT_FALSE(other.hasKey("tabledata"));
    }
    store.commitHeld();
    {
        KeyValueStore other;
        ASSERT_TRUE(other.openFileReadOnly(path));
        EXPECT_EQ(other.getIntegerForKey("gold"), 50);
        EXPECT_EQ(other.getStringForKey("tabledata"), "1,2,3");
    }
    // Still holding: closing commits what waits.
    store.setIntegerForKey("gold", 51);
    store.close();
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.openFile(path));
    EXPECT_EQ(reopened.getIntegerForKey("gold"), 51);
    // Holding is ordinary use, so it must leave no line about held writes in the log.
    for (const std::string& line : logLines) EXPECT_EQ(line.find("held"), std::string::npos) << line;
}

}  // namespace
// A batch lasts as long as its object: sets inside it show in the writer at once, and leaving the
// outer scope sends them to the file together.
TEST_F(KeyValueStoreTest, ABatchIsReadBackAtOnceAndReachesTheFileAtItsEnd) {
    KeyValueStore writer;
    KeyValueStore reader;  // another process
    ASSERT_TRUE(writer.openFile(path));
    ASSERT_TRUE(reader.openFile(path));
    writer.setStringForKey("tabledata", "1,0");
    writer.setIntegerForKey("tablescore", 4);
    writer.setBoolForKey("music", true);
    {
        KeyValueStore::Batch batch(writer);
        writer.setStringForKey("tabledata", "2,1");
        {
            // The end of this scope must not commit; the reader still sees the old score of 4
            // further down, after the inner batch is gone.
            KeyValueStore::Batch inner(writer);  // joins the outer one
            writer.setIntegerForKey("tablescore", 8);
        }
        writer.deleteValueForKey("music");
        writer.setIntegerForKey("gold", 3);
        EXPECT_EQ(writer.getStringForKey("tabledata"), "2,1");
        EXPECT_EQ(writer.getIntegerForKey("tablescore"), 8);
        EXPECT_FALSE(writer.hasKey("music"));
        // The list includes gold, which is not yet in the file, and leaves out music, which the
        // file still has.
        EXPECT_EQ(writer.getAllKeys(), (std::vector<std::string>{"gold", "tabledata", "tablescore"}));
        EXPECT_EQ(reader.getStringForKey("tabledata"), "1,0");
        EXPECT_EQ(reader.getIntegerForKey("tablescore"), 4);
        EXPECT_TRUE(reader.hasKey("music"));
    }
    // The reader was open the whole time and sees the change without reopening, so it keeps no
    // stale copy.
    EXPECT_EQ(reader.getStringForKey("tabledata"), "2,1");
    EXPECT_EQ(reader.getIntegerForKey("tablescore"), 8);
    EXPECT_FALSE(reader.hasKey("music"));
    EXPECT_EQ(reader.getIntegerForKey("gold"), 3);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(KeyValueStoreTest, AGameKilledWithinABatchKeepsAllOfItOld) {
    // The kill comes right after set number `killAfter`: three within the batch, one after it.
    for (int killAfter = 1; killAfter <= 4; ++killAfter) {
        {
            // Puts the old values back for each pass and closes, so the outcome does not depend on
            // the pass before.
            KeyValueStore store;
            ASSERT_TRUE(store.openFile(path));
            store.setStringForKey("tabledata", "1,1,0,0");
            store.setIntegerForKey("tablescore", 40);
            store.setIntegerForKey("gold", 38);
            store.setBoolForKey("overflow", true);
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KeyValueStore store;
            if (!store.openFile(path)) _exit(2);
            int sets = 0;
            // The hook counts deletes too: gold is 1, tabledata 2, overflow 3 and tablescore 4.
            // Leaving from inside it skips the batch's destructor, so a batch still open is never
            // committed.
            store.setWriteHook([&] {
                if (++sets == killAfter) _exit(0);
            });
            {
                KeyValueStore::Batch batch(store);
                store.setIntegerForKey("gold", 0);
                store.setStringForKey("tabledata", "2,0,0,0");
                store.deleteValueForKey("overflow");
            }
            store.setIntegerForKey("tablescore", 44);
            // Reached only if the hook did not fire often enough; the parent accepts 0 alone.
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "after set " << killAfter;
        KeyValueStore store;
        ASSERT_TRUE(store.openFile(path));
        // Sets 1 to 3 fall inside the batch and must leave no trace. Set 4 comes after its end, so
        // the batch and the new score of 44 are both in the file.
        const bool batchKept = killAfter == 4;
        EXPECT_EQ(store.getIntegerForKey("gold"), batchKept ? 0 : 38) << "after set " << killAfter;
        EXPECT_EQ(store.getStringForKey("tabledata"), batchKept ? "2,0,0,0" : "1,1,0,0") << "after set " << killAfter;
        EXPECT_EQ(store.hasKey("overflow"), !batchKept) << "after set " << killAfter;
        EXPECT_EQ(store.getIntegerForKey("tablescore"), batchKept ? 44 : 40) << "after set " << killAfter;
    }
}

TEST_F(KeyValueStoreTest, ABatchTheFileWillNotTakeIsKeptInMemory) {
    fillStore(path);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        ChildChecks check;
        KeyValueStore store;
        check.expect(store.openFile(path), "the store opens for writing");
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, RLIM_INFINITY};
        // No file may grow after this, so the batch cannot be saved. Its values must then move to
        // memory as a whole and not be dropped with the failed commit.
        setrlimit(RLIMIT_FSIZE, &none);
        {
            KeyValueStore::Batch batch(store);
            for (int i = 0; i < 30; ++i) store.setIntegerForKey("gold", 500 + i);
            store.setStringForKey("tabledata", "0");
            store.deleteValueForKey("music");
        }
        check.expect(store.getIntegerForKey("gold") == 529, "the batch's gold holds for the run");
        check.expect(store.getStringForKey("tabledata") == "0", "the batch's board holds for the run");
        check.expect(!store.hasKey("music"), "the batch's delete holds for the run");
        check.expect(store.isInMemory(), "the store plays on in memory");
        // Counts just the lines with this message: one for the batch, not one per set.
        check.expect(countLinesWith(lines, "cannot be saved") == 1, std::to_string(lines.size()) + " log lines");
        _exit(check.ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed or failed its checks";
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(path));
    EXPECT_EQ(store.getIntegerForKey("gold"), 120);
    EXPECT_FALSE(store.getBoolForKey("music", true));
}

TEST_F(KeyValueStoreTest, ADetachedStoreLeavesItsFileAsACrashWouldAndPlaysOnInMemory) {
    KeyValueStore store;
    KeyValueStore reader;
    ASSERT_TRUE(store.openFile(path));
    ASSERT_TRUE(reader.openFile(path));
    store.setIntegerForKey("gold", 10);
    {
        KeyValueStore::Batch batch(store);
        store.setIntegerForKey("silver", 5);
        // The batch object outlives the detaching, so its end must cope with a store that no
        // longer has a file.
        store.detachFromFile();  // within the batch: none of it reached the file
        store.setIntegerForKey("gold", 12);
    }
    EXPECT_TRUE(store.isInMemory());
    EXPECT_EQ(store.getIntegerForKey("gold"), 12);
    EXPECT_EQ(store.getIntegerForKey("silver"), 5);
    // The file stays at the last value set before the batch, while the detached store goes on with
    // 12 and still knows silver.
    EXPECT_EQ(reader.getIntegerForKey("gold"), 10);
    EXPECT_FALSE(reader.hasKey("silver"));
    EXPECT_TRUE(logLines.empty());
}
