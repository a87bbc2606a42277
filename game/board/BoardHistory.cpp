// The undo snapshots.
#include "game/board/BoardHistory.h"

// Snapshots join at the back, where undo and withdrawal take them, and trimming drops the oldest
// from the front.
bool BoardHistory::saveTiled(const BoardState& b) {
    if (b.firstRow != 0 || b.endRow != b.rows) return false;
    Snapshot& s = steps.emplace_back();
    s.cells = b.cells;
    s.monsters = b.monsters;
    s.boss = b.boss;
    s.goals = b.goals;
    s.stepsLeft = b.stepsLeft;
    s.comboCount = b.comboCount;
    s.deadDirections = b.deadDirections;
    s.ballStep = b.ballStep;
    s.ballsSpawned = b.ballsSpawned;
    s.boardStepLeft = b.boardStepLeft;
    return true;
}

// Call it only after a save that returned true; otherwise it drops an earlier move's snapshot.
void BoardHistory::withdraw() {
    if (!steps.empty()) steps.pop_back();
}

// With 5 held and `count` 3, the two oldest go; 0 empties the list.
void BoardHistory::keepLast(size_t count) {
    while (steps.size() > count) steps.pop_front();
}

size_t BoardHistory::bytes() const {
    size_t total = 0;
    for (const Snapshot& s : steps) {
        // sizeof covers the vector headers, so only their heap blocks are added, by capacity.
        total += sizeof(Snapshot) + s.cells.capacity() * sizeof(CellState) +
                 s.monsters.capacity() * sizeof(MonsterState) + s.boss.cells.capacity() * sizeof(int) +
                 s.goals.capacity() * sizeof(Condition);
    }
    return total;
}
