// The move: slides, merges and what a merge breaks around it, then the end of the move in its
// fixed order and the checks after it.
#include "game/board/BoardRules.h"

#include <algorithm>
#include <array>

#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

const int BoardRules::nums[17] = {0, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 0};

namespace {
// Keeps the most telling sound of a move: 5 over 2 over 15 over anything else.
int musicRank(int code) {
    switch (code) {
        case 5:
            return 4;
        case 2:
            return 3;
        case 15:
            return 2;
        case 0:
            return 0;
        default:
            return 1;
    }
}

// A tile as `initTiled` leaves it: the type and level, every mark cleared.
TileState freshTile(int type, int level) {
    TileState t;
    t.present = true;
    if (type == kTileDoubleSnow) {
        t.type = kTileSnow;
        t.layersLeft = 2;
    } else {
        t.type = type;
    }
    t.level = std::clamp(level, 0, kMaxTileLevel);
    return t;
}

// The tile's covering is gone: it turns into its add type, which is gone with it.
void takeAddType(TileState& t) {
    t.type = t.addType == kTileDoubleSnow ? kTileSnow : t.addType;
    t.layersLeft = t.addType == kTileDoubleSnow ? 2 : 1;
    t.addType = 0;
}

// What a cloud or box hid when its last layer goes: its add type, else a plain tile, or nothing at
// level 0. A box a trap put over a ball or a lock gives the ball or the lock back.
void uncover(TileState& t) {
    if (t.addType > 0) {
        takeAddType(t);
        return;
    }
    t = t.level > 0 ? freshTile(kTileNumber, t.level) : TileState();
}
}  // namespace

int BoardRules::typeScore(int type) {
    // Read once: a move asks for it several times, and the table never changes while the game runs.
    static const std::array<int, 100> scores = [] {
        std::array<int, 100> table{};
        SXml* xml = SXmlManage::getInstance()->createXml("xml/tiledscore.xml");
        for (int t = 0; t < 100; ++t) table[static_cast<size_t>(t)] = xml ? xml->getIntFoyID(t, "score", 0) : 0;
        return table;
    }();
    return type >= 0 && type < 100 ? scores[static_cast<size_t>(type)] : 0;
}

// ---- lookups ----

bool BoardRules::isCanCompound(const BoardState& b, int cell, int target) {
    const TileState& m = b.cells[static_cast<size_t>(cell)].tile;
    const TileState& t = b.cells[static_cast<size_t>(target)].tile;
    if (!t.present) return false;
    if (m.level == kMaxTileLevel || t.level == kMaxTileLevel) return false;
    if (m.type == kTileBall || t.type == kTileBall) return false;
    if (isCompoundResolve(m) || isCompoundResolve(t)) return false;
    if (m.merged || t.merged) return false;
    if (m.type == kTileTwin || t.type == kTileTwin) return m.type == kTileTwin && t.type == kTileTwin;
    if (isNullTile(t) && (m.type == kTileNumber || m.type == kTileIce)) return true;
    if (isCanMove(b, cell) || isCanMove(b, target)) return m.level == t.level;
    return false;
}

BoardRules::Around BoardRules::getAroundFloor(const BoardState& b, int cell) {
    Around around;
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        const int next = neighbour(b, cell, dir);
        if (next >= 0) around.cells[around.count++] = next;
    }
    return around;
}

BoardRules::Around BoardRules::getAroundFloorForRope(const BoardState& b, int cell) {
    Around around;
    for (int dir = MOVE_UP; dir <= MOVE_RIGHT; ++dir) {
        const int next = neighbour(b, cell, dir);
        if (next < 0 || !b.isLiveCell(next)) continue;
        if (facingSideOpen(b.cells[static_cast<size_t>(next)], dir)) around.cells[around.count++] = next;
    }
    return around;
}

