// The props on the board: the hammer, the swap, the refresh, the freeze, extra steps and time, the
// start tile, and undo. The prop counts belong to the player's profile; the screen spends them.
#include <algorithm>
#include <array>
#include <string>

#include "engine/base/Log.h"
#include "game/board/BoardRules.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

namespace {
constexpr int kPropExtraSteps = 10;
constexpr int kPropExtraTime = 11;
constexpr int kPropStartSteps = 13;
constexpr int kPropStartTime = 14;
// Weights are kept small enough that their sum stays far from overflowing.
constexpr int kMaxWeight = 1000000;
// The refresh draws among levels 1 to 12; the table's 13th weight only counts toward the share
// that lets a tile go back to its starting number.
constexpr int kRefreshLevels = 12;
constexpr int kRefreshFields = 13;

using Weights = std::array<int, kRefreshFields + 1>;  // entries 1 to 13

struct RefreshTable {
    std::array<Weights, kMaxTileLevel + 1> weights{};
    std::array<bool, kMaxTileLevel + 1> usable{};
};

// A record whose weights reach no level other than its own would redraw for ever: it is refused.
RefreshTable loadRefreshTable() {
    RefreshTable table;
    const char* path = "xml/refresh_num.xml";
    SXml* xml = SXmlManage::getInstance()->createXml(path);
    if (!xml) {
        engine::logOnce("refresh-table", std::string(path) + " cannot be read; the refresh changes no tile");
        return table;
    }
    for (int level = 1; level <= kMaxTileLevel; ++level) {
        if (!xml->dictionaryForKey(level)) continue;
        Weights& w = table.weights[static_cast<size_t>(level)];
        bool other = false;
        for (int k = 1; k <= kRefreshFields; ++k) {
            w[static_cast<size_t>(k)] =
                std::clamp(xml->getIntFoyID(level, "odds_num" + std::to_string(k), 0), 0, kMaxWeight);
            if (k <= kRefreshLevels && k != level && w[static_cast<size_t>(k)] > 0) other = true;
        }
        if (!other) {
            engine::log("%s: record %d gives no level but %d; tiles that start there cannot be refreshed", path, level,
                        level);
            continue;
        }
        table.usable[static_cast<size_t>(level)] = true;
    }
    return table;
}
}  // namespace

const int* BoardRules::refreshWeights(int level) {
    // Read once: the table never changes while the game runs.
    static const RefreshTable table = loadRefreshTable();
    if (level < 1 || level > kMaxTileLevel || !table.usable[static_cast<size_t>(level)]) return nullptr;
    return table.weights[static_cast<size_t>(level)].data();
}

// ---- the hammer ----

void BoardRules::useHammer(int cell) {
    out.clear();
    disappear(cell);
    out.add(BoardEvent::Kind::AfterMove);
    tiledActionEnd();
    payStepGifts(0);
}

// ---- the swap and the refresh ----

void BoardRules::useExchange(int first, int second) {
    out.clear();
    std::swap(b.cells[static_cast<size_t>(first)].tile, b.cells[static_cast<size_t>(second)].tile);
    out.add(BoardEvent::Kind::Swap, first).other = second;
    out.add(BoardEvent::Kind::AfterMove);
    tiledActionEnd();
}

bool BoardRules::useRegresh(int cell, int chosen) {
    out.clear();
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    if (!t.present || t.level <= 0) return false;
    // The level it had before its first refresh since the last move.
    const int origin = t.tempLevel > 0 ? t.tempLevel : t.level;
    const int level = chosen > 0 && chosen != t.level ? std::min(chosen, kMaxTileLevel) : drawRefresh(t, origin);
    if (level <= 0) return false;
    t.tempLevel = origin;
    changeCondition(kGoalOnBoard, -1, nums[t.level]);
    changeCondition(kGoalMade, -1, nums[level]);
    changeCondition(kGoalOnBoard, 1, nums[level]);
    t.level = level;
    out.add(BoardEvent::Kind::Refresh, cell, level);
    if (campaign() && isGameWin(b)) out.add(BoardEvent::Kind::Win);
    return true;
}

