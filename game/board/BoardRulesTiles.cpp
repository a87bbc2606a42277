// The special tiles between merges: their change at the end of a move, the buff's payout, and a
// tile destroyed where it stands.
#include "game/board/BoardRules.h"

namespace {
// The live window is at most 6 x 6 cells.
constexpr int kMaxLive = 36;
}  // namespace

void BoardRules::moveChange(int cell) {
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    if (!t.present) return;
    if (t.type == kTileChanging) {
        // A new number from 2 to 128, never the one it shows: one draw among the other six.
        int level = 0;
        if (t.level >= 1 && t.level <= 7) {
            level = b.random.random(1, 7);
            if (level >= t.level) ++level;
        } else {
            level = b.random.random(1, 8);
        }
        t.level = level;
        out.add(BoardEvent::Kind::Reroll, cell, level);
    } else if (t.type == kTileCovered && (t.turnCount > 0 || t.covered)) {
        // In sight for its count of moves, then covered for two, and so on.
        if (t.turnsLeft > 1) {
            --t.turnsLeft;
        } else {
            if (t.covered) {
                t.turnsLeft = t.turnCount;
                t.covered = false;
            } else {
                t.turnsLeft = 2;
                t.covered = true;
            }
        }
        out.add(BoardEvent::Kind::Cover, cell, t.turnsLeft, t.covered ? 1 : 0);
    }
}

void BoardRules::compositionEffect(int target) {
    if (!b.spawn.enabled || b.spawn.levels.empty()) return;
    const int first = b.spawn.levels[0];
    const int second = b.spawn.levels.size() > 1 ? b.spawn.levels[1] : first;
    int smallest[kMaxLive];
    int smallCount = 0;
    int next[kMaxLive];
    int nextCount = 0;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const int cell = b.index(i, j);
            const TileState& t = b.cells[static_cast<size_t>(cell)].tile;
            if (cell == target || !t.present || (t.type != kTileNumber && t.type != kTileTwin)) continue;
            if (t.level == first && smallCount < kMaxLive) {
                smallest[smallCount++] = cell;
            } else if (t.level == second && nextCount < kMaxLive) {
                next[nextCount++] = cell;
            }
        }
    }
    if (smallCount == 0 && nextCount == 0) return;
    const int chosen = smallCount > 0 ? pickOne(smallest, smallCount) : pickOne(next, nextCount);
    out.add(BoardEvent::Kind::BuffEffect, target).other = chosen;
    TileState& t = b.cells[static_cast<size_t>(chosen)].tile;
    changeCondition(kGoalOnBoard, -1, nums[t.level], chosen);
    t = TileState();
}

void BoardRules::disappear(int cell) {
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    if (!t.present) return;
    out.add(BoardEvent::Kind::Destroy, cell, t.type);
    changeCondition(kGoalOnBoard, -1, nums[t.level], cell);
    changeCondition(t.type, -1, t.type == kTileNumber ? nums[t.level] : 0, cell);
    if (t.addType > 0) changeCondition(t.addType, -1, 0, cell);
    if (t.type == kTileSnow) changeCondition(kGoalIce, -1, 0, cell);
    // A gem goes free with its cloud: the gem goal can still be met.
    if (t.holdsGem) changeCondition(kGoalGem, -1, 0, cell);
    if (t.compoundBuff > 0) out.add(BoardEvent::Kind::Gift, cell, t.compoundBuff);
    t = TileState();
}
