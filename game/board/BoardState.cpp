// The board's state: comparison, and its text form for tests, tools and replays.
#include "game/board/BoardState.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

// A board is at most this big: six columns, a map of 64 rows.
constexpr int kMaxRows = 64;
constexpr int kMaxCols = 6;
// The longest list, and the largest number of goals, that the reader accepts.
constexpr size_t kMaxList = 64;

// The order counts: the same goals listed differently are not equal.
bool sameGoals(const std::vector<Condition>& a, const std::vector<Condition>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].number != b[i].number || a[i].count != b[i].count) return false;
    }
    return true;
}

// Each value brings its own leading space, so the keyword can be written straight before it. An
// empty list leaves the bare keyword, which reads back as an empty list.
std::string joined(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += " " + std::to_string(v);
    return text;
}

// Keeps the picture one character wide per cell: level 9 gives '9', level 10 gives 'a' and level
// 12 gives 'c'.
char levelMark(int level) { return static_cast<char>(level < 10 ? '0' + level : 'a' + level - 10); }

}  // namespace

// A new field has to be added here, in toText and in readTile, or a round trip loses it unnoticed.
// merged is compared although the text form does not carry it, so a tile read back has that
// field's starting value.
bool TileState::operator==(const TileState& o) const {
    return present == o.present && level == o.level && type == o.type && addType == o.addType &&
           layersLeft == o.layersLeft && compoundNum == o.compoundNum && compoundType == o.compoundType &&
           compoundBuff == o.compoundBuff && bossBuff == o.bossBuff && turnCount == o.turnCount &&
           turnsLeft == o.turnsLeft && covered == o.covered && tempLevel == o.tempLevel && holdsGem == o.holdsGem &&
           buff == o.buff && merged == o.merged;
}

// monster is an index into the board's list, so two boards with the same monsters in another order
// differ here too.
bool CellState::operator==(const CellState& o) const {
    return type == o.type && pair == o.pair && holeSide == o.holeSide && topOpen == o.topOpen &&
           bottomOpen == o.bottomOpen && leftOpen == o.leftOpen && rightOpen == o.rightOpen && blocked == o.blocked &&
           framed == o.framed && trapArmed == o.trapArmed && trapMode == o.trapMode && trapPeriod == o.trapPeriod &&
           trapCount == o.trapCount && monster == o.monster && tile == o.tile;
}

namespace {
struct MonsterKind {
    int type;
    // An armoured kind carries its plain kind here; a plain kind repeats its type.
    int mType;
    int hp;
    int smallCount;
};
// The first entry is also what initMonster falls back on, so the walker has to stay in front.
const MonsterKind kMonsterKinds[] = {{kMonsterWalker, kMonsterWalker, 1, 0},
                                     {kMonsterArmouredWalker, kMonsterWalker, 2, 0},
                                     {kMonsterSplitter, kMonsterSplitter, 1, 8},
                                     {kMonsterArmouredSplitter, kMonsterSplitter, 2, 5}};
}  // namespace

bool MonsterState::isMonsterType(int t) {
    for (const MonsterKind& k : kMonsterKinds) {
        if (k.type == t) return true;
    }
    return false;
}

// An unknown type becomes a walker, and type is overwritten to match; ask isMonsterType first
// where that matters. The position is left for the caller to set.
void MonsterState::initMonster(int t) {
    const MonsterKind* kind = &kMonsterKinds[0];
    for (const MonsterKind& k : kMonsterKinds) {
        if (k.type == t) kind = &k;
    }
    type = kind->type;
    mType = kind->mType;
    hp = kind->hp;
    smallCount = kind->smallCount;
}

bool MonsterState::operator==(const MonsterState& o) const {
    return type == o.type && mType == o.mType && hp == o.hp && smallCount == o.smallCount && row == o.row &&
           col == o.col;
}

