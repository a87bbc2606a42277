// The board's rules on its plain state: slides, merges, breaks, the end of a move, spawns, stuck
// boards, and the state's text form. No screen is involved.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"
#include "tests/game/board/SpecialCases.h"
#include "tests/support/TestDriver.h"

namespace {

using Board = std::vector<std::vector<int>>;
using Kind = BoardEvent::Kind;

// A campaign board of plain tiles, top row first (0 empty), with no spawning and 50 steps.
BoardState boardOf(const Board& rows) {
    BoardState b;
    b.mode = kModeCampaign;
    b.resize(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    b.spawn.enabled = false;
    b.stepsLeft = 50;
    for (int r = 0; r < b.rows; ++r) {
        for (int j = 0; j < b.cols; ++j) {
            const int level = rows[static_cast<size_t>(r)][static_cast<size_t>(j)];
            if (level <= 0) continue;
            TileState& t = b.tile(b.rows - 1 - r, j);
            t.present = true;
            t.level = level;
        }
    }
    return b;
}

// Levels of the live rows, top row first; -1 marks a void cell.
Board levelsOf(const BoardState& b) {
    Board out;
    for (int i = b.endRow - 1; i >= b.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < b.cols; ++j) {
            const CellState& c = b.cell(i, j);
            row.push_back(c.type == kCellVoid ? -1 : c.tile.present ? c.tile.level : 0);
        }
        out.push_back(row);
    }
    return out;
}

BoardState fromText(const std::string& text) {
    BoardState b;
    std::string error;
    EXPECT_TRUE(BoardState::fromText(text, b, error)) << error;
    return b;
}

MoveOutcome move(BoardState& b, MoveDir dir) {
    MoveOutcome out;
    BoardRules(b, out).moveAll(dir);
    return out;
}

int count(const MoveOutcome& out, Kind kind) {
    return static_cast<int>(
        std::count_if(out.events.begin(), out.events.end(), [&](const BoardEvent& e) { return e.kind == kind; }));
}

// The tables the rules read (tile scores) come from the game's assets.
class BoardRulesTest : public ::testing::Test {
protected:
    testing_support::TestDriver driver;
};

TEST_F(BoardRulesTest, SwipesSlideAndMergeAsTheRulesSay) {
    struct Case {
        const char* what;
        Board before;
        MoveDir dir;
        Board after;
        int points;
    };
    const Case cases[] = {
        {"three equal toward the empty end", {{1, 1, 1, 0}}, MOVE_RIGHT, {{0, 0, 1, 2}}, 4},
        {"three equal the other way", {{1, 1, 1, 0}}, MOVE_LEFT, {{2, 1, 0, 0}}, 4},
        {"two pairs", {{1, 1, 2, 2}}, MOVE_RIGHT, {{0, 0, 2, 3}}, 12},
        {"no second merge in one move", {{0, 1, 1, 2}}, MOVE_RIGHT, {{0, 0, 2, 2}}, 4},
        {"up a column", {{1, 0}, {0, 0}, {1, 0}, {3, 0}}, MOVE_UP, {{2, 0}, {3, 0}, {0, 0}, {0, 0}}, 4},
        {"down stops at the edge", {{0, 4}, {0, 0}, {0, 5}, {0, 0}}, MOVE_DOWN, {{0, 0}, {0, 0}, {0, 4}, {0, 5}}, 0},
        {"the highest tile never merges", {{15, 15, 0}}, MOVE_RIGHT, {{0, 15, 15}}, 0},
    };
    for (const Case& c : cases) {
        BoardState b = boardOf(c.before);
        const MoveOutcome out = move(b, c.dir);
        EXPECT_EQ(levelsOf(b), c.after) << c.what;
        EXPECT_EQ(b.score, c.points) << c.what;
        EXPECT_TRUE(out.moved) << c.what;
        for (const CellState& cell : b.cells) EXPECT_FALSE(cell.tile.merged) << c.what;
    }
}

TEST_F(BoardRulesTest, AMergeBreaksTheObstaclesBesideItOneStep) {
    struct Case {
        const char* what;
        int type, level;
        int typeAfter, levelAfter;  // type -1: the obstacle is gone
    };
    const Case cases[] = {
        {"an empty cloud vanishes", kTileCloud, 0, -1, 0},
        {"a cloud over a number leaves the number", kTileCloud, 3, kTileNumber, 3},
        {"a double cloud loses its top layer", kTileDoubleCloud, 0, kTileCloud, 0},
        {"snow turns to ice", kTileSnow, 2, kTileIce, 2},
        {"double snow loses a layer", kTileDoubleSnow, 2, kTileSnow, 2},
        {"a triple box loses a layer", kTileTripleBox, 1, 34, 1},
        {"the last box layer leaves the number", kTileBox, 1, kTileNumber, 1},
        {"an empty box vanishes", kTileBox, 0, -1, 0},
    };
    for (const Case& c : cases) {
        BoardState b = boardOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}});
        for (int row : {0, 2}) {  // one beside the merge, one apart
            TileState& t = b.tile(row, 2);
            t.present = true;
            t.type = c.type == kTileDoubleSnow ? kTileSnow : c.type;
            t.layersLeft = c.type == kTileDoubleSnow ? 2 : 1;
            t.level = c.level;
        }
        const MoveOutcome out = move(b, MOVE_RIGHT);
        const TileState& beside = b.tile(0, 2);
        if (c.typeAfter < 0) {
            EXPECT_FALSE(beside.present) << c.what;
        } else {
            EXPECT_EQ(beside.type, c.typeAfter) << c.what;
            EXPECT_EQ(beside.level, c.levelAfter) << c.what;
        }
        EXPECT_EQ(count(out, Kind::Break), 1) << c.what;
        EXPECT_EQ(b.tile(2, 2).type, c.type == kTileDoubleSnow ? kTileSnow : c.type) << c.what;
        EXPECT_EQ(b.tile(0, 1).level, 2) << c.what;  // the merge stops at the obstacle
    }
}

