// Boards with special tiles and cells, the swipes played on them and what must be on them after:
// one table per family of rules. The rules alone (BoardRulesTest) and the real screen with real
// swipes (SpecialTilesTest) play the same tables.
#pragma once

#include <string>
#include <vector>

#include "game/board/BoardState.h"
#include "game/board/MoveDir.h"

namespace special_cases {

// A tile expected on a cell after the moves; type -1: the cell is empty.
struct TileAfter {
    int row;
    int col;
    // For an empty cell only the absence of a tile is checked, so the level given beside -1 has no
    // effect.
    int type;
    int level;
};

// One row of a table. The fields are filled by position, so a new field belongs at the end with a
// default, as score has; otherwise the values in the tables shift to the wrong fields.
struct Case {
    const char* what;
    // The board in its text form. Unless it says otherwise: a campaign board with 50 steps that
    // spawns nothing.
    std::string board;
    // Played in order on the same board, so a later move starts from what the earlier ones left,
    // trap counters included.
    std::vector<MoveDir> moves;
    // Cells not listed here are not checked; list a cell as empty when it matters that the mover
    // has left it.
    std::vector<TileAfter> after;
    // The counts of the board's goals after the moves, in the order the board lists them. A board
    // with goals keeps one of them open, so that the moves do not win its level.
    std::vector<int> goals;
    int score = -1;  // -1: not checked
};

// The case's board as a state.
inline bool boardOf(const Case& c, BoardState& out, std::string& error) {
    std::string text = c.board;
    // The first line gives the size of the board and has to stay first, so the defaults go in
    // right behind its line break. In "board 1 2\n" the break is at index 9 and the insertion at
    // 10. The case's own lines follow, so a limit or spawn line of its own comes later in the
    // text.
    const size_t firstLine = text.find('\n');
    text.insert(firstLine == std::string::npos ? text.size() : firstLine + 1,
                "limit steps steps 50 seconds 0 frozen 0\nspawn off start 0 timed 0\n");
    return BoardState::fromText(text, out, error);
}

// What differs from what the case expects, or "".
inline std::string problems(const BoardState& b, const Case& c) {
    // Differences are gathered rather than stopping at the first, so one failed run shows
    // everything that is wrong with a case.
    std::string found;
    for (const TileAfter& t : c.after) {
        const std::string at = "(" + std::to_string(t.row) + ", " + std::to_string(t.col) + ")";
        const TileState& tile = b.tile(t.row, t.col);
        // An expected empty cell is settled first. The next branch catches a missing tile, so type
        // and level are compared only for a tile that is present.
        if (t.type < 0) {
            if (tile.present) found += at + " should be empty; ";
        } else if (!tile.present) {
            found += at + " should hold a tile; ";
        } else if (tile.type != t.type || tile.level != t.level) {
            found += at + " is type " + std::to_string(tile.type) + " at level " + std::to_string(tile.level) +
                     ", not type " + std::to_string(t.type) + " at level " + std::to_string(t.level) + "; ";
        }
    }
    std::vector<int> goals;
    for (const Condition& goal : b.goals) goals.push_back(goal.count);
    // The whole list is compared, length and order included. A case with {} therefore expects a
    // board without goals, and a goal added to a board needs its count in the case too.
    if (goals != c.goals) {
        found += "goals:";
        // These are the counts found on the board, not the expected ones.
        for (int count : goals) found += " " + std::to_string(count);
        found += "; ";
    }
    // Zero is a real expectation, for moves that must score nothing; only a negative score skips
    // the check.
    if (c.score >= 0 && b.score != c.score) found += "score " + std::to_string(b.score) + "; ";
    return found;
}

// Merges of special tiles: a mover on the left slides right into the tile beside it.
inline std::vector<Case> mergeCases() {
    // A goal line gives a type, a value and the count still open. In the first case the two 4s
    // leave one 4: the lock goal drops from 2 to 1, the goal for making an 8 stays at 1, and the
    // goal for using up 4s drops from 3 to 2. Counts can also rise: ice moving into empty ice
    // makes new snow, so the snow goal goes from 1 to 2. In the case with two moves, the ice pair
    // first makes an ice block of 8 (3 to 2), then the plain 8 melts it into a 16 (2 to 1).
    return {
        {"a 4 opens a locked 4, which stays a 4",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 5\ngoal 5 0 2\ngoal 11 8 1\ngoal 12 4 3\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileNumber, 2}},
         {1, 1, 2},
         34},
        {"a 2 does not open a locked 4",
         "board 1 2\ntile 0 0 level 1\ntile 0 1 level 2 type 5\ngoal 5 0 2\n",
         {MOVE_RIGHT},
         {{0, 0, kTileNumber, 1}, {0, 1, kTileLocked, 2}},
         {2},
         0},
        {"an empty ice block captures a 4 and counts nothing",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 0 type 15\ngoal 15 0 2\ngoal 11 4 1\ngoal 12 4 3\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileIce, 2}},
         {2, 1, 3},
         4},
        {"two ice blocks of 4 make an ice block of 8",
         "board 1 2\ntile 0 0 level 2 type 15\ntile 0 1 level 2 type 15\ngoal 15 0 2\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileIce, 3}},
         {1},
         28},
        {"a number melts an ice block",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 15\ngoal 15 0 2\n",
         {MOVE_RIGHT},
         {{0, 1, kTileNumber, 3}},
         {1}},
        {"ice made of two blocks keeps its ice, and the next merge melts it",
         "board 1 3\ntile 0 0 level 3\ntile 0 1 level 2 type 15\ntile 0 2 level 2 type 15\ngoal 15 0 3\n",
         {MOVE_RIGHT, MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, -1, 0}, {0, 2, kTileNumber, 4}},
         {1}},
        {"an ice block of 4 moving into an empty one makes snow of 4",
         "board 1 2\ntile 0 0 level 2 type 15\ntile 0 1 level 0 type 15\ngoal 15 0 2\ngoal 2 0 1\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileSnow, 2}},
         {1, 2}},
        {"an empty ice block never moves",
         "board 1 2\ntile 0 0 level 0 type 15\n",
         {MOVE_RIGHT},
         {{0, 0, kTileIce, 0}, {0, 1, -1, 0}},
         {}},
        {"twin tiles make a twin tile",
         "board 1 2\ntile 0 0 level 0 type 9\ntile 0 1 level 0 type 9\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileTwin, 0}},
         {},
         40},
        {"a twin tile and a number do not merge",
         "board 1 2\ntile 0 0 level 1\ntile 0 1 level 0 type 9\n",
         {MOVE_RIGHT, MOVE_LEFT},
         {{0, 0, kTileNumber, 1}, {0, 1, kTileTwin, 0}},
         {}},
        {"a merge into a changing tile leaves a plain tile",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 19\n",
         {MOVE_RIGHT},
         {{0, 1, kTileNumber, 3}},
         {}},
        {"a covered tile moving in makes the tile it merges into a covered tile",
         "board 1 2\ntile 0 0 level 2 type 24 turns 3 3\ntile 0 1 level 2\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileCovered, 3}},
         {}},
        {"a covered tile stays covered when a number merges into it",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 24 turns 3 3\n",
         {MOVE_RIGHT},
         {{0, 1, kTileCovered, 3}},
         {}},
        {"a covered tile merges while its cover shows",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 24 turns 3 2 cover\n",
         {MOVE_RIGHT},
         {{0, 1, kTileCovered, 3}},
         {}},
        {"a number fills a placeholder",
         "board 1 2\ntile 0 0 level 3\ntile 0 1 level 0 type 1\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 1, kTileNumber, 3}},
         {},
         8},
        {"balls never merge",
         "board 1 2\ntile 0 0 level 0 type 6\ntile 0 1 level 0 type 6\n",
         {MOVE_RIGHT},
         {{0, 0, kTileBall, 0}, {0, 1, kTileBall, 0}},
         {}},
        {"ice over a lock melts into the lock",
         "board 1 2\ntile 0 0 level 2\ntile 0 1 level 2 type 15 add 5\n",
         {MOVE_RIGHT},
         {{0, 1, kTileLocked, 3}},
         {}},
    };
}