bool BossState::operator==(const BossState& o) const {
    return kind == o.kind && id == o.id && hp == o.hp && hpMax == o.hpMax && buffType == o.buffType &&
           cells == o.cells && attackTypes == o.attackTypes && attackOdds == o.attackOdds &&
           attackCounts == o.attackCounts && buffChance == o.buffChance && currentAttack == o.currentAttack &&
           buffToLay == o.buffToLay && attackCountdown == o.attackCountdown && sleepTurns == o.sleepTurns &&
           enraged == o.enraged && targets == o.targets;
}

bool WallSegment::operator==(const WallSegment& o) const {
    return row == o.row && col == o.col && vertical == o.vertical && length == o.length;
}

bool SpawnRules::operator==(const SpawnRules& o) const {
    return enabled == o.enabled && odds == o.odds && levels == o.levels && buffs == o.buffs &&
           startTiles == o.startTiles && timed == o.timed && balls == o.balls && ballInterval == o.ballInterval &&
           twins == o.twins && twinLow == o.twinLow && twinHigh == o.twinHigh;
}

// The generator takes part, so two boards that look alike but would draw different tiles are not
// equal. Walls are compared as segments besides the open sides of the cells: one wall of length 2
// and two of length 1 close the same sides but compare as different.
bool BoardState::operator==(const BoardState& o) const {
    return mode == o.mode && level == o.level && plays == o.plays && rows == o.rows && cols == o.cols &&
           firstRow == o.firstRow && endRow == o.endRow && scrollMode == o.scrollMode && cells == o.cells &&
           monsters == o.monsters && boss == o.boss && walls == o.walls && score == o.score &&
           comboCount == o.comboCount && deadDirections == o.deadDirections && spawn == o.spawn &&
           ballStep == o.ballStep && ballsSpawned == o.ballsSpawned && boardStepLeft == o.boardStepLeft &&
           limitKind == o.limitKind && stepsLeft == o.stepsLeft && secondsLeft == o.secondsLeft && frozen == o.frozen &&
           frozenMoves == o.frozenMoves && std::equal(starScores, starScores + 4, o.starScores) &&
           sameGoals(goals, o.goals) && random == o.random;
}

// Replaces every cell and makes all rows live; a board of more than six rows needs a narrower
// window afterwards. Monsters, boss, goals and walls are not cleared, so on a board already in use
// they would still refer to the old cells.
void BoardState::resize(int newRows, int newCols) {
    rows = newRows;
    cols = newCols;
    firstRow = 0;
    endRow = newRows;
    scrollMode = 0;
    cells.assign(static_cast<size_t>(newRows * newCols), CellState());
}

// ---- writing ----