TEST_F(BoardRulesTest, ABoxBesideTwoMergesLosesTwoLayers) {
    BoardState b = boardOf({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}});
    TileState& box = b.tile(1, 1);
    box.present = true;
    box.type = 34;
    move(b, MOVE_RIGHT);
    // The two 4s land on either side of the box, at (2, 2) and (0, 2); the box is a neighbour of
    // neither, so it keeps its layers.
    EXPECT_EQ(b.tile(1, 1).type, 34);
    b = boardOf({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}});
    TileState& middle = b.tile(1, 2);
    middle.present = true;
    middle.type = 34;
    move(b, MOVE_RIGHT);
    EXPECT_FALSE(b.tile(1, 2).present);  // both merges beside it: 34, 33, then gone
}

TEST_F(BoardRulesTest, WallsVoidCellsAndTheEdgeStopSlides) {
    BoardState b = fromText(R"(board 4 4
wall 0 1 v 2
cell 0 0 type 16
cell 2 3 type 16
tile 2 2 level 3
tile 1 1 level 4
tile 0 1 level 5
tile 0 2 level 6
)");
    move(b, MOVE_RIGHT);
    // Row 1 (second from the bottom): the 4 stops at the wall; row 0: the 5 stops at the wall, the
    // 6 slides on; row 2: the 3 stops before the void cell.
    EXPECT_EQ(levelsOf(b), (Board{{0, 0, 0, 0}, {0, 0, 3, -1}, {0, 4, 0, 0}, {-1, 5, 0, 6}}));
    move(b, MOVE_LEFT);
    EXPECT_EQ(levelsOf(b), (Board{{0, 0, 0, 0}, {3, 0, 0, -1}, {4, 0, 0, 0}, {-1, 5, 6, 0}}));
}

