// Levels read and built by the game's own catalogue and board builder.
#include "tools/level-checker/LevelSetup.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/tilemap/TmxReader.h"
#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/data/LevelManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "tools/level-checker/GoalCodes.h"
#include "tools/level-checker/LogCapture.h"

namespace {

constexpr const char* kLevelTable = "xml/level.xml";

// Scatters a number over 64 bits, so that neighbouring inputs give unlike seeds. The addition, the
// xors with a right shift and the multiplications by odd numbers can each be undone, so two
// different inputs never give the same result.
uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// An unlisted kind still gets a text, made of its number and count. For kGoalMade the count is
// told only when it is not one: number 16 reads "make 16" with count 1 and "make 3 x 16" with
// count 3.
std::string goalName(const Condition& goal) {
    const std::string n = std::to_string(goal.count);
    switch (goal.kind) {
        case goals::kWalkers:
            return n + " walkers";
        case goals::kSplitters:
            return n + " splitters";
        case goals::kBossSplitter:
        case goals::kBossAttacker:
            return "the boss";
        case kGoalGem:
            return n + (goal.count == 1 ? " gem" : " gems");
        case kGoalLock:
            return n + (goal.count == 1 ? " lock" : " locks");
        case kGoalBall:
            return n + (goal.count == 1 ? " ball" : " balls");
        case kGoalMade:
            return (goal.count == 1 ? "make " : "make " + n + " x ") + std::to_string(goal.number);
        case kGoalOnBoard:
            return "clear the " + std::to_string(goal.number) + "s";
        case goals::kScore:
            return "score " + n;
        case goals::kSurvival:
            return "survive";
        case kGoalIce:
            return n + " ice";
        default:
            return "goal " + std::to_string(goal.kind) + " x " + n;
    }
}

// What a tile or cell type is called, one and many.
struct Name {
    // Null in both fields marks a type that is not worth telling; featureText() tests `one` alone.
    const char* one;
    const char* many;
};

// Types that share a return are counted together, because featureText() matches names by the
// address of their text: a cloud and a double cloud read "2 clouds". A new type of the same name
// must join that return rather than repeat the words.
Name tileName(int type) {
    switch (type) {
        case kTileSnow:
            return {"snow", "snow"};
        case kTileLocked:
            return {"lock", "locks"};
        case kTileBall:
            return {"ball", "balls"};
        case kTileTwin:
            return {"twin tile", "twin tiles"};
        case kTileIce:
            return {"ice", "ice"};
        case kTileChanging:
            return {"changing tile", "changing tiles"};
        case kTileCovered:
            return {"covered tile", "covered tiles"};
        case kTileCloud:
        case kTileDoubleCloud:
            return {"cloud", "clouds"};
        case kTileBox:
        case kTileDoubleBox:
        case kTileTripleBox:
            return {"box", "boxes"};
        default:
            return {nullptr, nullptr};
    }
}

// Monsters by their map type.
Name monsterName(int type) {
    // Unlike tiles and cells, an unlisted type still gets a name, so no monster drops out of the
    // count.
    switch (type) {
        case 3:
            return {"walker", "walkers"};
        case 17:
            return {"armoured walker", "armoured walkers"};
        case 18:
            return {"splitter", "splitters"};
        case 23:
            return {"armoured splitter", "armoured splitters"};
        default:
            return {"monster", "monsters"};
    }
}

Name cellName(int type) {
    switch (type) {
        case kCellSuctionHole:
            return {"suction hole", "suction holes"};
        case kCellVoid:
            return {"void cell", "void cells"};
        // Both ends go by one name, so an entry and its exit read "2 teleports".
        case kCellTeleportIn:
        case kCellTeleportOut:
            return {"teleport", "teleports"};
        case kCellSpawn:
            return {"spawn cell", "spawn cells"};
        case kCellTrap:
            return {"trap", "traps"};
        default:
            return {nullptr, nullptr};
    }
}

}  // namespace