// Obstacles beside merges, and what they hid. The merge comes from the bottom row, (0, 0) into
// (0, 1); the obstacle stands above the merge at (1, 1).
inline std::vector<Case> obstacleCases() {
    // The add value is the type that comes back when the last layer goes: 6 for a ball, 5 for a
    // lock. Each merge takes one layer, so the double box at (1, 2), between merges ending at (0,
    // 2) and (2, 2), goes from 34 to 33 to nothing in a single move. A gem is freed only with the
    // last layer: a double cloud turns into a cloud and its gem goal stays at 1. Where the gem
    // does come free, the goal for a 2048 stays open to keep the level from being won.
    return {
        {"a box over a ball gives the ball back",
         "board 2 2\ntile 0 0 level 1\ntile 0 1 level 1\ntile 1 1 level 0 type 33 add 6\n",
         {MOVE_RIGHT},
         {{1, 1, kTileBall, 0}},
         {}},
        {"a box over a lock gives the lock back",
         "board 2 2\ntile 0 0 level 1\ntile 0 1 level 1\ntile 1 1 level 3 type 33 add 5\n",
         {MOVE_RIGHT},
         {{1, 1, kTileLocked, 3}},
         {}},
        {"a cloud holding a gem frees it when it goes",
         "board 2 2\ntile 0 0 level 1\ntile 0 1 level 1\ntile 1 1 level 0 type 28 gem\ngoal 30 0 1\ngoal 11 2048 1\n",
         {MOVE_RIGHT},
         {{1, 1, -1, 0}},
         {0, 1}},
        {"a double cloud holding a gem keeps it for the second break",
         "board 2 2\ntile 0 0 level 1\ntile 0 1 level 1\ntile 1 1 level 2 type 29 gem\ngoal 30 0 1\n",
         {MOVE_RIGHT},
         {{1, 1, kTileCloud, 2}},
         {1}},
        {"a box beside two merges of one move loses two layers",
         "board 3 3\ntile 0 0 level 1\ntile 0 1 level 1\ntile 2 0 level 1\ntile 2 1 level 1\n"
         "tile 1 2 level 0 type 34\n",
         {MOVE_RIGHT},
         {{0, 2, kTileNumber, 2}, {2, 2, kTileNumber, 2}, {1, 2, -1, 0}},
         {}},
        {"two layers of snow need two merges, then leave ice",
         "board 2 2\ntile 0 0 level 1\ntile 0 1 level 1\ntile 1 1 level 4 type 2 layers 2\ngoal 15 0 1\n",
         {MOVE_RIGHT},
         {{1, 1, kTileSnow, 4}},
         {1}},
    };
}