TEST_F(BoardRulesTest, AMoveThatSlidesNothingBumpsAndTakesNoStep) {
    BoardState b = boardOf({{1, 2, 0, 0}});
    MoveOutcome out = move(b, MOVE_UP);  // one row high: a vertical move visits nothing
    EXPECT_FALSE(out.moved);
    EXPECT_EQ(count(out, Kind::Bump), 1);
    EXPECT_EQ(b.stepsLeft, 50);
    out = move(b, MOVE_RIGHT);
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(b.stepsLeft, 49);
}

TEST_F(BoardRulesTest, EveryDirectionTriedOnABoardWhereNothingSlidesGivesOneTile) {
    BoardState b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 1, 2, 0}});
    for (CellState& c : b.cells) c.tile.type = c.tile.present ? kTileLocked : c.tile.type;
    b.spawn.enabled = true;
    b.spawn.odds = {100};
    b.spawn.levels = {1};
    b.spawn.buffs = {0};
    for (MoveDir dir : {MOVE_UP, MOVE_UP, MOVE_LEFT, MOVE_RIGHT}) EXPECT_EQ(count(move(b, dir), Kind::Spawn), 0);
    EXPECT_FALSE(b.tile(0, 3).present);  // the same dead direction twice counts once
    const MoveOutcome out = move(b, MOVE_DOWN);
    EXPECT_EQ(count(out, Kind::Spawn), 1);
    EXPECT_TRUE(b.tile(0, 3).present);
    EXPECT_EQ(b.deadDirections, 0);
    EXPECT_EQ(b.stepsLeft, 50);
}

TEST_F(BoardRulesTest, CombosCountUpToTwelveThenCycleFromEight) {
    BoardState b = boardOf({{1, 1, 0, 0}});
    for (int moveNumber = 1; moveNumber <= 13; ++moveNumber) {
        for (CellState& c : b.cells) c.tile = TileState();
        b.tile(0, 0).present = b.tile(0, 1).present = true;
        b.tile(0, 0).level = b.tile(0, 1).level = 1;
        const MoveOutcome out = move(b, MOVE_RIGHT);
        const auto combo = std::find_if(out.events.begin(), out.events.end(),
                                        [](const BoardEvent& e) { return e.kind == Kind::Combo; });
        ASSERT_NE(combo, out.events.end());
        EXPECT_EQ(combo->a, moveNumber <= 12 ? moveNumber : 8) << moveNumber;
    }
    for (CellState& c : b.cells) c.tile = TileState();
    b.tile(0, 0).present = true;
    b.tile(0, 0).level = 1;
    move(b, MOVE_RIGHT);  // slides without a merge
    EXPECT_EQ(b.comboCount, 0);
}

// Four merging moves in a row earn a buff, decided with the fourth merge itself: how fast the
// player swipes, and whether the merge's animation exists, has nothing to do with it.
TEST_F(BoardRulesTest, TheFourthMergingMoveInARowEarnsTheBuffAtOnce) {
    BoardState b = boardOf({{1, 1, 0, 0}});
    for (int moveNumber = 1; moveNumber <= 4; ++moveNumber) {
        // The merged tile meets a fresh tile of its level each time.
        const int level = b.tile(0, 3).present ? b.tile(0, 3).level : 1;
        for (int j = 0; j < 3; ++j) b.tile(0, j) = TileState();
        b.tile(0, 2).present = true;
        b.tile(0, 2).level = level;
        if (moveNumber == 1) {
            b.tile(0, 3) = b.tile(0, 2);
        }
        const MoveOutcome out = move(b, MOVE_RIGHT);
        const auto merge = std::find_if(out.events.begin(), out.events.end(),
                                        [](const BoardEvent& e) { return e.kind == Kind::Merge; });
        ASSERT_NE(merge, out.events.end()) << moveNumber;
        EXPECT_EQ(merge->b, moveNumber == 4 ? 1 : 0) << moveNumber;
        EXPECT_EQ(b.tile(0, 3).buff, moveNumber == 4) << moveNumber;
    }
    // A move without a merge between breaks the streak of a tile that has not earned it yet.
    BoardState c = boardOf({{1, 1, 0, 0}});
    move(c, MOVE_RIGHT);
    move(c, MOVE_LEFT);
    EXPECT_EQ(c.tile(0, 0).compoundNum, 0);
    // The endless game keeps no streak.
    BoardState e = boardOf({{1, 1, 0, 0}});
    e.mode = kModeEndless;
    move(e, MOVE_RIGHT);
    EXPECT_EQ(e.tile(0, 3).compoundNum, 0);
}