std::string BoardState::toText() const {
    // The order of the lines matters to fromText: the size comes first because later lines are
    // checked against it, walls come before the cells that correct them, and the boss comes before
    // its detail lines.
    std::ostringstream out;
    out << "board " << rows << " " << cols << "\n";
    out << "mode " << (mode == kModeCampaign ? "campaign" : "endless") << " level " << level << " plays " << plays
        << "\n";
    out << "window " << firstRow << " " << endRow << " scroll " << scrollMode << "\n";
    out << "score " << score << " combo " << comboCount << " dead " << deadDirections << "\n";
    out << "limit " << (limitKind == kLimitTime ? "time" : "steps") << " steps " << stepsLeft << " seconds "
        << secondsLeft << " frozen " << (frozen ? 1 : 0) << "\n";
    if (frozenMoves != 0) out << "freeze " << frozenMoves << "\n";
    // Entry 0 is compared by the equality test but has no place in the text.
    out << "stars " << starScores[1] << " " << starScores[2] << " " << starScores[3] << "\n";
    out << "spawn " << (spawn.enabled ? "on" : "off") << " start " << (spawn.startTiles ? 1 : 0) << " timed "
        << (spawn.timed ? 1 : 0) << "\n";
    out << "odds" << joined(spawn.odds) << "\n";
    out << "levels" << joined(spawn.levels) << "\n";
    out << "buffs" << joined(spawn.buffs) << "\n";
    out << "balls " << (spawn.balls ? 1 : 0) << " " << spawn.ballInterval << " step " << ballStep << " spawned "
        << ballsSpawned << "\n";
    out << "twins " << (spawn.twins ? 1 : 0) << " " << spawn.twinLow << " " << spawn.twinHigh << " left "
        << boardStepLeft << "\n";
    // With the state restored, the board read back makes the same draws as this one.
    out << "random " << random.getState() << "\n";
    for (const Condition& goal : goals) out << "goal " << goal.kind << " " << goal.number << " " << goal.count << "\n";
    for (const WallSegment& wall : walls) {
        out << "wall " << wall.row << " " << wall.col << " " << (wall.vertical ? "v" : "h") << " " << wall.length
            << "\n";
    }
    // Walls are written as segments; a cell line only says what the segments do not.
    BoardState walled;
    // A blank board of the same size gets the walls just as the reader will apply them. What still
    // differs from it is written on the cell's own line, which the reader meets after the walls.
    walled.resize(rows, cols);
    for (const WallSegment& wall : walls) {
        for (int k = 0; k < wall.length; ++k) {
            if (wall.vertical) {
                // A vertical wall stands to the right of its column and closes both cells it
                // parts. At row 0, column 1 it shuts the right side of 0, 1 and the left side of
                // 0, 2; at the board's edge just one of the two exists.
                if (walled.inBoard(wall.row + k, wall.col)) walled.cell(wall.row + k, wall.col).rightOpen = false;
                if (walled.inBoard(wall.row + k, wall.col + 1))
                    walled.cell(wall.row + k, wall.col + 1).leftOpen = false;
            } else {
                // Rows count upwards, so the top of one row meets the bottom of the row with the
                // next higher number.
                if (walled.inBoard(wall.row, wall.col + k)) walled.cell(wall.row, wall.col + k).topOpen = false;
                if (walled.inBoard(wall.row + 1, wall.col + k))
                    walled.cell(wall.row + 1, wall.col + k).bottomOpen = false;
            }
        }
    }
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const CellState& c = cell(i, j);
            const CellState& w = walled.cell(i, j);
            std::ostringstream line;
            // A value left out here has to be the one a fresh CellState holds, since the reader
            // leaves unmentioned fields as resize made them. Change a starting value and these
            // tests must change with it.
            if (c.type != kCellPlain) line << " type " << c.type;
            if (c.pair != 0) line << " pair " << c.pair;
            if (c.holeSide != 2) line << " hole " << c.holeSide;
            if (c.topOpen != w.topOpen) line << " top " << (c.topOpen ? 1 : 0);
            if (c.bottomOpen != w.bottomOpen) line << " bottom " << (c.bottomOpen ? 1 : 0);
            if (c.leftOpen != w.leftOpen) line << " left " << (c.leftOpen ? 1 : 0);
            if (c.rightOpen != w.rightOpen) line << " right " << (c.rightOpen ? 1 : 0);
            if (c.blocked) line << " blocked";
            if (c.framed) line << " framed";
            if (c.trapArmed) line << " trap " << c.trapMode << " " << c.trapPeriod << " " << c.trapCount;
            if (!line.str().empty()) out << "cell " << i << " " << j << line.str() << "\n";
        }
    }
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const TileState& t = tile(i, j);
            if (!t.present) continue;
            out << "tile " << i << " " << j << " level " << t.level;
            // The same rule as for cells: what is left out must equal the starting value of a
            // TileState, such as 1 for the layers.
            if (t.type != kTileNumber) out << " type " << t.type;
            if (t.addType != 0) out << " add " << t.addType;
            if (t.layersLeft != 1) out << " layers " << t.layersLeft;
            if (t.compoundNum != 0) out << " streak " << t.compoundNum;
            if (t.compoundType != kTileNumber) out << " was " << t.compoundType;
            if (t.compoundBuff != 0) out << " gift " << t.compoundBuff;
            if (t.bossBuff != 0) out << " boss " << t.bossBuff;
            // Both counts are written even when one is zero, because the reader takes them as a
            // pair.
            if (t.turnCount != 0 || t.turnsLeft != 0) out << " turns " << t.turnCount << " " << t.turnsLeft;
            if (t.covered) out << " cover";
            if (t.tempLevel != 0) out << " origin " << t.tempLevel;
            if (t.holdsGem) out << " gem";
            if (t.buff) out << " buff";
            out << "\n";
        }
    }
    // The index a cell keeps for its monster is not written. The reader numbers monsters in the
    // order of these lines, so writing them in list order restores the same indexes.
    for (const MonsterState& m : monsters) {
        out << "monster " << m.row << " " << m.col << " type " << m.type << " kind " << m.mType << " hp " << m.hp
            << " split " << m.smallCount << "\n";
    }
    // Kind 0 stands for no boss, and the reader refuses the detail lines without one.
    if (boss.kind != 0) {
        // The cells come last because a list takes everything up to the end of its line.
        out << "boss " << boss.kind << " id " << boss.id << " hp " << boss.hp << " max " << boss.hpMax << " buff "
            << boss.buffType << " cells" << joined(boss.cells) << "\n";
        out << "boss-attacks" << joined(boss.attackTypes) << "\n";
        out << "boss-odds" << joined(boss.attackOdds) << "\n";
        out << "boss-counts" << joined(boss.attackCounts) << "\n";
        out << "boss-turn attack " << boss.currentAttack << " lay " << boss.buffToLay << " countdown "
            << boss.attackCountdown << " sleep " << boss.sleepTurns << " chance " << boss.buffChance << " enraged "
            << (boss.enraged ? 1 : 0) << "\n";
        out << "boss-targets" << joined(boss.targets) << "\n";
    }
    // The levels as a picture, top row first: '#' a void cell, '.' no tile, a digit or letter the level.
    for (int i = rows - 1; i >= 0; --i) {
        // The leading '#' makes the reader drop the whole row, so the picture is for people alone
        // and editing it changes nothing.
        out << "#";
        for (int j = 0; j < cols; ++j) {
            const CellState& c = cell(i, j);
            out << ' ' << (c.type == kCellVoid ? '#' : c.tile.present ? levelMark(c.tile.level) : '.');
        }
        out << (isLive(i) ? "" : "   (waiting)") << "\n";
    }
    return out.str();
}

