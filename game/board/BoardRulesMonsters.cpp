// Monsters and the boss: the monster turn after a move, hits under and beside merges, the boss's
// countdown, its attacks and its sleep, and deaths with their goals.
#include <algorithm>

#include "game/board/BoardRules.h"

namespace {
using Kind = BoardEvent::Kind;

// The score table's record paid for every monster hit, whatever its kind.
constexpr int kScoreMonsterHit = 3;
// A random attack falls on this many cells (repeats possible).
constexpr int kScatterTargets = 6;
constexpr int kMaxLiveCells = 36;
}  // namespace

// ---- the boss's own rules ----

bool BossState::changeHp(int delta) {
    // The sum is made in 64 bits so that a large delta cannot overflow before hp is floored at 0.
    // The result tells whether less than a quarter is left: with hpMax 100, hp 25 gives false and
    // 24 gives true.
    hp = static_cast<int>(std::max(0LL, static_cast<long long>(hp) + delta));
    return static_cast<long long>(hp) * 4 < hpMax;
}

void BossState::attack(RulesRandom& random) {
    // The odds add up as a running total, and the first total above the draw wins: with odds 30,
    // 50 and 20, a draw of 45 passes 30 and stops at 80, the second attack. When no total exceeds
    // the draw, currentAttack keeps its earlier value.
    const int r = random.random(0, 100);
    long long total = 0;
    for (size_t i = 0; i < attackOdds.size() && i < attackTypes.size(); ++i) {
        total += attackOdds[i];
        if (total > r) {
            currentAttack = attackTypes[i];
            break;
        }
    }
    buffToLay = random.random(0, 100) < buffChance ? buffType : 0;
}

// Gives what bossTurn acts on: 0 to strike, 1 to announce the targets, anything else to wait. A
// turn spent asleep leaves the countdown where it was.
int BossState::stepEnd(RulesRandom& random) {
    if (sleepTurns > 0) {
        --sleepTurns;
        return 2;
    }
    if (attackCounts.empty()) return 2;  // a record without intervals never attacks
    // The old value is tested, then lowered. From 3 the turns leave 2, then 1 with the attack
    // drawn, then 0, so the attack is settled in the turn whose aim needs it.
    if (attackCountdown-- == 2) attack(random);
    if (attackCountdown > 0) return attackCountdown;
    // Rage counts only here, at the reload; a countdown already running is not shortened.
    attackCountdown = enraged && attackCounts.size() > 1 ? attackCounts[1] : attackCounts[0];
    return 0;
}

// ---- monsters ----

void BoardRules::monsterTurn() {
    bool split = false;
    int walkers = 0;
    // Walkers outside the live window count towards the splitters' limit too.
    for (const MonsterState& m : b.monsters) walkers += m.mType == kMonsterWalker ? 1 : 0;
    const int liveFrom = b.index(b.firstRow, 0);
    // A walker born in this turn walks in; it acts from the next move on.
    const int count = static_cast<int>(b.monsters.size());
    for (int k = 0; k < count; ++k) {
        // fission grows the list and may move it in memory, so m must not be read after that call.
        const MonsterState& m = b.monsters[static_cast<size_t>(k)];
        if (!b.isLive(m.row)) continue;
        const int from = b.index(m.row, m.col);
        // Bit 0 stands for the first live cell. The live test has to come before this, or the
        // shift could be negative.
        if (hitCells >> (from - liveFrom) & 1) continue;
        const bool splitter = m.mType == kMonsterSplitter;
        if (m.mType != kMonsterWalker && !splitter) continue;
        // At most one splitter acts in a turn, and only after a move without a merge. With
        // smallCount 2 and two walkers on the board, it waits.
        if (splitter && (mergedThisMove || split || walkers >= m.smallCount)) continue;
        // A monster steps only where nothing blocks it: no void, no boss, no other monster, and
        // no tile that is stuck where it lies.
        int candidates[4];
        int n = 0;
        const Around around = getAroundFloorForRope(b, from);
        for (int i = 0; i < around.count; ++i) {
            const int cell = around.cells[i];
            const CellState& c = b.cells[static_cast<size_t>(cell)];
            if (c.type == kCellVoid || c.blocked || c.monster >= 0) continue;
            if (c.tile.present && !isCanMove(b, cell)) continue;
            candidates[n++] = cell;
        }
        if (n == 0) continue;
        const int to = pickOne(candidates, n);
        if (splitter) {
            fission(k, to);
            split = true;
            ++walkers;
        } else {
            move(k, to);
        }
    }
}