TEST_F(BoardRulesTest, StuckBoards) {
    BoardState b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 1, 2, 1}});
    EXPECT_TRUE(BoardRules::isOver(b));
    b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 1, 2, 2}});
    EXPECT_FALSE(BoardRules::isOver(b));
    b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 1, 2, 0}});
    EXPECT_FALSE(BoardRules::isOver(b));
    b.stepsLeft = 0;
    EXPECT_TRUE(BoardRules::isOver(b));
    b.mode = kModeEndless;  // the endless game counts no steps
    EXPECT_FALSE(BoardRules::isOver(b));
    // A board that gets no new tiles and where nothing can slide or merge never changes again,
    // however many cells stay empty.
    b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    for (int j = 0; j < 4; ++j) b.cell(1, j).topOpen = false;
    EXPECT_TRUE(BoardRules::isOver(b));
    b.spawn.enabled = true;
    EXPECT_FALSE(BoardRules::isOver(b));
}

TEST_F(BoardRulesTest, TheOnlyRoomUnderAMonsterIsNoRoomWhenNoTileCanGetThere) {
    BoardState b = boardOf({{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 1, 0, 1}});
    b.cell(0, 2).monster = 0;
    b.monsters.push_back(MonsterState{});
    b.monsters.back().row = 0;
    b.monsters.back().col = 2;
    EXPECT_FALSE(BoardRules::isOver(b));  // its neighbours can still slide in
    for (const auto& [row, col] : {std::pair{1, 2}, {0, 1}, {0, 3}}) b.tile(row, col).type = kTileLocked;
    EXPECT_TRUE(BoardRules::isOver(b));
    b.cell(0, 2).monster = -1;
    b.spawn.enabled = true;
    EXPECT_FALSE(BoardRules::isOver(b));  // an empty cell without a monster is room for a new tile
}

// New tiles come only on spawn cells; once all of them are taken and nothing can slide or merge,
// the empty cells elsewhere can never fill: the board is stuck, and trying every direction ends it.
TEST_F(BoardRulesTest, ABoardWhoseSpawnCellsAreTakenAndOnWhichNothingMovesIsStuck) {
    BoardState b = fromText(R"(board 2 3
limit steps steps 50 seconds 0 frozen 0
spawn on start 0 timed 0
odds 100
levels 1
buffs 0
cell 1 0 type 26
cell 1 1 type 26
tile 1 0 level 1 type 5
tile 1 1 level 2 type 5
tile 1 2 level 3 type 5
)");
    EXPECT_TRUE(BoardRules::isOver(b));
    BoardState free = b;
    free.tile(1, 1) = TileState();
    EXPECT_FALSE(BoardRules::isOver(free));  // a spawn cell is free
    BoardState sliding = b;
    sliding.tile(1, 2).type = kTileNumber;
    EXPECT_FALSE(BoardRules::isOver(sliding));  // the 8 can still slide down
    MoveOutcome out;
    for (MoveDir dir : {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT}) out = move(b, dir);
    EXPECT_EQ(out.lostReason(), 0);
}