const Condition* BoardRules::getConditionForID(int kind, int number) const {
    for (const Condition& goal : b.goals) {
        if (goal.kind == kind && goal.number == number) return &goal;
    }
    return nullptr;
}

void BoardRules::changeCondition(int kind, int delta, int number, int cell) {
    for (Condition& goal : b.goals) {
        if (goal.kind != kind || goal.number != number) continue;
        goal.count = std::max(0, goal.count + delta);
        out.add(BoardEvent::Kind::Goal, cell, kind, delta, number);
        return;
    }
}

void BoardRules::recordMusic(int code) {
    if (musicRank(code) > musicRank(music % 100)) music = code;
}

void BoardRules::playMusic() {
    const int sound = music % 100;
    if (sound == 5 || sound == 15 || sound == 2) out.add(BoardEvent::Kind::Sound, -1, sound);
    music = 0;
}

// ---- the move ----

void BoardRules::moveAll(MoveDir dir) {
    out.clear();
    mergedThisMove = false;
    scrollPending = false;
    music = 0;
    arrivalCount = 0;
    hitCells = 0;
    buffCount = 0;
    // Cells nearest the destination edge go first; the edge row or column itself cannot move. Most
    // cells of a board are empty: they are passed over here rather than in a call each.
    const auto slide = [this, dir](int cell) {
        if (b.cells[static_cast<size_t>(cell)].tile.present) moveOne(cell, dir);
    };
    switch (dir) {
        case MOVE_UP:
            for (int i = b.endRow - 2; i >= b.firstRow; --i)
                for (int j = 0; j < b.cols; ++j) slide(b.index(i, j));
            break;
        case MOVE_DOWN:
            for (int i = b.firstRow + 1; i <= b.endRow - 1; ++i)
                for (int j = 0; j < b.cols; ++j) slide(b.index(i, j));
            break;
        case MOVE_LEFT:
            for (int j = 1; j < b.cols; ++j)
                for (int i = b.firstRow; i < b.endRow; ++i) slide(b.index(i, j));
            break;
        case MOVE_RIGHT:
            for (int j = b.cols - 2; j >= 0; --j)
                for (int i = b.firstRow; i < b.endRow; ++i) slide(b.index(i, j));
            break;
    }
    if (arrivalCount == 0) {
        out.add(BoardEvent::Kind::Bump, -1, dir);
        b.deadDirections |= 1 << dir;
        // Every direction tried and nothing slides: the player still gets a new tile.
        if (b.deadDirections == 0xF) {
            b.deadDirections = 0;
            addTiled();
            out.add(BoardEvent::Kind::AfterMove);
            tiledActionEnd();
        }
        return;
    }
    out.moved = true;
    b.deadDirections = 0;
    out.add(BoardEvent::Kind::SlidesDone);
    // The tiles arrive in the order they left.
    for (int k = 0; k < arrivalCount; ++k) {
        const Arrival& a = arrivals[k];
        if (!a.merge) continue;
        mergedThisMove = true;
        combineWithNext(a.tile, a.to);
    }
    if (campaign()) {
        levelMoveEnd();
    } else {
        normalMoveEnd();
    }
    playMusic();
    playCombo();
    resetCombined();
    out.add(BoardEvent::Kind::AfterMove);
    tiledActionEnd();
    payStepGifts(0);
}