std::vector<int> LevelSetup::recordedLevels() {
    std::vector<int> levels;
    SXml* table = SXmlManage::getInstance()->createXml(kLevelTable);
    if (!table) return levels;
    for (const auto& [key, record] : table->getDict()) {
        char* end = nullptr;
        const long id = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number: the first test refuses a key that does not begin with
        // one, the second a key with text after it, such as "12a".
        if (end != key.c_str() && *end == '\0' && id >= 1 && id <= LevelManage::kMaxLevel) {
            levels.push_back(static_cast<int>(id));
        }
    }
    // The keys are text, so they need not come in numeric order, and "7" and "07" both read as 7.
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

bool LevelSetup::load(int level, LevelSetup& out, std::string& error) {
    // Drops what an earlier load left in `out`. After a failure it holds whatever was read up to
    // that point.
    out = LevelSetup();
    out.level = level;
    SXml* table = SXmlManage::getInstance()->createXml(kLevelTable);
    if (!table) {
        error = std::string(kLevelTable) + " cannot be read";
        return false;
    }
    if (!table->dictionaryForKey(level)) {
        error = std::string(kLevelTable) + " has no record for level " + std::to_string(level);
        return false;
    }
    // From here to the return, lines logged by the catalogue, the map reader and the builder go
    // into `out.warnings`. The catcher refers to that vector, so it has to outlive this scope.
    LogCapture catcher(out.warnings);
    LevelManage* levels = LevelManage::getInstance();
    // Makes this the current level of the shared catalogue, from which the map's name, the timed
    // spawn and the builder's input are taken below.
    levels->initLevel(level);
    out.mapFile = levels->getFile();
    out.timedSpawnSeconds = levels->timedSpawn ? levels->timedSpawnSeconds : 0;
    if (out.mapFile.empty()) {
        error = "level " + std::to_string(level) + " names no map in " + kLevelTable;
        return false;
    }
    out.map = engine::TmxReader::readFile(out.mapFile);
    if (!out.map) {
        error = out.mapFile + " (level " + std::to_string(level) + ") cannot be read as a map";
        for (const std::string& line : out.warnings) error += "\n  " + line;
        return false;
    }
    // Seed 0 will do, since this board is not played: it is described, checked and compared.
    // ScreenReplay::openLevel() puts the screen's random state into its copy before it compares
    // the two.
    if (!BoardBuilder::campaign(*out.map, *levels, 0, out.built)) {
        error = out.mapFile + " (level " + std::to_string(level) + ") gives no board";
        return false;
    }
    // Only the count that belongs to the limit's kind is tested: a level limited by steps is
    // refused at 0 steps, whatever its seconds say.
    if (out.built.limitKind == kLimitSteps ? out.built.stepsLeft <= 0 : out.built.secondsLeft <= 0) {
        error = "level " + std::to_string(level) + " has neither steps nor seconds to play in " + kLevelTable;
        return false;
    }
    if (out.built.goals.empty()) {
        error = "level " + std::to_string(level) + " has no goal in " + kLevelTable + ", so it can never be won";
        return false;
    }
    return true;
}

uint64_t LevelSetup::boardSeed(int game) const {
    // The level fills the upper 32 bits and the game the lower, so each pair has its own input:
    // level 3, game 5 gives 0x0000000300000005. The cast to 32 bits keeps a negative game from
    // spilling into the level's half.
    return mix(static_cast<uint64_t>(level) << 32 | static_cast<uint32_t>(game));
}

BoardState LevelSetup::startBoard(uint64_t seed, int plays) const {
    LevelManage* levels = LevelManage::getInstance();
    // The catalogue holds one current level for everybody, and another may have been opened since
    // load(). The builder reads from it, so it must be this level's again. `map` is there only
    // after a load() that succeeded.
    if (levels->getLevel() != level) levels->initLevel(level);
    // What the builder had to say about the map was kept when the level was read.
    std::vector<std::string> repeated;
    // When this goes, the log sink is cleared, not handed back to an earlier capture, so no other
    // LogCapture should be alive around this call.
    LogCapture catcher(repeated);
    BoardState board;
    BoardBuilder::campaign(*map, *levels, seed, board);
    board.plays = plays;
    // The rules work on `board` itself, so the tiles land in the board returned; `out` is needed
    // only to construct them.
    if (board.spawn.startTiles) {
        MoveOutcome out;
        BoardRules rules(board, out);
        rules.addTiled();
        rules.addTiled();
    }
    return board;
}

bool LevelSetup::hasClock() const {
    // A level limited by steps has a clock too when tiles come on a timer, but an interval of 0
    // does not count. ScreenReplay::play() paces its swipes by this answer.
    return built.limitKind == kLimitTime || (built.spawn.timed && timedSpawnSeconds > 0);
}

std::string LevelSetup::limitText() const {
    if (built.limitKind == kLimitTime) return std::to_string(built.secondsLeft) + " s";
    return std::to_string(built.stepsLeft) + " steps";
}

std::string LevelSetup::goalText() const {
    std::string text;
    for (const Condition& goal : built.goals) text += (text.empty() ? "" : ", ") + goalName(goal);
    return text;
}

std::string LevelSetup::featureText() const {
    const BoardState& b = built;
    std::vector<std::string> parts;
    parts.push_back(std::to_string(b.rows) + " × " + std::to_string(b.cols));
    if (!b.walls.empty()) parts.push_back(std::to_string(b.walls.size()) + (b.walls.size() == 1 ? " wall" : " walls"));
    // Counted by name, in the order they are first met from the bottom row.
    std::vector<std::pair<Name, int>> counts;
    auto count = [&counts](Name name) {
        if (!name.one) return;
        auto at = std::find_if(counts.begin(), counts.end(), [name](const auto& c) { return c.first.one == name.one; });
        if (at == counts.end()) {
            counts.emplace_back(name, 1);
        } else {
            ++at->second;
        }
    };
    int gems = 0;
    for (const CellState& cell : b.cells) {
        // A cell can count several times: for its own type, for the tile on it, and for a gem in
        // that tile.
        count(cellName(cell.type));
        if (cell.tile.present) count(tileName(cell.tile.type));
        if (cell.tile.present && cell.tile.holdsGem) ++gems;
    }
    for (const MonsterState& m : b.monsters) count(monsterName(m.type));
    for (const auto& [name, n] : counts) parts.push_back(std::to_string(n) + " " + (n == 1 ? name.one : name.many));
    if (gems > 0) parts.push_back(std::to_string(gems) + (gems == 1 ? " gem" : " gems"));
    if (b.boss.kind != 0) {
        parts.push_back(
            std::string(b.boss.kind == goals::kBossSplitter ? "a boss that splits" : "a boss that strikes") + " (" +
            std::to_string(b.boss.hp) + " hp)");
    }
    if (b.scrollMode != 0) parts.push_back("scrolls");
    if (b.limitKind == kLimitTime) parts.push_back("timed");
    if (b.spawn.timed) {
        std::ostringstream every;
        // The stream writes a fraction briefly, "2.5" where std::to_string would give "2.500000".
        every << "a tile every " << timedSpawnSeconds << " s";
        parts.push_back(every.str());
    }
    if (b.spawn.balls) parts.push_back("a ball every " + std::to_string(b.spawn.ballInterval) + " spawns");
    if (b.spawn.twins) parts.push_back("twin tiles spawn");
    if (!b.spawn.enabled) parts.push_back("no spawns");
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}