// Traps. The trap is cell (1, 1), walled off on its left so that a tile on it stays; a 2 in the
// bottom row slides right and left to make the moves.
inline std::vector<Case> trapCases() {
    // Builds the board text for one trap. The first argument holds three numbers: the mode, the
    // moves between firings and the moves left until the next one. The second adds lines such as
    // the tile on the trap or a goal, each with its own line break.
    auto board = [](const std::string& trap, const std::string& rest) {
        // The bottom row holds a single tile, so its slides use up moves without ever merging, and
        // no merge can break a box the trap has made.
        return "board 2 2\nwall 1 0 v 1\ntile 0 0 level 1\ncell 1 1 type 27 trap " + trap + "\n" + rest;
    };
    // Traps act after the tiles have moved. With "33 3 3" the moves left go 3, 2, 1 and the third
    // move fires; mode 33 boxes the tile or drops an empty box, mode 12 removes the tile. The last
    // case needs "33 2 1": the first move makes a 4 at (0, 1) and the trap drops its box at (1,
    // 2). The second move merges the 4s at (0, 2), right beside the box, and breaks it. The trap
    // has one move left by then, so no new box covers the result.
    return {
        {"a boxing trap leaves a tile alone for two moves",
         board("33 3 3", "tile 1 1 level 2\n"),
         {MOVE_RIGHT, MOVE_LEFT},
         {{1, 1, kTileNumber, 2}},
         {}},
        {"a boxing trap boxes a number on the third move",
         board("33 3 3", "tile 1 1 level 2\n"),
         {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT},
         {{1, 1, kTileBox, 2}},
         {}},
        {"a boxing trap boxes every third move",
         board("33 3 3", "tile 1 1 level 2\n"),
         {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT, MOVE_LEFT},
         {{1, 1, kTileBox, 2}},
         {}},
        {"a boxing trap keeps a lock under its box",
         board("33 3 3", "tile 1 1 level 2 type 5\n"),
         {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT},
         {{1, 1, kTileBox, 2}},
         {}},
        {"a boxing trap leaves a box as it is",
         board("33 1 1", "tile 1 1 level 0 type 35\n"),
         {MOVE_RIGHT},
         {{1, 1, kTileTripleBox, 0}},
         {}},
        {"a boxing trap drops an empty box on an empty cell",
         board("33 3 3", ""),
         {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT},
         {{1, 1, kTileBox, 0}},
         {}},
        {"a destroying trap takes the tile on the third move",
         board("12 3 3", "tile 1 1 level 2\ngoal 12 4 2\n"),
         {MOVE_RIGHT, MOVE_LEFT, MOVE_RIGHT},
         {{1, 1, -1, 0}},
         {1}},
        {"a trap of count 1 fires after every move",
         board("12 1 1", "tile 1 1 level 2\n"),
         {MOVE_RIGHT},
         {{1, 1, -1, 0}},
         {}},
        {"a destroying trap that takes a lock counts it",
         board("12 1 1", "tile 1 1 level 2 type 5\ngoal 5 0 2\n"),
         {MOVE_RIGHT},
         {{1, 1, -1, 0}},
         {1}},
        {"a trap of another mode does nothing",
         board("5 1 1", "tile 1 1 level 2\n"),
         {MOVE_RIGHT, MOVE_LEFT},
         {{1, 1, kTileNumber, 2}},
         {}},
        {"an empty box from a trap vanishes when a merge beside it breaks it",
         "board 2 3\nwall 1 1 v 1\ncell 1 2 type 27 trap 33 2 1\ntile 0 0 level 1\ntile 0 1 level 1\n"
         "tile 0 2 level 2\n",
         {MOVE_RIGHT, MOVE_RIGHT},
         {{1, 2, -1, 0}, {0, 2, kTileNumber, 3}},
         {}},
    };
}

