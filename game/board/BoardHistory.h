// What undo can take back: the board as it was before each move, newest last. Only a board whose
// whole height is live keeps them. The list holds no more moves than undo can still reach, so a
// long game does not grow it.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "game/board/BoardState.h"

class BoardHistory {
public:
    // The part of a board an undo puts back. The score, the clock, the freeze and the random
    // numbers go on as they are.
    struct Snapshot {
        std::vector<CellState> cells;
        std::vector<MonsterState> monsters;
        BossState boss;
        std::vector<Condition> goals;
        int stepsLeft = 0;
        int comboCount = 0;
        int deadDirections = 0;
        int ballStep = 0;
        int ballsSpawned = 0;
        int boardStepLeft = 0;
    };

    // Keeps the board before a move; false, keeping nothing, when rows wait outside the live window.
    bool saveTiled(const BoardState& board);
    // A move that moved nothing takes back the snapshot it kept.
    void withdraw();
    bool empty() const { return steps.empty(); }
    size_t size() const { return steps.size(); }
    const Snapshot& last() const { return steps.back(); }
    void pop() { steps.pop_back(); }
    // Forgets all but the newest `count` snapshots: older ones are out of undo's reach.
    void keepLast(size_t count);
    void clear() { steps.clear(); }
    // Bytes the snapshots hold, for measuring.
    size_t bytes() const;

private:
    std::deque<Snapshot> steps;
};