void BoardRules::move(int monster, int cell) {
    MonsterState& m = b.monsters[static_cast<size_t>(monster)];
    const int from = b.index(m.row, m.col);
    // Cell and monster refer to each other, so both sides have to change together.
    b.cells[static_cast<size_t>(from)].monster = -1;
    b.cells[static_cast<size_t>(cell)].monster = monster;
    m.row = b.rowOf(cell);
    m.col = b.colOf(cell);
    out.add(Kind::MonsterWalk, from, monster).other = cell;
}

int BoardRules::fission(int monster, int cell) {
    const MonsterState& splitter = b.monsters[static_cast<size_t>(monster)];
    MonsterState born;
    born.initMonster(splitter.hp >= 2 ? kMonsterArmouredWalker : kMonsterWalker);
    // Taken before push_back, which can leave the splitter reference dangling.
    const int from = b.index(splitter.row, splitter.col);
    const int index = static_cast<int>(b.monsters.size());
    b.monsters.push_back(born);
    appearMove(index, cell);
    out.add(Kind::MonsterSplit, from, monster, index, born.type).other = cell;
    return index;
}

// A newborn stands nowhere yet, so unlike move this releases no old cell and reports nothing.
void BoardRules::appearMove(int monster, int cell) {
    MonsterState& m = b.monsters[static_cast<size_t>(monster)];
    m.row = b.rowOf(cell);
    m.col = b.colOf(cell);
    b.cells[static_cast<size_t>(cell)].monster = monster;
}

bool BoardRules::die(int monster) {
    MonsterState& m = b.monsters[static_cast<size_t>(monster)];
    const int cell = b.index(m.row, m.col);
    if (--m.hp > 0) {
        // The armour is gone: the plain kind on the same cell.
        m.initMonster(m.mType);
        out.add(Kind::MonsterHit, cell, monster, 0, m.type);
        return false;
    }
    // Kept now because m no longer names this monster after the erase.
    const int goal = m.mType;
    out.add(Kind::MonsterHit, cell, monster, 1);
    changeCondition(goal, -1, 0, cell);
    b.cells[static_cast<size_t>(cell)].monster = -1;
    b.monsters.erase(b.monsters.begin() + monster);
    // Cells hold places in the list, and the erase moves the later ones down: when monster 1 dies,
    // the cell that held 3 must hold 2.
    for (CellState& c : b.cells) {
        if (c.monster > monster) --c.monster;
    }
    return true;
}

void BoardRules::hitMonster(int target, int& points) {
    const int monster = b.cells[static_cast<size_t>(target)].monster;
    if (monster < 0) return;
    // The mark goes on the cell, not the monster, because a death shifts places in the list. It
    // makes monsterTurn pass over a monster that only lost its armour.
    hitCells |= uint64_t{1} << (target - b.index(b.firstRow, 0));
    die(monster);
    points += typeScore(kScoreMonsterHit);
}

// ---- the boss ----

void BoardRules::hitBoss(int target) {
    // A merge that made level 5 costs the boss 32 for each of its cells alongside. The clamp keeps
    // the index inside the table.
    const int number = nums[std::clamp(b.cells[static_cast<size_t>(target)].tile.level, 0, 16)];
    const Around around = getAroundFloorForRope(b, target);
    // The kind is tested on each round because bossDie resets the boss, and the remaining sides
    // must not hit it again. A wall on the facing side shields a boss cell.
    for (int k = 0; k < around.count && b.boss.kind != 0; ++k) {
        const int cell = around.cells[k];
        if (!b.cells[static_cast<size_t>(cell)].blocked) continue;
        if (b.boss.changeHp(-number)) b.boss.enraged = true;
        out.add(Kind::BossHit, cell, number, b.boss.hp);
        if (b.boss.hp <= 0) bossDie();
    }
}

void BoardRules::bossDie() {
    // The kind and the cells are used before the reset below, which discards them; cells left
    // blocked would stay closed to tiles.
    const int kind = b.boss.kind;
    const int at = b.boss.cells.empty() ? -1 : b.boss.cells.front();
    for (int cell : b.boss.cells) b.cells[static_cast<size_t>(cell)].blocked = false;
    // Its turns, targets and buffs go with it.
    b.boss = BossState();
    out.add(Kind::BossDeath, at, kind);
    changeCondition(kind, -1, 0, at);
}