void BoardRules::moveOne(int cell, MoveDir dir) {
    if (!isCanMove(b, cell)) return;
    int next = getNextStation(b, cell, dir);
    int occupant = next >= 0 && b.cells[static_cast<size_t>(next)].tile.present ? next : -1;
    int free = next;
    while (next >= 0 && b.cells[static_cast<size_t>(next)].type != kCellVoid && occupant < 0) {
        const int next2 = getNextStation(b, next, dir);
        if (next2 >= 0 && b.cells[static_cast<size_t>(next2)].tile.present) occupant = next2;
        free = next;
        next = next2;
    }
    int to = -1;
    bool merge = false;
    if (occupant >= 0 && isCanCompound(b, cell, occupant)) {
        to = occupant;
        merge = true;
    } else if (free >= 0 && isNull(b, free)) {
        to = free;
    }
    if (to < 0 || arrivalCount >= kMaxArrivals) return;
    TileState& mover = b.cells[static_cast<size_t>(cell)].tile;
    Arrival& a = arrivals[arrivalCount++];
    a.from = cell;
    a.to = to;
    a.merge = merge;
    out.add(BoardEvent::Kind::Slide, cell, merge ? 1 : 0).other = to;
    if (merge) {
        // The target waits for the mover with its mark set, so nothing else merges into it.
        b.cells[static_cast<size_t>(to)].tile.merged = true;
        a.tile = mover;
    } else {
        b.cells[static_cast<size_t>(to)].tile = mover;
    }
    mover = TileState();
}

void BoardRules::combineWithNext(const TileState& mover, int target) {
    TileState& t = b.cells[static_cast<size_t>(target)].tile;
    // A number moving into an empty slot (an empty ice block, a placeholder) only fills it.
    const bool scoring = !isNullTile(t);
    int points = 0;
    if (scoring) {
        if (mover.type != t.type) points += typeScore(mover.type);
        points += typeScore(t.type);
        if ((mover.buff || t.buff) && buffCount < kMaxArrivals) buffTiles[buffCount++] = target;
        if (mover.compoundBuff > 0 || t.compoundBuff > 0) {
            out.add(BoardEvent::Kind::Gift, target, mover.compoundBuff > 0 ? mover.compoundBuff : t.compoundBuff);
            t.compoundBuff = 0;
        }
    }
    compound(target, mover);
    if (scoring) compoundEnd(target, points);
    points += nums[std::clamp(t.level, 0, 16)];
    if (points >= 1) {
        out.add(BoardEvent::Kind::Score, target, points);
        b.score += points;
    }
}

void BoardRules::compound(int target, const TileState& mover) {
    TileState& t = b.cells[static_cast<size_t>(target)].tile;
    t.merged = true;
    t.compoundType = t.type;
    const bool fills = t.level == 0;
    int next = fills ? mover.level : t.level + 1;
    bool levelChanging = true;
    if (t.type == kTileLocked) {
        // An equal number opens the lock: the tile keeps its number and is a plain tile again.
        next = t.level;
        t.layersLeft = 1;
        recordMusic(kTileLocked);
        changeCondition(kGoalLock, -1, 0, target);
    } else if (t.type == kTileTwin) {
        next = t.level;
        levelChanging = false;
        recordMusic(kTileTwin);
    } else if (t.type == kTileIce || mover.type == kTileIce) {
        const bool bothIce = t.type == kTileIce && mover.type == kTileIce;
        t.compoundType = kTileIce;
        recordMusic(kTileIce);
        if (fills && !bothIce) {
            // The ice captures the number, or an ice block fills a slot: an ice block holding it.
            t.type = kTileIce;
            t.layersLeft = 2;
        } else {
            if (bothIce && fills) {
                t.type = kTileSnow;
                changeCondition(kGoalSnow, 1, 0, target);
            }
            // Two blocks keep their ice; a number melts it.
            t.layersLeft = bothIce ? 2 : 1;
            changeCondition(kGoalIce, -1, 0, target);
        }
    } else if (t.type == kTileCovered || mover.type == kTileCovered) {
        // The kind survives the merge; a covered tile moving in brings its cycle along.
        if (mover.type == kTileCovered) {
            t.type = kTileCovered;
            t.turnCount = mover.turnCount;
            t.turnsLeft = mover.turnsLeft;
            t.covered = mover.covered;
        }
        t.layersLeft = 2;
    }
    if (campaign()) {
        if (t.buff || mover.buff) {
            t.buff = false;
            t.compoundNum = 0;
        } else {
            t.compoundNum = std::max(t.compoundNum, mover.compoundNum) + 1;
        }
    }
    change(target, next, levelChanging, !fills);
    actionEnd(t, levelChanging);
    // Four merging moves in a row earn a buff; it is the tile's from this merge on.
    if (campaign() && t.compoundNum >= 4) {
        t.buff = true;
        t.compoundNum = 0;
    }
    out.add(BoardEvent::Kind::Merge, target, t.level, t.buff ? 1 : 0, t.type, t.addType).e = t.layersLeft;
}

