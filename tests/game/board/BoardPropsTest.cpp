// The props' rules on the board's plain state: the hammer, the swap, the refresh and its table, the
// freeze, extra steps and time, the start tile, and undo with its snapshots. No screen is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/FileUtils.h"
#include "game/board/BoardHistory.h"
#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"
#include "tests/support/TestDriver.h"

namespace {

using Board = std::vector<std::vector<int>>;
using Kind = BoardEvent::Kind;

// A campaign board of plain tiles, top row first (0 empty), with no spawning and 50 steps.
BoardState boardOf(const Board& rows) {
    BoardState b;
    b.mode = kModeCampaign;
    // The column count comes from the first row, so rows must not be empty and its rows must be
    // equally long.
    b.resize(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    // With no new tiles a test can compare the whole board after a move; tests about spawning
    // switch it on themselves.
    b.spawn.enabled = false;
    b.stepsLeft = 50;
    for (int r = 0; r < b.rows; ++r) {
        for (int j = 0; j < b.cols; ++j) {
            const int level = rows[static_cast<size_t>(r)][static_cast<size_t>(j)];
            if (level <= 0) continue;
            // Row 0 is the bottom of the board: of three rows, the first one given goes to row 2
            // and the last to row 0.
            TileState& t = b.tile(b.rows - 1 - r, j);
            t.present = true;
            t.level = level;
        }
    }
    return b;
}

// Reads the live rows back in the layout boardOf takes, so a result can be compared with a board
// written out in the test. An empty cell and a tile of level 0 both give 0.
Board levelsOf(const BoardState& b) {
    Board out;
    for (int i = b.endRow - 1; i >= b.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < b.cols; ++j) row.push_back(b.tile(i, j).present ? b.tile(i, j).level : 0);
        out.push_back(row);
    }
    return out;
}

int count(const MoveOutcome& out, Kind kind) {
    return static_cast<int>(
        std::count_if(out.events.begin(), out.events.end(), [&](const BoardEvent& e) { return e.kind == kind; }));
}

// Returns the first event of the kind, or null if there is none. The pointer leads into
// out.events, so it must not be used once that list changes or is gone.
const BoardEvent* find(const MoveOutcome& out, Kind kind) {
    for (const BoardEvent& e : out.events) {
        if (e.kind == kind) return &e;
    }
    return nullptr;
}

// Returns the count of the first goal with this kind and number. A missing goal gives -1, which
// cannot be mistaken for a goal whose count is 0.
int goalCount(const BoardState& b, int kind, int number = 0) {
    for (const Condition& goal : b.goals) {
        if (goal.kind == kind && goal.number == number) return goal.count;
    }
    return -1;
}

// Takes the snapshot before the move and withdraws it when nothing moved, so the history holds one
// entry for each real move. When saveTiled refuses, saved is false and withdraw is skipped;
// otherwise it would drop the snapshot of an earlier move.
MoveOutcome move(BoardState& b, MoveDir dir, BoardHistory* history = nullptr) {
    MoveOutcome out;
    const bool saved = history && history->saveTiled(b);
    BoardRules(b, out).moveAll(dir);
    if (saved && !out.moved) history->withdraw();
    return out;
}

// The tables the rules read come from the game's assets.
class BoardPropsTest : public ::testing::Test {
protected:
    // The tests here don't call it; it is held for the set-up that its construction does, for as
    // long as each test runs.
    testing_support::TestDriver driver;
};

TEST_F(BoardPropsTest, TheHammerTakesATileWithItsGoalsAndItsGift) {
    struct Case {
        const char* what;
        int type, level;
        int compoundBuff;
        bool gem;
        int goalKind, goalNumber;  // the goal that counts the tile going
        int gift;                  // the prop it pays, or 0
        int stepsAfter;
    };
    const Case cases[] = {
        {"a plain 8 leaves the wipe goal of 8s", kTileNumber, 3, 0, false, 12, 8, 0, 50},
        {"snow counts for the ice goal", kTileSnow, 2, 0, false, 15, 0, 0, 50},
        {"a lock counts for the lock goal", kTileLocked, 2, 0, false, 5, 0, 0, 50},
        {"a cloud frees its gem", kTileCloud, 2, 0, true, 30, 0, 0, 50},
        {"a compound buff pays its hammer", kTileNumber, 2, 1, false, 12, 4, 1, 50},
        {"a step gift counts once the checks are done", kTileNumber, 2, 10, false, 12, 4, 10, 51},
    };
    for (const Case& c : cases) {
        // The two corner tiles and the empty cells leave moves open, so taking the middle tile
        // cannot end the game.
        BoardState b = boardOf({{1, 0, 0}, {0, 0, 0}, {0, 0, 2}});
        TileState& t = b.tile(1, 1);
        t.present = true;
        t.type = c.type;
        t.level = c.level;
        t.compoundBuff = c.compoundBuff;
        t.holdsGem = c.gem;
        // The first goal must fall from 3 to 2. The second asks for a 4 to be made and must stay
        // at 1, even in the cases where a 4 is destroyed: removing a number is not making it.
        b.goals = {{c.goalKind, c.goalNumber, 3}, {11, 4, 1}};
        MoveOutcome out;
        BoardRules(b, out).useHammer(b.index(1, 1));
        EXPECT_FALSE(b.tile(1, 1).present) << c.what;
        EXPECT_EQ(goalCount(b, c.goalKind, c.goalNumber), 2) << c.what;
        EXPECT_EQ(goalCount(b, 11, 4), 1) << c.what;
        ASSERT_NE(find(out, Kind::Destroy), nullptr) << c.what;
        EXPECT_EQ(find(out, Kind::Destroy)->cell, b.index(1, 1)) << c.what;
        const BoardEvent* gift = find(out, Kind::Gift);
        // A missing gift event reads as 0, which the table uses for cases that pay nothing.
        EXPECT_EQ(gift ? gift->a : 0, c.gift) << c.what;
        // The hammer itself costs no step: 50 stays 50, and only the step gift makes it 51.
        EXPECT_EQ(b.stepsLeft, c.stepsAfter) << c.what;
        EXPECT_EQ(count(out, Kind::AfterMove), 1) << c.what;
        EXPECT_EQ(count(out, Kind::GameOver), 0) << c.what;
    }
}

TEST_F(BoardPropsTest, TheSwapExchangesTwoTilesWithoutAStepAndIsCheckedLikeAMove) {
    BoardState b = boardOf({{1, 2, 0}, {0, 0, 0}, {0, 0, 5}});
    // Marks the top left tile, so that the test can tell a swap of whole tiles from a swap of
    // their levels alone.
    b.tile(2, 0).compoundBuff = 4;
    MoveOutcome out;
    BoardRules(b, out).useExchange(b.index(2, 0), b.index(0, 2));
    EXPECT_EQ(levelsOf(b), (Board{{5, 2, 0}, {0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(b.tile(0, 2).compoundBuff, 4) << "the marks go with the tile";
    EXPECT_EQ(b.stepsLeft, 50);
    ASSERT_NE(find(out, Kind::Swap), nullptr);
    EXPECT_EQ(find(out, Kind::Swap)->other, b.index(0, 2));

    // A swap that leaves no move is the end of the game, as after a move.
    BoardState full = boardOf({{1, 1}, {2, 3}});
    // Before the swap the two 1s in the top row could merge. Trading the right one for the 3
    // leaves a full board without equal neighbours, so it is the swap that ends the game.
    BoardRules(full, out).useExchange(full.index(1, 1), full.index(0, 1));
    EXPECT_EQ(levelsOf(full), (Board{{1, 3}, {2, 1}}));
    // Reason 0 is the stuck board; running out of steps would give 1.
    EXPECT_EQ(out.lostReason(), 0);
}

// A refresh table of our own, put in front of the game's assets.
class RefreshTableTest : public BoardPropsTest {
protected:
    void useTable(const std::string& records) {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("mm-refresh-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "xml");
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before the rules can read it.
        std::ofstream(dir / "xml" / "refresh_num.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECORDS>\n"
                                                       << records << "</RECORDS>\n";
        // The temporary directory comes first, so its table is found before the game's own; other
        // assets still come from the source root.
        engine::FileUtils::getInstance().setSearchPaths({dir.string(), testing_support::TestDriver::sourceAssetRoot()});
    }
    void TearDown() override {
        // dir stays empty in a test that never called useTable, and then there is nothing to
        // remove.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Writes one table line for a level, with an odds_num attribute for each pair of level and weight.
// Id 1 with the pairs 1, 50 and 3, 50 gets odds_num1 50 and odds_num3 50; an empty list gives a
// record without weights.
std::string record(int id, const std::vector<std::pair<int, int>>& weights) {
    std::string text = "  <RECORD id=\"" + std::to_string(id) + "\"";
    for (const auto& [k, w] : weights) text += " odds_num" + std::to_string(k) + "=\"" + std::to_string(w) + "\"";
    return text + "/>\n";
}

TEST_F(RefreshTableTest, ATwoWeightedOnlyForOneAndThreeAlwaysBecomesAnEight) {
    useTable(record(1, {{1, 50}, {3, 50}}));
    // Half of the weight lies on the tile's own level, so a draw that failed to leave it out would
    // almost surely show within 50 seeds.
    for (int seed = 1; seed <= 50; ++seed) {
        BoardState b = boardOf({{1, 0}, {0, 0}});
        b.random.setState(static_cast<uint64_t>(seed));
        // The tile goes from level 1, a 2, to level 3, an 8. One 2 has gone, so its wipe goal
        // falls from 4 to 3; one 8 was made, so that goal falls from 2 to 1; and the new 8 must
        // itself be wiped, so the last goal rises from 0 to 1.
        b.goals = {{12, 2, 4}, {11, 8, 2}, {12, 8, 0}};
        MoveOutcome out;
        ASSERT_TRUE(BoardRules(b, out).useRegresh(b.index(1, 0))) << seed;
        EXPECT_EQ(b.tile(1, 0).level, 3) << seed;
        EXPECT_EQ(goalCount(b, 12, 2), 3) << seed;
        EXPECT_EQ(goalCount(b, 11, 8), 1) << seed;
        EXPECT_EQ(goalCount(b, 12, 8), 1) << seed;
        ASSERT_NE(find(out, Kind::Refresh), nullptr);
        EXPECT_EQ(find(out, Kind::Refresh)->a, 3);
    }
}

TEST_F(RefreshTableTest, ARecordThatGivesOnlyItsOwnLevelIsRefusedAndNothingLoops) {
    // Record 2 could only draw a 4 again; record 3 has no weight at all.
    useTable(record(1, {{2, 9}}) + record(2, {{2, 100}}) + record(3, {}));
    EXPECT_NE(BoardRules::refreshWeights(1), nullptr);
    EXPECT_EQ(BoardRules::refreshWeights(2), nullptr);
    EXPECT_EQ(BoardRules::refreshWeights(3), nullptr);
    EXPECT_EQ(BoardRules::refreshWeights(9), nullptr) << "no record";
    // One level for each way to be refused: only its own level to draw, no weights, and no record.
    for (int level : {2, 3, 9}) {
        BoardState b = boardOf({{level, 0}, {0, 0}});
        const BoardState before = b;
        MoveOutcome out;
        EXPECT_FALSE(BoardRules(b, out).useRegresh(b.index(1, 0))) << level;
        // A refused refresh must leave the whole state as it was, not just the tile's level.
        EXPECT_EQ(b, before) << level;
    }
    // A 4 that was a 2 before its refresh: record 1 gives only the 4 itself and the way back (its
    // weights sum below 10, so no share is added for the 2): nothing else can come.
    BoardState b = boardOf({{1, 0}, {0, 0}});
    MoveOutcome out;
    // Record 1 has a single weight, for level 2, so the first refresh can only give a 4.
    ASSERT_TRUE(BoardRules(b, out).useRegresh(b.index(1, 0)));
    EXPECT_EQ(b.tile(1, 0).level, 2);
    EXPECT_FALSE(BoardRules(b, out).useRegresh(b.index(1, 0)));
    EXPECT_EQ(b.tile(1, 0).level, 2);
}

TEST_F(BoardPropsTest, TheRefreshNeverDrawsTheTilesOwnLevelAndCanGoBackToItsStart) {
    std::set<int> seen;
    for (int seed = 1; seed <= 200; ++seed) {
        BoardState b = boardOf({{4, 0}, {0, 1}});
        // Each seed gives a different draw, so the loop covers many outcomes and still repeats
        // exactly from run to run.
        b.random.setState(static_cast<uint64_t>(seed));
        MoveOutcome out;
        BoardRules rules(b, out);
        ASSERT_TRUE(rules.useRegresh(b.index(1, 0)));
        const int first = b.tile(1, 0).level;
        EXPECT_NE(first, 4);
        EXPECT_EQ(b.tile(1, 0).tempLevel, 4) << "it remembers where it started";
        ASSERT_TRUE(rules.useRegresh(b.index(1, 0)));
        // The second draw must avoid the level the tile has now, not the one it started from.
        EXPECT_NE(b.tile(1, 0).level, first);
        seen.insert(b.tile(1, 0).level);
        // Level 0 shows no number, and an empty cell has nothing to refresh.
        EXPECT_FALSE(rules.useRegresh(b.index(0, 0)));
    }
    // The way back is only one of the possible draws, so it is checked over all the seeds
    // together.
    EXPECT_TRUE(seen.count(4)) << "a refreshed tile can return to its starting number";
    // The start is forgotten at the end of the next move.
    BoardState b = boardOf({{4, 0}, {0, 1}});
    MoveOutcome out;
    BoardRules(b, out).useRegresh(b.index(1, 0));
    // The tiles have room on their right, so this is a real move and reaches its end, where
    // tempLevel is cleared.
    BoardRules(b, out).moveAll(MOVE_RIGHT);
    for (const CellState& cell : b.cells) EXPECT_EQ(cell.tile.tempLevel, 0);
}

TEST_F(BoardPropsTest, TheFreezeHoldsSpawnsAndStepsForFiveMoves) {
    BoardState b = boardOf({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    b.spawn.enabled = true;
    // A single entry with odds of 100 makes each spawn certain, so a move without one can only be
    // the freeze at work.
    b.spawn.odds = {100};
    b.spawn.levels = {1};
    b.spawn.buffs = {0};
    MoveOutcome out;
    BoardRules(b, out).freeze(true);
    // The directions alternate so that the lone tile slides every time; a move that slides nothing
    // would spawn nothing and take no step even without the freeze.
    const MoveDir moves[] = {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT, MOVE_LEFT};
    for (int k = 1; k <= 6; ++k) {
        out = move(b, moves[k - 1]);
        const BoardEvent* held = find(out, Kind::Freeze);
        if (k <= 5) {
            ASSERT_NE(held, nullptr) << k;
            // The event carries the number of the frozen move in a, and b turns to 1 on the fifth,
            // the last one held.
            EXPECT_EQ(held->a, k);
            EXPECT_EQ(held->b, k == 5 ? 1 : 0) << k;
            EXPECT_EQ(count(out, Kind::Spawn), 0) << k;
            EXPECT_EQ(b.stepsLeft, 50) << k;
        } else {
            EXPECT_EQ(held, nullptr);
            EXPECT_EQ(count(out, Kind::Spawn), 1) << "the board is free again";
            // The five held moves left the count at 50, so the sixth is the first to take a step.
            EXPECT_EQ(b.stepsLeft, 49);
        }
    }
    EXPECT_FALSE(b.frozen);
    EXPECT_EQ(b.frozenMoves, 0);

    // Called off before any move: the next move spawns and counts.
    BoardState early = boardOf({{1, 0}, {0, 0}});
    early.spawn = b.spawn;
    BoardRules(early, out).freeze(true);
    // Calling the freeze off must leave no held moves behind, so the very next move is an ordinary
    // one.
    BoardRules(early, out).freeze(false);
    out = move(early, MOVE_RIGHT);
    EXPECT_EQ(count(out, Kind::Spawn), 1);
    EXPECT_EQ(early.stepsLeft, 49);
}

TEST_F(BoardPropsTest, ExtraStepsAndTimeAddToTheirLimit) {
    struct Case {
        int id, value;
        int steps, seconds;
        Kind event;
    };
    const Case cases[] = {
        {10, 5, 6, 30, Kind::Steps},
        {13, 3, 4, 30, Kind::Steps},
        {11, 30, 1, 60, Kind::Seconds},
        {14, 15, 1, 45, Kind::Seconds},
    };
    for (const Case& c : cases) {
        BoardState b = boardOf({{1}});
        // Starting from 1 step and 30 seconds, prop 10 with value 5 gives 6 steps and prop 11 with
        // value 30 gives 60 seconds. Both limits are checked each time, so a prop that also
        // changed the other one would fail.
        b.stepsLeft = 1;
        b.secondsLeft = 30;
        MoveOutcome out;
        BoardRules(b, out).useAddState(c.id, c.value);
        EXPECT_EQ(b.stepsLeft, c.steps) << c.id;
        EXPECT_EQ(b.secondsLeft, c.seconds) << c.id;
        ASSERT_NE(find(out, c.event), nullptr) << c.id;
    }
}

TEST_F(BoardPropsTest, TheStartTileLandsOnAnEmptyCell) {
    // Only one cell is empty, so the landing place is certain whatever the random numbers are.
    BoardState b = boardOf({{1, 1}, {0, 1}});
    b.goals = {{12, 128, 0}};
    MoveOutcome out;
    EXPECT_EQ(BoardRules(b, out).startTile(7), b.index(0, 0));
    EXPECT_EQ(b.tile(0, 0).level, 7);
    // Level 7 is the number 128, and its arrival gives the wipe goal one more tile to clear, from
    // 0 to 1.
    EXPECT_EQ(goalCount(b, 12, 128), 1);
    EXPECT_EQ(BoardRules(b, out).startTile(7), -1) << "a full board takes none";
}

TEST_F(BoardPropsTest, UndoPutsTheBoardBackMoveByMoveButNotTheScore) {
    BoardState b = boardOf({{0, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 2}});
    b.spawn.enabled = true;
    b.spawn.odds = {100};
    b.spawn.levels = {1};
    b.spawn.buffs = {0};
    b.goals = {{11, 16, 1}, {11, 8, 2}, {12, 16, 0}};
    BoardHistory history;
    ASSERT_TRUE(history.saveTiled(b)) << "the first snapshot, at the start";
    // Only shows that a snapshot can be taken here; it is dropped again so that the history counts
    // moves alone.
    history.withdraw();
    const BoardState start = b;
    move(b, MOVE_DOWN, &history);  // the two 8s meet in the first column and make a 16
    EXPECT_EQ(goalCount(b, 11, 16), 0);
    const BoardState afterOne = b;
    // The 16 has free cells on its right in the bottom row, so this move is sure to slide, spawn
    // and be recorded.
    const MoveOutcome second = move(b, MOVE_RIGHT, &history);
    ASSERT_NE(find(second, Kind::Spawn), nullptr);
    EXPECT_EQ(history.size(), 2u);
    const int score = b.score;
    const uint64_t random = b.random.getState();
    // Changed after both snapshots were taken, so an undo that restored the time would show up
    // below.
    b.secondsLeft = 7;

    MoveOutcome out;
    ASSERT_TRUE(BoardRules(b, out).rollbackProp(history));
    EXPECT_EQ(b.cells, afterOne.cells) << "the tile spawned by the move has left";
    // The two moves took the steps from 50 to 48, and each undo gives one back.
    EXPECT_EQ(b.stepsLeft, 49);
    ASSERT_TRUE(BoardRules(b, out).rollbackProp(history));
    EXPECT_EQ(b.cells, start.cells) << "back at the start";
    EXPECT_EQ(b.stepsLeft, 50) << "two steps given back";
    EXPECT_EQ(goalCount(b, 11, 16), 1) << "the 16 made is owed again";
    EXPECT_EQ(goalCount(b, 11, 8), 2) << "no 8 was made";
    const BoardEvent* goal = find(out, Kind::Goal);
    ASSERT_NE(goal, nullptr);
    // The event names the goal by its kind in a and its number in c, with the restored count in b.
    EXPECT_EQ(goal->a, 11);
    EXPECT_EQ(goal->b, 1);
    EXPECT_EQ(goal->c, 16);
    ASSERT_NE(find(out, Kind::Undo), nullptr);
    EXPECT_EQ(find(out, Kind::Steps)->a, 50);
    // What undo leaves alone.
    EXPECT_EQ(b.score, score);
    EXPECT_EQ(b.random.getState(), random);
    EXPECT_EQ(b.secondsLeft, 7);
    EXPECT_FALSE(BoardRules(b, out).rollbackProp(history)) << "nothing older to take back";
}

TEST_F(BoardPropsTest, SnapshotsAreKeptOnlyWhenUndoCanReachThem) {
    BoardState b = boardOf({{1, 0, 0}, {0, 0, 0}});
    BoardHistory history;
    // A move that slides nothing takes its snapshot back.
    move(b, MOVE_LEFT, &history);
    EXPECT_TRUE(history.empty());
    // Starts to the right because the tile is at the left edge. Each turn then slides it across,
    // so all ten moves keep their snapshots.
    for (int k = 0; k < 10; ++k) move(b, k % 2 ? MOVE_LEFT : MOVE_RIGHT, &history);
    EXPECT_EQ(history.size(), 10u);
    const size_t bytesOfTen = history.bytes();
    history.keepLast(3);
    EXPECT_EQ(history.size(), 3u);
    EXPECT_LT(history.bytes(), bytesOfTen);
    // The three newest remain: three undos, then nothing.
    MoveOutcome out;
    // Each undo uses up one snapshot, so the history is empty again after these three.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(BoardRules(b, out).rollbackProp(history)) << k;
    EXPECT_FALSE(BoardRules(b, out).rollbackProp(history));

    // Rows waiting outside the live window: no snapshot at all.
    BoardState tall = boardOf({{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // With seven rows and endRow 6, the top row waits above the live window.
    tall.endRow = 6;
    tall.scrollMode = 1;
    EXPECT_FALSE(history.saveTiled(tall));
    // The undos above had emptied the history, so this shows that the refused snapshot left
    // nothing behind.
    EXPECT_TRUE(history.empty());
}

TEST_F(BoardPropsTest, TheTextFormKeepsTheFreezeAndARefreshedTilesStart) {
    BoardState b = boardOf({{2, 0}, {0, 0}});
    b.frozen = true;
    b.frozenMoves = 3;
    // The tile shows level 2 but started at 4. The two values differ, so a text form that lost or
    // mixed them up would not read back equal.
    b.tile(1, 0).tempLevel = 4;
    BoardState back;
    std::string error;
    ASSERT_TRUE(BoardState::fromText(b.toText(), back, error)) << error;
    EXPECT_EQ(back, b);
}

}  // namespace
