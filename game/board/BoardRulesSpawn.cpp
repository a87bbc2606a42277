// Spawning the next tile and telling when the board is stuck.
#include <algorithm>

#include "game/board/BoardRules.h"

namespace {
// Enough draws to meet every cell of the largest board several times over.
constexpr int kMaxPicks = 64;
// The largest board: 64 rows of 6.
constexpr int kMaxCells = 64 * 6;
}  // namespace

// The upper end of a draw is exclusive, so the index stays inside the list. count must be at least
// 1; the callers leave before this on an empty list.
int BoardRules::pickOne(const int* candidates, int count) { return candidates[b.random.random(0, count)]; }

// Chooses the cell and leaves the kind of tile to spawnOn. Each pick advances the board's own
// generator, so adding, dropping or reordering a draw changes what a replay from the same state
// produces.
void BoardRules::addTiled() {
    if (!b.spawn.enabled || b.frozen) return;
    // A guideSpawn of zero or more names the cell for the next tile, as long as it is live and
    // empty. This path makes no draw and leaves the ball and twin countdowns alone. The size check
    // comes first because the other two tests look the cell up.
    if (guideSpawn >= 0 && guideSpawn < static_cast<int>(b.cells.size()) && b.isLiveCell(guideSpawn) &&
        isNull(b, guideSpawn)) {
        appear(guideSpawn, kTileNumber, 2);
        return;
    }
    int empty[kMaxCells];
    int emptyCount = 0;
    int spawnCells[kMaxCells];
    int spawnCount = 0;
    bool hasSpawnCells = false;
    const int cellCount = static_cast<int>(b.cells.size());
    const int liveFrom = b.index(b.firstRow, 0), liveTo = b.index(b.endRow, 0);
    for (int cell = 0; cell < cellCount; ++cell) {
        const bool spawnCell = b.cells[static_cast<size_t>(cell)].type == kCellSpawn;
        // Noted before the live test on the next line, so a spawn cell in a waiting row counts
        // too. Such a board then gets no tile at all while no live spawn cell is free, instead of
        // a tile just anywhere.
        hasSpawnCells |= spawnCell;
        if (cell < liveFrom || cell >= liveTo || !isNull(b, cell)) continue;
        empty[emptyCount++] = cell;
        if (spawnCell) spawnCells[spawnCount++] = cell;
    }
    if (emptyCount == 0) return;
    int cell = pickOne(empty, emptyCount);
    // ballStep at 1 means that the countdown in spawnOn reaches zero with this tile, so the ball
    // of level 20 is steered to the cell 3, 3. On a board with spawn cells the choice below
    // replaces it.
    if (campaign() && b.level == 20 && b.spawn.balls && b.ballStep == 1 && b.inBoard(3, 3) &&
        isNull(b, b.index(3, 3))) {
        cell = b.index(3, 3);
    }
    if (hasSpawnCells) {
        if (spawnCount == 0) return;
        cell = pickOne(spawnCells, spawnCount);
        // Steers away from cells with a monster: each one drawn is struck from the list and
        // another is drawn. The striking stops at two cells, so with five spawn cells at most
        // three go, and the tile may still land on a monster's cell.
        while (b.cells[static_cast<size_t>(cell)].monster >= 0 && spawnCount > 2) {
            int* at = std::find(spawnCells, spawnCells + spawnCount, cell);
            std::copy(at + 1, spawnCells + spawnCount, at);
            --spawnCount;
            cell = pickOne(spawnCells, spawnCount);
        }
        // True when no neighbour other than a void cell passes isCanMove; a cell without
        // neighbours counts as boxed in as well.
        auto boxedIn = [this](int c) {
            const Around around = getAroundFloorForRope(b, c);
            for (int k = 0; k < around.count; ++k) {
                const int n = around.cells[k];
                if (b.cells[static_cast<size_t>(n)].type == kCellVoid) continue;
                if (!isCanMove(b, n)) return false;
            }
            return true;
        };
        // A boxed-in cell is taken when it comes up twice in a row; the picks are bounded.
        int last = -1;
        for (int pick = 0; pick < kMaxPicks && boxedIn(cell); ++pick) {
            // With one spawn cell left, the first pass stores it in last, the same cell is drawn
            // again, and the second pass stops here. A cell without neighbours does not stop here
            // but runs on to the limit of picks.
            if (cell == last && getAroundFloorForRope(b, cell).count > 0) break;
            last = cell;
            cell = pickOne(spawnCells, spawnCount);
        }
    }
    // The second argument is how many live cells stay empty once this tile has landed, counted
    // over the whole window and not just the spawn cells.
    spawnOn(cell, emptyCount - 1);
}

// The cell must be empty: the old state is overwritten without taking its number off the goals.
// The reset keeps buffs, covers and counters of an earlier tile from leaking into the new one.
void BoardRules::appear(int cell, int type, int level, int buff) {
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    t = TileState();
    t.present = true;
    if (type == kTileDoubleSnow) {
        t.type = kTileSnow;
        t.layersLeft = 2;
    } else {
        t.type = type;
    }
    t.level = std::clamp(level, 0, kMaxTileLevel);
    if (buff > 0) t.compoundBuff = buff;
    out.add(BoardEvent::Kind::Spawn, cell, t.type, t.level, t.compoundBuff);
    if (t.type == kTileNumber && t.level > 0) changeCondition(kGoalOnBoard, 1, nums[t.level]);
}

