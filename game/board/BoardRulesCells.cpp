// The special cells: traps at the end of a move, suction holes taking balls, and the teleports
// that carry tiles once the move is over.
#include "game/board/BoardRules.h"

namespace {
constexpr int kTrapDestroys = 12;
constexpr int kTrapBoxes = 33;

bool isBox(int type) { return type == kTileBox || type == kTileDoubleBox || type == kTileTripleBox; }
}  // namespace

void BoardRules::floorMoveChange(int cell) {
    CellState& c = b.cells[static_cast<size_t>(cell)];
    if (c.type != kCellTrap || !c.trapArmed || c.trapPeriod <= 0) return;
    if (c.trapCount > 1) {
        --c.trapCount;
    } else {
        c.trapCount = c.trapPeriod;
        if (c.trapMode == kTrapDestroys) {
            disappear(cell);
        } else if (c.trapMode == kTrapBoxes) {
            boxIn(cell);
        }
    }
    out.add(BoardEvent::Kind::Trap, cell, c.trapCount);
}

bool BoardRules::boxIn(int cell) {
    CellState& c = b.cells[static_cast<size_t>(cell)];
    TileState& t = c.tile;
    if ((t.present && isBox(t.type)) || (!t.present && c.blocked)) return false;
    if (!t.present) {
        t = TileState();
        t.present = true;
        t.level = 0;
    } else if (t.type != kTileNumber) {
        // The box keeps what it covers and gives it back when it breaks.
        t.addType = t.type == kTileSnow && t.layersLeft == 2 ? kTileDoubleSnow : t.type;
    }
    t.type = kTileBox;
    t.layersLeft = 1;
    out.add(BoardEvent::Kind::Boxed, cell, t.type, t.level, t.addType);
    return true;
}

bool BoardRules::suctionHole(int cell) {
    CellState& c = b.cells[static_cast<size_t>(cell)];
    if (c.type != kCellSuctionHole || !c.tile.present || c.tile.type != kTileBall) return false;
    out.add(BoardEvent::Kind::Suction, cell);
    changeCondition(kGoalBall, -1, 0, cell);
    // The next spawn brings a new ball if the level still needs one.
    b.ballStep = 1;
    c.tile = TileState();
    return true;
}

void BoardRules::teleport() {
    const int from = b.index(b.firstRow, 0), to = b.index(b.endRow, 0);
    for (int entrance = from; entrance < to; ++entrance) {
        const CellState& in = b.cells[static_cast<size_t>(entrance)];
        // A tile that cannot move (a lock, an obstacle, one under a monster) stays where it is.
        if (in.type != kCellTeleportIn || !isCanMove(b, entrance)) continue;
        int exit = -1;
        for (int cell = from; cell < to && exit < 0; ++cell) {
            const CellState& c = b.cells[static_cast<size_t>(cell)];
            if (c.type == kCellTeleportOut && c.pair == in.pair) exit = cell;
        }
        if (exit < 0) continue;
        TileState& carried = b.cells[static_cast<size_t>(entrance)].tile;
        if (isNull(b, exit)) {
            out.add(BoardEvent::Kind::Teleport, entrance, 0).other = exit;
            b.cells[static_cast<size_t>(exit)].tile = carried;
            carried = TileState();
        } else if (isCanCompound(b, exit, entrance)) {
            out.add(BoardEvent::Kind::Teleport, entrance, 1).other = exit;
            const TileState mover = carried;
            carried = TileState();
            const int buffsBefore = buffCount;
            combineWithNext(mover, exit);
            b.cells[static_cast<size_t>(exit)].tile.merged = false;
            for (int k = buffsBefore; k < buffCount; ++k) compositionEffect(buffTiles[k]);
        }
    }
    playMusic();
}