int BoardRules::drawRefresh(const TileState& t, int origin) {
    const int* table = refreshWeights(origin);
    if (!table) return 0;
    Weights w;
    std::copy(table, table + w.size(), w.begin());
    if (t.level != origin && w[static_cast<size_t>(origin)] == 0) {
        // A refreshed tile can always go back to its starting number.
        int sum = 0;
        for (int k = 1; k <= kRefreshFields; ++k) sum += w[static_cast<size_t>(k)];
        w[static_cast<size_t>(origin)] = sum / 10;
    }
    // A draw of the tile's own level would be drawn again: it is left out of the draw instead.
    int total = 0;
    for (int k = 1; k <= kRefreshLevels; ++k) {
        if (k != t.level) total += w[static_cast<size_t>(k)];
    }
    if (total <= 0) return 0;
    const int r = b.random.random(0, total);
    for (int k = 1, running = 0; k <= kRefreshLevels; ++k) {
        if (k == t.level) continue;
        running += w[static_cast<size_t>(k)];
        if (running > r) return k;
    }
    return 0;
}

// ---- limits and the freeze ----

void BoardRules::useAddState(int id, int value) {
    out.clear();
    if (id == kPropExtraSteps || id == kPropStartSteps) {
        b.stepsLeft += value;
        out.add(BoardEvent::Kind::Steps, -1, b.stepsLeft);
    } else if (id == kPropExtraTime || id == kPropStartTime) {
        b.secondsLeft += value;
        out.add(BoardEvent::Kind::Seconds, -1, b.secondsLeft);
    }
}

void BoardRules::freeze(bool on) {
    b.frozen = on;
    b.frozenMoves = 0;
}

void BoardRules::useFrozen(int moves) {
    ++b.frozenMoves;
    const bool last = b.frozenMoves >= moves;
    out.add(BoardEvent::Kind::Freeze, -1, b.frozenMoves, last ? 1 : 0);
    if (last) freeze(false);
}

void BoardRules::payStepGifts(size_t from) {
    // A step paid during a move arrives after the move's checks, as its icon lands.
    for (size_t i = from; i < out.events.size(); ++i) {
        const BoardEvent& e = out.events[i];
        if (e.kind == BoardEvent::Kind::Gift && e.a == kPropExtraSteps) ++b.stepsLeft;
    }
}

// ---- undo and the start tile ----

bool BoardRules::rollbackProp(BoardHistory& history) {
    out.clear();
    if (history.empty()) return false;
    const BoardHistory::Snapshot& s = history.last();
    if (s.cells.size() != b.cells.size() || s.goals.size() != b.goals.size()) {
        // Snapshots of another board cannot be put back.
        history.clear();
        return false;
    }
    for (size_t i = 0; i < b.goals.size(); ++i) {
        const Condition& now = b.goals[i];
        const int delta = s.goals[i].count - now.count;
        if (delta != 0) out.add(BoardEvent::Kind::Goal, -1, now.kind, delta, now.number);
    }
    b.cells = s.cells;
    b.monsters = s.monsters;
    b.boss = s.boss;
    b.goals = s.goals;
    b.comboCount = s.comboCount;
    b.deadDirections = s.deadDirections;
    b.ballStep = s.ballStep;
    b.ballsSpawned = s.ballsSpawned;
    b.boardStepLeft = s.boardStepLeft;
    const bool stepsBack = b.stepsLeft != s.stepsLeft;
    b.stepsLeft = s.stepsLeft;
    history.pop();
    out.add(BoardEvent::Kind::Undo);
    if (campaign() && b.limitKind == kLimitSteps && stepsBack) out.add(BoardEvent::Kind::Steps, -1, b.stepsLeft);
    return true;
}

int BoardRules::startTile(int level) {
    out.clear();
    int empty[kMaxArrivals];
    int count = 0;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols && count < kMaxArrivals; ++j) {
            if (isNull(b, b.index(i, j))) empty[count++] = b.index(i, j);
        }
    }
    if (count == 0) return -1;
    const int cell = pickOne(empty, count);
    appear(cell, kTileNumber, level);
    return cell;
}
