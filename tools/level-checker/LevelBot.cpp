// The look-ahead player and the random one.
#include "tools/level-checker/LevelBot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "tools/level-checker/GoalCodes.h"

namespace {

// A goal still to meet outweighs anything else on the board.
constexpr double kGoal = 100;
// Points that count as much as one thing left to do.
constexpr double kPointsPerGoal = 64;
constexpr double kRoom = 2;
constexpr double kPair = 1;
constexpr double kOrder = 0.3;
// Points only break ties between boards that are otherwise as good.
constexpr double kScore = 0.01;
constexpr double kWin = 1e6;
constexpr double kLoss = -1e6;
// A win one move sooner outweighs any points a later one could add: on a timed level the clock
// stands still on the copies, and only this keeps the bot from putting off a sure win.
constexpr double kSooner = 1e4;

}  // namespace

LevelBot::LevelBot(const BoardState& start, Options options, uint64_t seed)
    : options(options), dice(seed), outcomes(static_cast<size_t>(std::max(1, options.depth)) + 1) {
    this->options.depth = std::max(1, options.depth);
    this->options.samples = std::max(1, options.samples);
    firstBossHp = std::max(1, start.boss.hp);
}

double LevelBot::worth(const BoardState& b) const {
    double value = 0;
    for (const Condition& goal : b.goals) {
        if (goal.kind == goals::kScore) {
            value -= kGoal * std::max(0, goal.count - b.score) / kPointsPerGoal;
            continue;
        }
        value -= kGoal * goal.count;
        if (goal.kind == kGoalMade && goal.count > 0) {
            // The two largest tiles below the one to make tell how near the next one is.
            const int target = std::max(1, static_cast<int>(std::lround(std::log2(std::max(2, goal.number)))));
            int first = 0, second = 0;
            for (int cell = b.index(b.firstRow, 0); cell < b.index(b.endRow, 0); ++cell) {
                const TileState& t = b.cells[static_cast<size_t>(cell)].tile;
                if (!t.present || t.type != kTileNumber || t.level >= target) continue;
                if (t.level > first) {
                    second = first;
                    first = t.level;
                } else if (t.level > second) {
                    second = t.level;
                }
            }
            const double near =
                (first > 0 ? std::ldexp(1.0, first - target) : 0) + (second > 0 ? std::ldexp(0.5, second - target) : 0);
            value += kGoal * std::min(0.9, near);
        }
        // A boss to defeat comes nearer with every hit point it loses.
        if ((goal.kind == goals::kBossSplitter || goal.kind == goals::kBossAttacker) && b.boss.kind != 0) {
            value -= kGoal * b.boss.hp / static_cast<double>(firstBossHp);
        }
    }
    // A win also wants the one-star score, with what the steps left will pay.
    const int short1 = b.starScores[1] - b.score - BoardRules::kStepPoints * b.stepsLeft;
    if (short1 > 0) value -= kGoal * short1 / kPointsPerGoal;

    int room = 0, pairs = 0;
    for (int cell = b.index(b.firstRow, 0); cell < b.index(b.endRow, 0); ++cell) {
        if (BoardRules::isNull(b, cell)) {
            ++room;
            continue;
        }
        if (!b.cells[static_cast<size_t>(cell)].tile.present) continue;
        for (int dir : {MOVE_UP, MOVE_RIGHT}) {
            const int next = BoardRules::getNextStation(b, cell, dir);
            if (next >= 0 && BoardRules::isCanCompound(b, cell, next)) ++pairs;
        }
    }
    // Rows and columns that rise one way keep the big tiles together, as players keep them in a corner.
    double order = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int lines = pass == 0 ? b.endRow - b.firstRow : b.cols;
        const int length = pass == 0 ? b.cols : b.endRow - b.firstRow;
        for (int l = 0; l < lines; ++l) {
            double up = 0, down = 0;
            int last = -1;
            for (int k = 0; k < length; ++k) {
                const int cell = pass == 0 ? b.index(b.firstRow + l, k) : b.index(b.firstRow + k, l);
                const TileState& t = b.cells[static_cast<size_t>(cell)].tile;
                if (!t.present || t.level <= 0) continue;
                if (last >= 0) {
                    const double step = t.level * t.level - last * last;
                    if (step > 0)
                        up += step;
                    else
                        down -= step;
                }
                last = t.level;
            }
            order -= std::min(up, down);
        }
    }
    return value + kRoom * room + kPair * pairs + kOrder * order + kScore * b.score;
}

double LevelBot::after(const BoardState& board, const MoveOutcome& out, int depth) {
    if (out.won()) {
        return kWin + kSooner * depth + BoardRules::kStepPoints * board.stepsLeft +
               BoardRules::kSecondPoints * board.secondsLeft + board.score;
    }
    if (out.lostReason() >= 0) return kLoss + worth(board);
    return lookAhead(board, depth);
}

double LevelBot::lookAhead(const BoardState& board, int depth) {
    if (depth <= 0) return worth(board);
    double best = -std::numeric_limits<double>::infinity();
    MoveOutcome& out = outcomes[static_cast<size_t>(depth)];
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        BoardState next = board;
        BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
        ++tried;
        if (!out.moved) continue;
        best = std::max(best, after(next, out, depth - 1));
    }
    return std::isinf(best) ? worth(board) : best;
}

MoveDir LevelBot::unbumped(const BoardState& board) {
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        if (!(board.deadDirections & (1 << dir))) return static_cast<MoveDir>(dir);
    }
    return MOVE_UP;
}

MoveDir LevelBot::choose(const BoardState& board) {
    MoveDir chosen = unbumped(board);
    double best = -std::numeric_limits<double>::infinity();
    MoveOutcome& out = outcomes[0];
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        double total = 0;
        int played = 0;
        for (int s = 0; s < options.samples; ++s) {
            BoardState next = board;
            // The bot cannot know where the next tiles fall: each try draws them anew.
            const uint64_t high = static_cast<uint32_t>(dice.random(0, INT_MAX));
            next.random.setState(high << 31 ^ static_cast<uint32_t>(dice.random(0, INT_MAX)));
            BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
            ++tried;
            // Whether a swipe slides anything does not hang on the dice.
            if (!out.moved) break;
            total += after(next, out, options.depth - 1);
            ++played;
        }
        if (played == 0) continue;
        const double value = total / played;
        if (value > best) {
            best = value;
            chosen = static_cast<MoveDir>(dir);
        }
    }
    return chosen;
}

MoveDir LevelBot::randomMove(const BoardState& board, RulesRandom& dice) {
    int order[4] = {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT};
    for (int k = 3; k > 0; --k) std::swap(order[k], order[dice.random(0, k + 1)]);
    MoveOutcome out;
    for (int dir : order) {
        BoardState next = board;
        BoardRules(next, out).moveAll(static_cast<MoveDir>(dir));
        if (out.moved) return static_cast<MoveDir>(dir);
    }
    return unbumped(board);
}