void BoardRules::change(int cell, int newLevel, bool levelChanging, bool report) {
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    newLevel = std::clamp(newLevel, 0, kMaxTileLevel);
    if (!report) {
        // A number that fills a slot was counted where it came from.
    } else if (newLevel > 0 && newLevel == t.level) {
        if (levelChanging && t.level > 1) changeCondition(kGoalOnBoard, -1, nums[t.level], cell);
    } else if (newLevel > 0) {
        if (t.level > 1) changeCondition(kGoalOnBoard, -2, nums[t.level], cell);
        changeCondition(kGoalMade, -1, nums[newLevel], cell);
        changeCondition(kGoalOnBoard, 1, nums[newLevel], cell);
    }
    t.level = newLevel;
}

void BoardRules::actionEnd(TileState& t, bool levelChanging) {
    if (!levelChanging || t.layersLeft <= 0) return;
    if (t.layersLeft-- == 1) {
        if (t.addType > 0) {
            takeAddType(t);
        } else {
            t.type = kTileNumber;
        }
    }
}

void BoardRules::compoundEnd(int target, int& points) {
    const Around around = getAroundFloorForRope(b, target);
    for (int k = 0; k < around.count; ++k) {
        const int cell = around.cells[k];
        TileState& obstacle = b.cells[static_cast<size_t>(cell)].tile;
        if (!isCompoundResolve(obstacle)) continue;
        if (obstacle.compoundBuff > 0) out.add(BoardEvent::Kind::Gift, cell, obstacle.compoundBuff);
        if (obstacle.bossBuff > 0) payBossBuff(cell, obstacle.bossBuff);
        obstacle.compoundBuff = 0;
        obstacle.bossBuff = 0;
        resolve(cell);
        const TileState& after = b.cells[static_cast<size_t>(cell)].tile;
        points += typeScore(after.present ? after.type : kTileNumber);
    }
    hitBoss(target);
    hitMonster(target, points);
}

void BoardRules::resolve(int cell) {
    TileState& t = b.cells[static_cast<size_t>(cell)].tile;
    const int typeBefore = t.type;
    const int layersBefore = t.layersLeft;
    switch (t.type) {
        case kTileSnow:
            recordMusic(2);
            if (--t.layersLeft <= 0) {
                t.type = kTileIce;
                t.layersLeft = 1;
                changeCondition(kGoalSnow, -1, 0, cell);
            }
            break;
        case kTileDoubleCloud:
            recordMusic(28);
            t.type = kTileCloud;
            break;
        case kTileCloud:
            recordMusic(28);
            if (t.holdsGem) changeCondition(kGoalGem, -1, 0, cell);
            t.holdsGem = false;
            uncover(t);
            break;
        case kTileDoubleBox:
        case kTileTripleBox:
            t.type -= 1;
            break;
        case kTileBox:
            uncover(t);
            break;
        default:
            return;
    }
    out.add(BoardEvent::Kind::Break, cell, typeBefore, layersBefore, t.present ? t.type : -1, t.level);
}

// ---- the end of the move ----

void BoardRules::levelMoveEnd() {
    elementLogic();
    if (!scrollPending && !b.spawn.timed && !isGameWin(b)) addTiled();
    if (b.limitKind == kLimitSteps && !b.frozen) {
        if (b.stepsLeft > 0) --b.stepsLeft;
        out.add(BoardEvent::Kind::Steps, -1, b.stepsLeft);
    }
    if (b.frozen) useFrozen(5);
    for (int k = 0; k < buffCount; ++k) compositionEffect(buffTiles[k]);
}