// ---- reading ----

namespace {

// Hands out the words of one line in order. Every method returns false once something is wrong, so
// calls can be chained with && and the chain stops at the first bad word, whose message stays in
// error.
class LineReader {
public:
    LineReader(const std::string& line, int number) : words(split(line)), lineNumber(number) {}

    bool blank() const { return words.empty(); }
    bool done() const { return at >= words.size(); }
    // Ask blank() first: an empty line has no first word to return.
    const std::string& keyword() const { return words.front(); }
    bool word(std::string& out) {
        if (done()) return fail("a value is missing");
        out = words[at++];
        return true;
    }
    // out is written only on success. The bounds are inclusive and must lie within an int, or the
    // cast at the end would change the value.
    bool integer(int& out, long low, long high) {
        std::string text;
        if (!word(text)) return false;
        // strtoll sets errno on overflow but never clears it, so an old error would otherwise be
        // taken for one of this number.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // The number must use up the whole word: "12x" stops at the x and is refused.
        if (end == text.c_str() || *end != '\0' || errno == ERANGE) return fail("\"" + text + "\" is not a number");
        if (value < low || value > high) {
            return fail(text + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
        }
        out = static_cast<int>(value);
        return true;
    }
    bool flag(bool& out) {
        int v = 0;
        if (!integer(v, 0, 1)) return false;
        out = v != 0;
        return true;
    }
    // Takes a fixed label between values, which catches a missing or extra number at the spot
    // where it happens.
    bool expect(const char* name) {
        std::string text;
        if (!word(text)) return false;
        if (text != name) return fail("\"" + std::string(name) + "\" expected, \"" + text + "\" found");
        return true;
    }
    // Takes the rest of the line, so nothing can follow a list. 64 values pass; a 65th fails.
    bool integers(std::vector<int>& out, long low, long high) {
        out.clear();
        while (!done()) {
            if (out.size() >= kMaxList) return fail("the list is too long");
            int v = 0;
            if (!integer(v, low, high)) return false;
            out.push_back(v);
        }
        return true;
    }
    // Returns false so that a caller can report and leave in one statement. The first message is
    // kept, as it is the closest to the cause.
    bool fail(const std::string& what) {
        if (error.empty()) error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    std::string error;

private:
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        std::string w;
        while (in >> w) out.push_back(w);
        return out;
    }

    std::vector<std::string> words;
    // Word 0 is the keyword, so the values start at 1.
    size_t at = 1;
    int lineNumber;
};

// Bounds values that the rules count with. Two of them add up to 2000000000, still below the
// 2147483647 an int can hold.
constexpr long kBig = 1000000000;
// A value a map may give a cell, tile or boss as it stands (a pair, a trap's count, hit points): any
// integer.
constexpr long kLeast = INT_MIN;
constexpr long kMost = INT_MAX;

// The words after the position may come in any order, and fields not named keep their value,
// including sides already closed by a wall. "blocked", "framed" and "trap" can be switched on here
// but not off.
bool readCell(LineReader& in, BoardState& b) {
    int i = 0, j = 0;
    if (!in.integer(i, 0, b.rows - 1) || !in.integer(j, 0, b.cols - 1)) return false;
    CellState& c = b.cell(i, j);
    while (!in.done()) {
        std::string key;
        // Cannot fail: the loop has just checked that a word is left.
        in.word(key);
        bool ok = true;
        if (key == "type") {
            ok = in.integer(c.type, 0, 99);
        } else if (key == "pair") {
            ok = in.integer(c.pair, kLeast, kMost);
        } else if (key == "hole") {
            ok = in.integer(c.holeSide, kLeast, kMost);
        } else if (key == "top") {
            ok = in.flag(c.topOpen);
        } else if (key == "bottom") {
            ok = in.flag(c.bottomOpen);
        } else if (key == "left") {
            ok = in.flag(c.leftOpen);
        } else if (key == "right") {
            ok = in.flag(c.rightOpen);
        } else if (key == "blocked") {
            c.blocked = true;
        } else if (key == "framed") {
            c.framed = true;
        } else if (key == "trap") {
            c.trapArmed = true;
            // Mode, period and count must all follow, in the order toText writes them.
            ok = in.integer(c.trapMode, kLeast, kMost) && in.integer(c.trapPeriod, kLeast, kMost) &&
                 in.integer(c.trapCount, kLeast, kMost);
        } else {
            return in.fail("a cell has no \"" + key + "\"");
        }
        if (!ok) return false;
    }
    return true;
}

bool readTile(LineReader& in, BoardState& b) {
    int i = 0, j = 0;
    if (!in.integer(i, 0, b.rows - 1) || !in.integer(j, 0, b.cols - 1)) return false;
    TileState& t = b.tile(i, j);
    // Tested before the flag is set, so a repeated position is an error and does not mix two tiles
    // into one.
    if (t.present) return in.fail("a second tile on one cell");
    t.present = true;
    while (!in.done()) {
        std::string key;
        in.word(key);
        bool ok = true;
        if (key == "level") {
            // The bound matters beyond this file: the rules use a tile's level as an index into
            // nums.
            ok = in.integer(t.level, 0, kMaxTileLevel);
        } else if (key == "type") {
            ok = in.integer(t.type, 0, 99);
        } else if (key == "add") {
            ok = in.integer(t.addType, 0, 99);
        } else if (key == "layers") {
            ok = in.integer(t.layersLeft, -kBig, kBig);
        } else if (key == "streak") {
            ok = in.integer(t.compoundNum, 0, kBig);
        } else if (key == "was") {
            ok = in.integer(t.compoundType, 0, 99);
        } else if (key == "gift") {
            ok = in.integer(t.compoundBuff, -kBig, kBig);
        } else if (key == "boss") {
            ok = in.integer(t.bossBuff, -kBig, kBig);
        } else if (key == "turns") {
            ok = in.integer(t.turnCount, kLeast, kMost) && in.integer(t.turnsLeft, kLeast, kMost);
        } else if (key == "cover") {
            t.covered = true;
        } else if (key == "origin") {
            ok = in.integer(t.tempLevel, 0, kMaxTileLevel);
        } else if (key == "gem") {
            t.holdsGem = true;
        } else if (key == "buff") {
            t.buff = true;
        } else {
            return in.fail("a tile has no \"" + key + "\"");
        }
        if (!ok) return false;
    }
    return true;
}

// The monster is filled in on the side and joins the board once its whole line has passed. Unlike
// a tile's words, its labels have a fixed order.
bool readMonster(LineReader& in, BoardState& b) {
    MonsterState m;
    if (!in.integer(m.row, 0, b.rows - 1) || !in.integer(m.col, 0, b.cols - 1)) return false;
    if (!in.expect("type") || !in.integer(m.type, 0, 99) || !in.expect("kind") || !in.integer(m.mType, 0, 99) ||
        !in.expect("hp") || !in.integer(m.hp, -kBig, kBig) || !in.expect("split") ||
        !in.integer(m.smallCount, -kBig, kBig)) {
        return false;
    }
    CellState& c = b.cell(m.row, m.col);
    // A negative index means that the cell has no monster.
    if (c.monster >= 0) return in.fail("a second monster on one cell");
    if (b.monsters.size() >= static_cast<size_t>(b.rows * b.cols)) return in.fail("more monsters than cells");
    // The index is taken before the push, so it points at the entry about to be added: the first
    // monster gets 0.
    c.monster = static_cast<int>(b.monsters.size());
    b.monsters.push_back(m);
    return true;
}

// Kind 31 or 32 is what later lets the "boss-" lines through. The fields go straight into the
// board; after a failure they do no harm, since fromText throws that board away.
bool readBoss(LineReader& in, BoardState& b) {
    BossState& boss = b.boss;
    if (!in.integer(boss.kind, 31, 32) || !in.expect("id") || !in.integer(boss.id, kLeast, kMost) ||
        !in.expect("hp") || !in.integer(boss.hp, kLeast, kMost) || !in.expect("max") ||
        !in.integer(boss.hpMax, kLeast, kMost) || !in.expect("buff") || !in.integer(boss.buffType, kLeast, kMost) ||
        !in.expect("cells") ||
        !in.integers(boss.cells, 0, b.rows * b.cols - 1)) {
        return false;
    }
    return true;
}

// The chain runs from left to right, so its order is the order of the words in the line. Keep it
// in step with the "boss-turn" line in toText.
bool readBossTurn(LineReader& in, BossState& boss) {
    return in.expect("attack") && in.integer(boss.currentAttack, -kBig, kBig) && in.expect("lay") &&
           in.integer(boss.buffToLay, -kBig, kBig) && in.expect("countdown") &&
           in.integer(boss.attackCountdown, -kBig, kBig) && in.expect("sleep") &&
           in.integer(boss.sleepTurns, -kBig, kBig) && in.expect("chance") && in.integer(boss.buffChance, -kBig, kBig) &&
           in.expect("enraged") && in.flag(boss.enraged);
}

// Handles one line after the "board" line; the size must be set by then, as many bounds come from
// it. A repeated setting replaces the earlier one, while goals, walls and monsters add up.
bool readLine(LineReader& in, BoardState& b) {
    const std::string& key = in.keyword();
    if (key == "mode") {
        std::string mode;
        if (!in.word(mode)) return false;
        if (mode != "campaign" && mode != "endless") return in.fail("the mode is \"campaign\" or \"endless\"");
        b.mode = mode == "campaign" ? kModeCampaign : kModeEndless;
        return in.expect("level") && in.integer(b.level, 0, kBig) && in.expect("plays") && in.integer(b.plays, 0, kBig);
    }
    // The end row is exclusive and its bounds depend on the first row, which is therefore read
    // first. On a board of 10 rows, a window from row 7 may end at 8, 9 or 10.
    if (key == "window") {
        // At most six rows are live at a time.
        if (!in.integer(b.firstRow, 0, b.rows - 1) ||
            !in.integer(b.endRow, b.firstRow + 1, std::min(b.rows, b.firstRow + 6))) {
            return false;
        }
        return in.expect("scroll") && in.integer(b.scrollMode, 0, 2);
    }
    if (key == "score") {
        return in.integer(b.score, -kBig, kBig) && in.expect("combo") && in.integer(b.comboCount, 0, 12) &&
               in.expect("dead") && in.integer(b.deadDirections, 0, 15);
    }
    if (key == "limit") {
        std::string kind;
        if (!in.word(kind)) return false;
        if (kind != "steps" && kind != "time") return in.fail("the limit is \"steps\" or \"time\"");
        b.limitKind = kind == "time" ? kLimitTime : kLimitSteps;
        return in.expect("steps") && in.integer(b.stepsLeft, -kBig, kBig) && in.expect("seconds") &&
               in.integer(b.secondsLeft, -kBig, kBig) && in.expect("frozen") && in.flag(b.frozen);
    }
    if (key == "freeze") return in.integer(b.frozenMoves, 0, kBig);
    if (key == "stars") {
        return in.integer(b.starScores[1], 0, kBig) && in.integer(b.starScores[2], 0, kBig) &&
               in.integer(b.starScores[3], 0, kBig);
    }
    if (key == "spawn") {
        std::string on;
        if (!in.word(on)) return false;
        if (on != "on" && on != "off") return in.fail("spawning is \"on\" or \"off\"");
        b.spawn.enabled = on == "on";
        return in.expect("start") && in.flag(b.spawn.startTiles) && in.expect("timed") && in.flag(b.spawn.timed);
    }
    // These three lists belong together entry by entry, but their lines may come in any order, so
    // their lengths are compared once the whole text is read.
    if (key == "odds") return in.integers(b.spawn.odds, 0, kBig);
    if (key == "levels") return in.integers(b.spawn.levels, 0, kMaxTileLevel);
    if (key == "buffs") return in.integers(b.spawn.buffs, -kBig, kBig);
    if (key == "balls") {
        return in.flag(b.spawn.balls) && in.integer(b.spawn.ballInterval, -kBig, kBig) && in.expect("step") &&
               in.integer(b.ballStep, -kBig, kBig) && in.expect("spawned") && in.integer(b.ballsSpawned, -kBig, kBig);
    }
    if (key == "twins") {
        return in.flag(b.spawn.twins) && in.integer(b.spawn.twinLow, -kBig, kBig) &&
               in.integer(b.spawn.twinHigh, -kBig, kBig) && in.expect("left") &&
               in.integer(b.boardStepLeft, -kBig, kBig);
    }
    if (key == "random") {
        std::string text;
        if (!in.word(text)) return false;
        errno = 0;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps the value round to a huge number, so the sign is
        // refused separately.
        if (end == text.c_str() || *end != '\0' || errno == ERANGE || text[0] == '-') {
            return in.fail("\"" + text + "\" is not a generator state");
        }
        b.random.setState(value);
        return true;
    }
    if (key == "goal") {
        if (b.goals.size() >= kMaxList) return in.fail("too many goals");
        Condition goal;
        if (!in.integer(goal.kind, 0, 99) || !in.integer(goal.number, 0, kBig) || !in.integer(goal.count, 0, kBig)) {
            return false;
        }
        b.goals.push_back(goal);
        return true;
    }
    if (key == "wall") {
        WallSegment wall;
        std::string way;
        if (!in.integer(wall.row, 0, b.rows - 1) || !in.integer(wall.col, 0, b.cols - 1) || !in.word(way)) return false;
        if (way != "v" && way != "h") return in.fail("a wall is \"v\" or \"h\"");
        wall.vertical = way == "v";
        // Keeps the wall on the board: a vertical one from row 3 of 8 rows can be at most 5 long.
        // The loop below relies on this for the near cells, and checks just the cells on the far
        // side.
        if (!in.integer(wall.length, 1, wall.vertical ? b.rows - wall.row : b.cols - wall.col)) return false;
        if (b.walls.size() >= static_cast<size_t>(b.rows * b.cols * 2)) return in.fail("too many walls");
        b.walls.push_back(wall);
        // Must close the same sides as the blank board in toText, or the cell lines written there
        // would correct the wrong thing. A cell line that reopens a side has to come after its
        // wall.
        for (int k = 0; k < wall.length; ++k) {
            if (wall.vertical) {
                b.cell(wall.row + k, wall.col).rightOpen = false;
                if (b.inBoard(wall.row + k, wall.col + 1)) b.cell(wall.row + k, wall.col + 1).leftOpen = false;
            } else {
                b.cell(wall.row, wall.col + k).topOpen = false;
                if (b.inBoard(wall.row + 1, wall.col + k)) b.cell(wall.row + 1, wall.col + k).bottomOpen = false;
            }
        }
        return true;
    }
    if (key == "cell") return readCell(in, b);
    if (key == "tile") return readTile(in, b);
    if (key == "monster") return readMonster(in, b);
    if (key == "boss") return readBoss(in, b);
    // rfind from position 0 tests for the prefix alone. Kind 0 means that no "boss" line has been
    // read yet.
    if (key.rfind("boss-", 0) == 0 && b.boss.kind == 0) return in.fail("\"" + key + "\" before the \"boss\" line");
    if (key == "boss-attacks") return in.integers(b.boss.attackTypes, -kBig, kBig);
    if (key == "boss-odds") return in.integers(b.boss.attackOdds, -kBig, kBig);
    if (key == "boss-counts") return in.integers(b.boss.attackCounts, -kBig, kBig);
    if (key == "boss-turn") return readBossTurn(in, b.boss);
    if (key == "boss-targets") return in.integers(b.boss.targets, 0, b.rows * b.cols - 1);
    return in.fail("unknown line \"" + key + "\"");
}

}  // namespace

// Builds the board on the side and moves it into out at the very end, so out is untouched when the
// text is refused. error is set only on failure, so go by the returned value.
bool BoardState::fromText(const std::string& text, BoardState& out, std::string& error) {
    BoardState b;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool sized = false;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        // Everything from '#' on is a remark. A row of the picture starts with one, so it becomes
        // blank and is skipped, yet it still counts for the line numbers in messages.
        if (hash != std::string::npos) line.erase(hash);
        LineReader reader(line, number);
        if (reader.blank()) continue;
        if (!sized) {
            int rows = 0, cols = 0;
            // The first line with content has to give the size. A second "board" line goes to
            // readLine, which does not know the word and refuses it.
            if (reader.keyword() != "board") {
                error = "line " + std::to_string(number) + ": a board starts with \"board ROWS COLUMNS\"";
                return false;
            }
            if (!reader.integer(rows, 1, kMaxRows) || !reader.integer(cols, 1, kMaxCols)) {
                error = reader.error;
                return false;
            }
            b.resize(rows, cols);
            sized = true;
        } else if (!readLine(reader, b)) {
            error = reader.error;
            return false;
        }
        // The line was read without an error but has words left over, such as a fourth number
        // after a goal.
        if (reader.error.empty() && !reader.done()) {
            error = "line " + std::to_string(number) + ": more than the line needs";
            return false;
        }
    }
    if (!sized) {
        error = "no \"board\" line";
        return false;
    }
    // resize makes every row live, so a board of seven rows or more passes only if a "window" line
    // has narrowed it. Up to six rows need none.
    if (b.endRow - b.firstRow > 6) {
        error = "more than six rows are live; give a \"window\" line";
        return false;
    }
    // spawnOn uses one index for all three lists, so entry i must mean the same kind of tile in
    // each.
    if (b.spawn.levels.size() != b.spawn.odds.size() || b.spawn.buffs.size() != b.spawn.odds.size()) {
        error = "the odds, levels and buffs lists are not of one length";
        return false;
    }
    out = std::move(b);
    return true;
}