// Tries a ball, then a twin, then a copy of a neighbour, then the odds, and stops at the first
// that lands. A ball returns before the twin countdown is touched, so that countdown stands still
// for the turn.
void BoardRules::spawnOn(int cell, int emptyLeft) {
    const SpawnRules& s = b.spawn;
    if (s.balls) {
        const Condition* ballGoal = getConditionForID(kGoalBall, 0);
        if (!ballGoal || b.ballsSpawned < ballGoal->count) {
            // With an interval of 5 the countdown runs 4, 3, 2, 1, 0, so the fifth spawn after a
            // ball is the next ball. Without a ball goal there is no upper number of balls.
            if (--b.ballStep <= 0) {
                if (b.cells[static_cast<size_t>(cell)].type == kCellSuctionHole) {
                    // A ball is not put on a suction hole. The countdown goes back to 1, so the
                    // next spawn tries again, and this turn goes on to the other kinds.
                    b.ballStep = 1;
                } else {
                    appear(cell, kTileBall, 0);
                    ++b.ballsSpawned;
                    b.ballStep = s.ballInterval;
                    return;
                }
            }
        }
    }
    if (s.twins && --b.boardStepLeft == 0) {
        appear(cell, kTileTwin, 0);
        // The high end is exclusive: 5 and 8 give a wait of 5, 6 or 7 spawns. The wait must be at
        // least 1, since the test above looks for exactly zero after counting down.
        b.boardStepLeft = b.random.random(s.twinLow, s.twinHigh);
        return;
    }
    if (campaign()) {
        // On a crowded board of a level started many times, the new tile often copies a neighbour.
        if (emptyLeft <= 3 && b.plays > b.level / 50 + 3) {
            // For level 120 the limit is 120 / 50 + 3 = 5, so copying begins at 6 plays.
            const Around around = getAroundFloor(b, cell);
            for (int k = 0; k < around.count; ++k) {
                const TileState& next = b.cells[static_cast<size_t>(around.cells[k])].tile;
                if (!next.present) continue;
                const int r = b.random.random(0, 100);
                // One draw in ten compares the neighbour with the first three spawn levels, the
                // others with the first two. Every neighbour that holds a tile costs a draw,
                // whether it matches or not.
                const size_t compared = std::min(s.levels.size(), static_cast<size_t>(r < 10 ? 3 : 2));
                for (size_t i = 0; i < compared; ++i) {
                    if (next.level == s.levels[i]) {
                        appear(cell, kTileNumber, s.levels[i]);
                        return;
                    }
                }
            }
        }
    }
    // The odds are shares of a hundred, added up until they pass the draw. With odds 70 and 30, a
    // draw of 69 takes the first level and a draw of 70 the second.
    const int r = b.random.random(0, 100);
    int total = 0;
    for (size_t i = 0; i < s.odds.size() && i < s.levels.size(); ++i) {
        total += s.odds[i];
        if (total > r) {
            appear(cell, kTileNumber, s.levels[i], i < s.buffs.size() ? s.buffs[i] : 0);
            return;
        }
    }
    // Odds that do not reach the draw spawn nothing; the cell stays empty.
}

void BoardRules::continuousAddTiled() {
    out.clear();
    if (isOver(b)) {
        out.add(BoardEvent::Kind::GameOver, -1, 0);
    } else {
        addTiled();
    }
}

// Looks at the live rows alone. A negative station means there is nowhere to go in that direction;
// otherwise an empty target or a possible merge settles it.
bool BoardRules::anyTileCanMove(const BoardState& b) {
    for (int cell = b.index(b.firstRow, 0); cell < b.index(b.endRow, 0); ++cell) {
        if (!isCanMove(b, cell)) continue;
        for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
            const int next = getNextStation(b, cell, dir);
            if (next < 0) continue;
            if (isNull(b, next) || isCanCompound(b, cell, next)) return true;
        }
    }
    return false;
}

bool BoardRules::isOver(const BoardState& b) {
    if (b.mode == kModeCampaign && b.limitKind == kLimitSteps && b.stepsLeft <= 0) return true;
    // New tiles come only on spawn cells: with every one of them taken and nothing able to slide or
    // merge, no swipe and no spawn can ever change the board, however many cells stay empty.
    bool spawnCells = false;
    bool freeSpawnCell = false;
    for (int cell = 0; cell < static_cast<int>(b.cells.size()); ++cell) {
        if (b.cells[static_cast<size_t>(cell)].type != kCellSpawn) continue;
        spawnCells = true;
        // Spawn cells in waiting rows set the flag above but cannot be free here, which matches
        // how addTiled picks its cells.
        freeSpawnCell |= b.isLive(b.rowOf(cell)) && isNull(b, cell);
    }
    if (spawnCells && !freeSpawnCell && !anyTileCanMove(b)) return true;
    // The same on a board that never gets new tiles.
    if (!b.spawn.enabled && !anyTileCanMove(b)) return true;
    bool anyEmpty = false;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const int cell = b.index(i, j);
            if (!isNull(b, cell)) continue;
            // One empty cell without a monster is enough to play on. Past this loop, every empty
            // live cell is known to have a monster on it, and the last loop relies on that.
            if (b.cells[static_cast<size_t>(cell)].monster < 0) return false;
            anyEmpty = true;
        }
    }
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const int cell = b.index(i, j);
            if (!b.cells[static_cast<size_t>(cell)].tile.present) continue;
            const Around around = getAroundFloorForRope(b, cell);
            for (int k = 0; k < around.count; ++k) {
                if (isCanCompound(b, cell, around.cells[k])) return false;
            }
        }
    }
    if (!anyEmpty) return true;
    // Every empty cell has a monster on it: stuck unless a tile can still slide there.
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const int cell = b.index(i, j);
            if (!isNull(b, cell)) continue;
            const Around around = getAroundFloorForRope(b, cell);
            for (int k = 0; k < around.count; ++k) {
                if (isCanMove(b, around.cells[k])) return false;
            }
        }
    }
    return true;
}