TEST_F(BoardRulesTest, TheLastStepEndsTheGameAfterTheMove) {
    BoardState b = boardOf({{1, 0, 0, 0}});
    b.stepsLeft = 1;
    const MoveOutcome out = move(b, MOVE_RIGHT);
    EXPECT_EQ(b.stepsLeft, 0);
    EXPECT_EQ(out.lostReason(), 1);
    // The check comes after the move, once its slides have been shown.
    const auto after = std::find_if(out.events.begin(), out.events.end(),
                                    [](const BoardEvent& e) { return e.kind == Kind::AfterMove; });
    const auto over = std::find_if(out.events.begin(), out.events.end(),
                                   [](const BoardEvent& e) { return e.kind == Kind::GameOver; });
    EXPECT_LT(after, over);
}

TEST_F(BoardRulesTest, SpawnsFollowTheOddsAndTheBoardsOwnRandomNumbers) {
    BoardState b = boardOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    b.mode = kModeEndless;
    b.spawn.enabled = true;
    b.spawn.odds = {80, 20};
    b.spawn.levels = {1, 2};
    b.spawn.buffs = {0, 0};
    b.random.setState(99);
    BoardState copy = b;
    MoveOutcome out;
    BoardRules rules(b, out);
    for (int i = 0; i < 16; ++i) rules.addTiled();
    int ones = 0;
    for (const CellState& c : b.cells) {
        ASSERT_TRUE(c.tile.present);
        EXPECT_TRUE(c.tile.level == 1 || c.tile.level == 2);
        ones += c.tile.level == 1;
    }
    EXPECT_GE(ones, 8);
    rules.addTiled();  // a full board takes nothing
    EXPECT_EQ(count(out, Kind::Spawn), 16);
    // A copy draws the same tiles, whatever else the game draws meanwhile.
    MoveOutcome again;
    BoardRules copyRules(copy, again);
    for (int i = 0; i < 16; ++i) copyRules.addTiled();
    EXPECT_EQ(copy, b);
}

TEST_F(BoardRulesTest, OddsThatFallShortLeaveTheCellEmpty) {
    BoardState b = boardOf({{0, 0, 0, 0}});
    b.spawn.enabled = true;
    b.spawn.odds = {0};
    b.spawn.levels = {1};
    b.spawn.buffs = {0};
    MoveOutcome out;
    BoardRules(b, out).addTiled();
    EXPECT_EQ(count(out, Kind::Spawn), 0);
    for (const CellState& c : b.cells) EXPECT_FALSE(c.tile.present);
}

TEST_F(BoardRulesTest, TheSameSeedAndMovesGiveTheSameGame) {
    auto play = [](uint64_t seed) {
        BoardState b = boardOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
        b.mode = kModeEndless;
        b.spawn = SpawnRules();
        b.spawn.odds = {80, 20};
        b.spawn.levels = {1, 2};
        b.spawn.buffs = {0, 0};
        b.random.setState(seed);
        MoveOutcome out;
        BoardRules(b, out).addTiled();
        BoardRules(b, out).addTiled();
        for (int i = 0; i < 200; ++i) move(b, static_cast<MoveDir>(i * 7 % 4));
        return b;
    };
    EXPECT_EQ(play(5), play(5));
    EXPECT_NE(play(5), play(6));
}

TEST_F(BoardRulesTest, TheRevivesCleanUpTakesTheSmallestTilesAndTheTwins) {
    BoardState b = boardOf({{1, 2, 3, 0}, {2, 4, 1, 0}});
    b.spawn.enabled = true;
    b.spawn.odds = {90, 10};
    b.spawn.levels = {1, 2};
    b.spawn.buffs = {0, 0};
    b.tile(1, 3).present = true;
    b.tile(1, 3).type = kTileTwin;
    MoveOutcome out;
    BoardRules(b, out).clearScreen();
    EXPECT_EQ(levelsOf(b), (Board{{0, 0, 3, 0}, {0, 4, 0, 0}}));
    EXPECT_EQ(count(out, Kind::Break), 5);
}