// Suction holes and teleports.
inline std::vector<Case> cellCases() {
    // What counts is where a tile stops, not what it passes: a ball halting on the hole is taken
    // for 100 points, while one crossing it ends on the last cell. In the teleport cases the
    // locked 32 at (0, 2) stands still and differs from the mover, which makes the mover stop on
    // the entrance at (0, 1). It then leaves for the exit with the same pair number if that is
    // empty or holds an equal tile. Merging there scores and counts like any plain merge: two 2s
    // give 4 points and close the goal for a 4.
    return {
        {"a ball pushed onto a suction hole goes into it",
         "board 1 3\ncell 0 2 type 7\ntile 0 0 level 0 type 6\ngoal 6 0 2\n",
         {MOVE_RIGHT},
         {{0, 0, -1, 0}, {0, 2, -1, 0}},
         {1},
         100},
        {"a ball that only crosses a suction hole stays",
         "board 1 3\ncell 0 1 type 7\ntile 0 0 level 0 type 6\ngoal 6 0 2\n",
         {MOVE_RIGHT},
         {{0, 2, kTileBall, 0}},
         {2},
         0},
        {"a number on a suction hole stays",
         "board 1 3\ncell 0 2 type 7\ntile 0 0 level 3\n",
         {MOVE_RIGHT},
         {{0, 2, kTileNumber, 3}},
         {}},
        {"a tile stopping on an entrance comes out of the empty exit",
         "board 1 4\ncell 0 1 type 20 pair 1\ncell 0 3 type 21 pair 1\ntile 0 0 level 1\ntile 0 2 level 5 type 5\n",
         {MOVE_RIGHT},
         {{0, 1, -1, 0}, {0, 3, kTileNumber, 1}},
         {}},
        {"a tile stopping on an entrance merges with an equal tile on the exit",
         "board 1 4\ncell 0 1 type 20 pair 1\ncell 0 3 type 21 pair 1\ntile 0 0 level 1\ntile 0 2 level 5 type 5\n"
         "tile 0 3 level 1\ngoal 11 4 1\ngoal 11 2048 1\n",
         {MOVE_RIGHT},
         {{0, 1, -1, 0}, {0, 3, kTileNumber, 2}},
         {0, 1},
         4},
        {"a tile stays on the entrance when the exit holds another number",
         "board 1 4\ncell 0 1 type 20 pair 1\ncell 0 3 type 21 pair 1\ntile 0 0 level 1\ntile 0 2 level 5 type 5\n"
         "tile 0 3 level 2\n",
         {MOVE_RIGHT},
         {{0, 1, kTileNumber, 1}, {0, 3, kTileNumber, 2}},
         {}},
        {"a tile stays on an entrance whose pair has no exit",
         "board 1 4\ncell 0 1 type 20 pair 1\ncell 0 3 type 21 pair 2\ntile 0 0 level 1\ntile 0 2 level 5 type 5\n",
         {MOVE_RIGHT},
         {{0, 1, kTileNumber, 1}, {0, 3, -1, 0}},
         {}},
        {"a ball is carried like any tile that moves",
         "board 1 4\ncell 0 1 type 20 pair 1\ncell 0 3 type 21 pair 1\ntile 0 0 level 0 type 6\n"
         "tile 0 2 level 5 type 5\n",
         {MOVE_RIGHT},
         {{0, 1, -1, 0}, {0, 3, kTileBall, 0}},
         {}},
    };
}

}  // namespace special_cases