void BoardRules::normalMoveEnd() { addTiled(); }

void BoardRules::elementLogic() {
    int gems = 0;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const int cell = b.index(i, j);
            const CellState& c = b.cells[static_cast<size_t>(cell)];
            // Most cells are plain and hold plain tiles: they are passed over without a call.
            if (c.type == kCellTrap) floorMoveChange(cell);
            if (c.type == kCellSuctionHole && suctionHole(cell)) {
                --b.ballsSpawned;
                const int points = typeScore(kTileBall);
                if (points > 0) {
                    out.add(BoardEvent::Kind::Score, -1, points);
                    b.score += points;
                }
            }
            if (c.tile.type == kTileChanging || c.tile.type == kTileCovered) moveChange(cell);
            if (c.tile.present && c.tile.holdsGem) ++gems;
        }
    }
    const bool canScroll = (b.scrollMode == 1 && b.endRow < b.rows) || (b.scrollMode == 2 && b.endRow > 6);
    // No gem is left in sight: the board moves on once the move is over, and the monsters and the
    // boss wait for the next move.
    if (gems == 0 && canScroll) scrollPending = true;
    if (scrollPending || b.frozen) return;
    monsterTurn();
    if (b.boss.kind == kBossAttacker) bossTurn();
}

void BoardRules::playCombo() {
    if (!mergedThisMove) {
        b.comboCount = 0;
        return;
    }
    b.comboCount = b.comboCount > 11 ? 8 : b.comboCount + 1;
    out.add(BoardEvent::Kind::Combo, -1, b.comboCount);
}

void BoardRules::resetCombined() {
    // Only live tiles merge. Written without branches: this runs after every move.
    const size_t to = static_cast<size_t>(b.index(b.endRow, 0));
    for (size_t i = static_cast<size_t>(b.index(b.firstRow, 0)); i < to; ++i) {
        TileState& t = b.cells[i].tile;
        t.compoundNum &= -static_cast<int>(t.merged);
        t.merged = false;
        t.tempLevel = 0;
    }
}

void BoardRules::tiledActionEnd() {
    if (campaign()) teleport();
    if (campaign() && isGameWin(b)) {
        out.add(BoardEvent::Kind::Win);
    } else if (campaign() && b.limitKind == kLimitSteps && b.stepsLeft <= 0) {
        out.add(BoardEvent::Kind::GameOver, -1, 1);
    } else if (!(campaign() && b.spawn.timed) && isOver(b)) {
        out.add(BoardEvent::Kind::GameOver, -1, 0);
    } else if (scrollPending) {
        moveAllFloor();
        scrollPending = false;
    }
}

void BoardRules::moveAllFloor() {
    int k = 0;
    if (b.scrollMode == 1 && b.endRow < b.rows) {
        k = std::min(b.rows - b.endRow, 2);
    } else if (b.scrollMode == 2 && b.endRow > 6) {
        k = b.endRow == 7 ? -1 : -2;
    }
    if (k == 0) return;
    b.firstRow += k;
    b.endRow += k;
    out.add(BoardEvent::Kind::Scroll, -1, k);
}

// ---- the revive ----

void BoardRules::clearScreen() {
    out.clear();
    if (!b.spawn.enabled) return;
    const int low = b.spawn.levels.empty() ? -1 : b.spawn.levels[0];
    const int second = b.spawn.levels.size() > 1 ? b.spawn.levels[1] : low;
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            TileState& t = b.tile(i, j);
            if (!t.present) continue;
            if ((t.type == kTileNumber && (t.level == low || t.level == second)) || t.type == kTileTwin) {
                out.add(BoardEvent::Kind::Break, b.index(i, j), t.type, t.layersLeft, -1, 0);
                t = TileState();
            }
        }
    }
}