TEST_F(BoardRulesTest, TheTextFormReadsBackEqual) {
    BoardState b = fromText(R"(board 9 4
mode campaign level 7 plays 3
window 0 6 scroll 1
score 120 combo 2 dead 5
limit time steps 0 seconds 40 frozen 0
spawn on start 1 timed 1
odds 70 30
levels 1 2
buffs 0 3
balls 1 4 step 2 spawned 1
twins 1 3 5 left 2
random 12345
goal 11 8 3
wall 1 1 v 2
cell 0 0 type 16 framed
cell 2 2 type 27 trap 1 3 2
cell 3 3 type 20 pair 2
tile 4 1 level 3 type 28 gem gift 2
tile 0 3 level 5 layers 0 streak 2 buff
monster 1 2 type 17 kind 3 hp 2 split 0
)");
    EXPECT_EQ(b.tile(4, 1).type, kTileCloud);
    EXPECT_TRUE(b.tile(4, 1).holdsGem);
    EXPECT_FALSE(b.cell(1, 1).rightOpen);
    EXPECT_FALSE(b.cell(2, 2).leftOpen);
    EXPECT_EQ(b.cell(1, 2).monster, 0);
    BoardState again;
    std::string error;
    ASSERT_TRUE(BoardState::fromText(b.toText(), again, error)) << error << "\n" << b.toText();
    EXPECT_EQ(again, b) << b.toText();
    BoardState moved = again;
    move(moved, MOVE_LEFT);
    EXPECT_NE(moved, b);
}

