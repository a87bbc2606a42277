// The end of a campaign level by its rules: the goals, the win test, the clock of a time-limited
// level, the stars, and the win's conversion of what is left of the limit into points.
#include <algorithm>

#include "game/board/BoardRules.h"

namespace {
constexpr int kGoalScore = 13;
// The win lifts tiles up to this level (16384).
constexpr int kTopLiftLevel = 14;
}  // namespace

bool BoardRules::conditionLogic(const BoardState& b) {
    if (b.goals.empty()) return false;
    for (const Condition& goal : b.goals) {
        if (goal.kind == kGoalScore ? b.score < goal.count : goal.count > 0) return false;
    }
    return true;
}

bool BoardRules::isGameWin(const BoardState& b) {
    return conditionLogic(b) && b.score + kStepPoints * b.stepsLeft >= b.starScores[1];
}

int BoardRules::countStars(const BoardState& b) {
    int stars = 1;
    for (int k = 2; k <= 3; ++k) {
        if (b.score >= b.starScores[k]) ++stars;
    }
    return stars;
}

void BoardRules::updateTime() {
    out.clear();
    if (b.secondsLeft > 0) --b.secondsLeft;
    out.add(BoardEvent::Kind::Seconds, -1, b.secondsLeft);
    if (b.secondsLeft > 0) return;
    // The clock has run out. A level already won ends with its win rather than a loss.
    if (isGameWin(b)) {
        out.add(BoardEvent::Kind::Win);
    } else {
        out.add(BoardEvent::Kind::GameOver, -1, 2);
    }
}

void BoardRules::gameWin() {
    out.clear();
    std::vector<int> candidates;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const TileState& t = b.tile(i, j);
            if (t.present && t.level > 0) candidates.push_back(b.index(i, j));
        }
    }
    std::vector<int> lifted;
    const int stepsAtWin = b.stepsLeft;
    const int secondsAtWin = b.secondsLeft;
    while (b.stepsLeft > 0 || b.secondsLeft > 0) {
        const bool step = b.stepsLeft > 0;
        int& left = step ? b.stepsLeft : b.secondsLeft;
        const int points = step ? kStepPoints : kSecondPoints;
        --left;
        b.score += points;
        out.add(BoardEvent::Kind::Convert, -1, left, step ? 1 : 2);
        out.add(BoardEvent::Kind::Score, -1, points);
        // Every fourth step or second lifts a tile, when there were enough of them to begin with.
        if ((step ? stepsAtWin : secondsAtWin) >= 4 && left % 4 == 0) walking(candidates, lifted);
    }
}

void BoardRules::walking(std::vector<int>& candidates, std::vector<int>& lifted) {
    // A lifted tile waits until every other one has had its turn.
    if (candidates.empty()) candidates.swap(lifted);
    if (candidates.empty()) return;
    auto chosen = std::find_if(candidates.begin(), candidates.end(),
                               [this](int cell) { return b.cells[static_cast<size_t>(cell)].tile.buff; });
    if (chosen == candidates.end()) {
        chosen = candidates.begin() + b.random.random(0, static_cast<int>(candidates.size()));
    }
    const int cell = *chosen;
    candidates.erase(chosen);
    lifted.push_back(cell);
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    t.level = std::max(t.level, std::min(t.level + 1, kTopLiftLevel));
    out.add(BoardEvent::Kind::Lift, cell, t.level);
}