void BoardRules::payBossBuff(int cell, int kind) {
    if (kind == 1) out.add(Kind::Gift, cell, 1);
    if (kind == 2) sleepBoss(cell);
}

void BoardRules::sleepBoss(int from) {
    if (b.boss.kind == 0) return;
    b.boss.sleep();
    out.add(Kind::BossSleep, from);
}

void BoardRules::bossTurn() {
    // Noted before stepEnd lowers the count. The waking turn still only waits, so the countdown
    // resumes on the following one.
    const bool asleep = b.boss.sleepTurns > 0;
    const int left = b.boss.stepEnd(b.random);
    if (asleep && b.boss.sleepTurns == 0) out.add(Kind::BossWake);
    if (left == 1) aim();
    if (left == 0) strike();
}

bool BoardRules::attackFits(int cell, int attack) const {
    const CellState& c = b.cells[static_cast<size_t>(cell)];
    if (c.blocked || c.type == kCellVoid) return false;
    if (!c.tile.present) return true;
    // Attack 4 also accepts special tiles that have a level; the other attacks that draw cells
    // need a plain number tile.
    return attack == 4 ? c.tile.level > 0 : c.tile.type == kTileNumber;
}

void BoardRules::aim() {
    BossState& boss = b.boss;
    // Cleared before anything can return, so a strike never reuses the targets of an earlier
    // announcement.
    boss.targets.clear();
    const int attack = boss.currentAttack;
    if (attack == 2 || attack == 5) {
        // A line through one of its cells: the column over every live row, or the whole row.
        if (boss.cells.empty()) return;
        const int through = boss.cells[static_cast<size_t>(b.random.random(0, static_cast<int>(boss.cells.size())))];
        const bool column = b.random.random(0, 2) == 0;
        for (int k = 0; k < (column ? b.rows : b.cols); ++k) {
            const int cell = column ? b.index(k, b.colOf(through)) : b.index(b.rowOf(through), k);
            const CellState& c = b.cells[static_cast<size_t>(cell)];
            if (b.isLive(b.rowOf(cell)) && !c.blocked && c.type != kCellVoid) boss.targets.push_back(cell);
        }
    } else if (attack >= 1 && attack <= 6) {
        // Random cells are drawn among those that fit, so a board with none gets no target.
        int fitting[kMaxLiveCells];
        int n = 0;
        for (int cell = b.index(b.firstRow, 0); cell < b.index(b.endRow, 0) && n < kMaxLiveCells; ++cell) {
            if (attackFits(cell, attack)) fitting[n++] = cell;
        }
        const int picks = attack == 3 || attack == 6 ? kScatterTargets : 1;
        // A picked cell stays in the list, which is how the same cell can be drawn twice.
        for (int k = 0; k < picks && n > 0; ++k) boss.targets.push_back(pickOne(fitting, n));
    }
    for (int cell : boss.targets) out.add(Kind::BossAim, cell, attack);
}

void BoardRules::strike() {
    BossState& boss = b.boss;
    const int attack = boss.currentAttack;
    out.add(Kind::BossStrike, -1, attack);
    for (int cell : boss.targets) {
        CellState& c = b.cells[static_cast<size_t>(cell)];
        // The board may have scrolled since the targets were announced.
        if (!b.isLive(b.rowOf(cell)) || c.blocked || c.type == kCellVoid) continue;
        TileState& t = c.tile;
        if (attack >= 1 && attack <= 3) {
            boxIn(cell);
        } else if (attack >= 4 && attack <= 6 && t.present && t.level > 1) {
            // The level is halved, not the number shown: level 5 (32) becomes 2 (4). A cell
            // targeted twice is halved twice, while a second boxing changes nothing.
            t.level /= 2;
            out.add(Kind::Halved, cell, t.level);
        }
    }
    // Laid after the attack, so a box just made on an empty cell can carry the buff. If the drawn
    // cell has no tile, the buff is not laid.
    if (boss.buffToLay > 0 && !boss.targets.empty()) {
        const int cell = boss.targets[static_cast<size_t>(b.random.random(0, static_cast<int>(boss.targets.size())))];
        TileState& t = b.cells[static_cast<size_t>(cell)].tile;
        if (t.present) {
            t.bossBuff = boss.buffToLay;
            out.add(Kind::BossBuff, cell, t.bossBuff);
        }
    }
}