TEST_F(BoardRulesTest, TextThatIsNotABoardSaysWhichLineIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no \"board\" line"},
        {"tile 0 0 level 1", "line 1: a board starts with"},
        {"board 0 4", "line 1: 0 is out of range"},
        {"board 4 4\ntile 4 0 level 1", "line 2: 4 is out of range"},
        {"board 4 4\ntile 0 0 level 16", "line 2: 16 is out of range"},
        {"board 4 4\ntile 0 0 level 1\ntile 0 0 level 2", "line 3: a second tile on one cell"},
        {"board 4 4\ntile 0 0 colour red", "line 2: a tile has no \"colour\""},
        {"board 4 4\nscore x combo 0 dead 0", "line 2: \"x\" is not a number"},
        {"board 4 4\nscore 1 combo 0", "line 2: a value is missing"},
        {"board 4 4\nscore 1 combo 0 dead 0 more", "line 2: more than the line needs"},
        {"board 9 4", "more than six rows are live"},
        {"board 4 4\nodds 50 50\nlevels 1", "the odds, levels and buffs lists are not of one length"},
        {"board 4 4\njump", "line 2: unknown line \"jump\""},
    };
    for (const auto& [text, expected] : cases) {
        BoardState b;
        std::string error;
        EXPECT_FALSE(BoardState::fromText(text, b, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
}

// ---- special tiles and cells ----

void playCases(const std::vector<special_cases::Case>& cases) {
    for (const special_cases::Case& c : cases) {
        BoardState b;
        std::string error;
        ASSERT_TRUE(special_cases::boardOf(c, b, error)) << c.what << ": " << error;
        for (MoveDir dir : c.moves) move(b, dir);
        EXPECT_EQ(special_cases::problems(b, c), "") << c.what;
    }
}

TEST_F(BoardRulesTest, SpecialTilesMergeByTheirOwnRules) { playCases(special_cases::mergeCases()); }

TEST_F(BoardRulesTest, ObstaclesBreakBesideMergesAndGiveBackWhatTheyHid) {
    playCases(special_cases::obstacleCases());
}

TEST_F(BoardRulesTest, TrapsFireOnTheirCount) { playCases(special_cases::trapCases()); }

TEST_F(BoardRulesTest, SuctionHolesTakeBallsAndTeleportsCarryTiles) { playCases(special_cases::cellCases()); }

TEST_F(BoardRulesTest, TheChangingTileNeverShowsTheSameNumberTwiceAndStaysWithin2To128) {
    // A ball slides to and fro beside it, so that every swipe is a move.
    BoardState b = fromText("board 1 3\nlimit steps steps 1000 seconds 0 frozen 0\nspawn off start 0 timed 0\n"
                            "random 3\ntile 0 0 level 0 type 6\ntile 0 1 level 4 type 19\n");
    int seen[16] = {};
    int last = b.tile(0, 1).level;
    for (int i = 0; i < 400; ++i) {
        const MoveOutcome out = move(b, i % 2 == 0 ? MOVE_RIGHT : MOVE_LEFT);
        ASSERT_TRUE(out.moved) << i;
        const int at = i % 2 == 0 ? 2 : 1;
        const TileState& changing = b.tile(0, at);
        ASSERT_EQ(changing.type, kTileChanging) << i;
        EXPECT_NE(changing.level, last) << i;
        EXPECT_GE(changing.level, 1) << i;
        EXPECT_LE(changing.level, 7) << i;
        EXPECT_EQ(count(out, Kind::Reroll), 1) << i;
        last = changing.level;
        ++seen[changing.level];
    }
    for (int level = 1; level <= 7; ++level) EXPECT_GT(seen[level], 20) << level;
}

TEST_F(BoardRulesTest, TheCoveredTileIsInSightForItsCountAndCoveredForTwo) {
    BoardState b = fromText("board 1 3\nlimit steps steps 100 seconds 0 frozen 0\nspawn off start 0 timed 0\n"
                            "tile 0 0 level 0 type 6\ntile 0 1 level 3 type 24 turns 3 3\n");
    // After each of nine moves: the cover comes after the third and fourth, and after the eighth
    // and ninth.
    const bool expected[] = {false, false, true, true, false, false, false, true, true};
    for (int i = 0; i < 9; ++i) {
        move(b, i % 2 == 0 ? MOVE_RIGHT : MOVE_LEFT);
        const TileState& covered = b.tile(0, i % 2 == 0 ? 2 : 1);
        ASSERT_EQ(covered.type, kTileCovered) << i;
        EXPECT_EQ(covered.covered, expected[i]) << "after move " << i + 1;
    }
}

TEST_F(BoardRulesTest, AMergeWithABuffTakesOneOfTheSmallestSpawnNumbersOffTheBoard) {
    struct Case {
        const char* what;
        const char* spawn;  // the spawn lines
        int otherLevel;     // a tile apart from the merge
        bool taken;
    };
    const Case cases[] = {
        {"one of the smallest", "spawn on start 0 timed 0\nodds 0 0\nlevels 1 2\nbuffs 0 0\n", 1, true},
        {"the next one when none of the smallest is left", "spawn on start 0 timed 0\nodds 0 0\nlevels 1 2\nbuffs 0 0\n",
         2, true},
        {"nothing when neither is on the board", "spawn on start 0 timed 0\nodds 0 0\nlevels 1 2\nbuffs 0 0\n", 5,
         false},
        {"nothing in a level that spawns no tiles", "spawn off start 0 timed 0\nodds 0 0\nlevels 1 2\nbuffs 0 0\n", 1,
         false},
    };
    for (const Case& c : cases) {
        BoardState b = fromText(std::string("board 2 2\nlimit steps steps 50 seconds 0 frozen 0\n") + c.spawn +
                                "goal 12 " + std::to_string(BoardRules::nums[c.otherLevel]) + " 3\n" +
                                "tile 0 0 level 3 buff\ntile 0 1 level 3\ntile 1 0 level " +
                                std::to_string(c.otherLevel) + "\n");
        const MoveOutcome out = move(b, MOVE_RIGHT);
        EXPECT_EQ(b.tile(0, 1).level, 4) << c.what;
        EXPECT_FALSE(b.tile(0, 1).buff) << c.what;  // the merge spent it
        const bool stillThere = b.tile(1, 1).present;
        EXPECT_EQ(!stillThere, c.taken) << c.what;
        EXPECT_EQ(count(out, Kind::BuffEffect), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(b.goals[0].count, c.taken ? 2 : 3) << c.what;
    }
}

TEST_F(BoardRulesTest, ABallTakenByASuctionHoleIsFollowedByTheNextBall) {
    BoardState b = fromText(R"(board 2 3
limit steps steps 50 seconds 0 frozen 0
spawn on start 0 timed 0
odds 100
levels 1
buffs 0
balls 1 4 step 3 spawned 1
goal 6 0 3
cell 0 2 type 7
tile 0 0 level 0 type 6
)");
    const MoveOutcome out = move(b, MOVE_RIGHT);
    EXPECT_EQ(count(out, Kind::Suction), 1);
    EXPECT_EQ(b.goals[0].count, 2);
    int balls = 0;
    for (const CellState& c : b.cells) balls += c.tile.present && c.tile.type == kTileBall;
    EXPECT_EQ(balls, 1);  // the new one, spawned after the move
    EXPECT_EQ(b.ballStep, 4);
    EXPECT_EQ(b.ballsSpawned, 1);
    EXPECT_EQ(b.score, 100);
}

TEST_F(BoardRulesTest, TeleportsCarryTilesOnlyAfterTheMove) {
    BoardState b = fromText(R"(board 1 4
limit steps steps 50 seconds 0 frozen 0
spawn off start 0 timed 0
cell 0 1 type 20 pair 1
cell 0 3 type 21 pair 1
tile 0 0 level 1
tile 0 2 level 5 type 5
)");
    const MoveOutcome out = move(b, MOVE_RIGHT);
    const auto after = std::find_if(out.events.begin(), out.events.end(),
                                    [](const BoardEvent& e) { return e.kind == Kind::AfterMove; });
    const auto carried = std::find_if(out.events.begin(), out.events.end(),
                                      [](const BoardEvent& e) { return e.kind == Kind::Teleport; });
    ASSERT_NE(carried, out.events.end());
    EXPECT_LT(after, carried);
    EXPECT_EQ(carried->cell, 1);
    EXPECT_EQ(carried->other, 3);
}

// A map may give a cell or a tile any integer (a teleport pair, a trap's count, a covered tile's
// count): the text form keeps them, and the moves count them down without running past the end.
TEST_F(BoardRulesTest, MapValuesOfAnySizeReadBackAndPlay) {
    BoardState b = fromText(R"(board 2 3
limit steps steps 50 seconds 0 frozen 0
spawn off start 0 timed 0
cell 0 0 type 20 pair 2147483647
cell 1 0 type 21 pair -2147483648
cell 1 2 type 27 trap 33 2147483647 -2147483648
tile 0 2 level 1 type 24 turns 3 -2147483648
tile 0 1 level 1 type 6
boss 31 id 0 hp 2147483647 max -2147483648 buff 2147483647 cells
)");
    BoardState again = fromText(b.toText());
    EXPECT_EQ(again, b);
    move(b, MOVE_LEFT);
    EXPECT_EQ(b.cell(1, 2).trapCount, 2147483647);  // it fired, and waits its whole period again
    EXPECT_EQ(b.tile(1, 2).type, kTileBox);
    EXPECT_TRUE(b.tile(0, 1).covered);
    EXPECT_EQ(fromText(b.toText()), b);
}

TEST_F(BoardRulesTest, TheCoverAndTheTurnsReadBackFromText) {
    BoardState b = fromText("board 1 2\ntile 0 1 level 3 type 24 turns 3 1 cover\n");
    EXPECT_TRUE(b.tile(0, 1).covered);
    BoardState again = fromText(b.toText());
    EXPECT_EQ(again, b);
    again.tile(0, 1).covered = false;
    EXPECT_NE(again, b);
}

}  // namespace
