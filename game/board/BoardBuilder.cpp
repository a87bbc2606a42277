// Boards from level maps: cells, tiles, monsters, walls and the boss as the map's objects give them,
// with the level's spawn rules, limits and goals.
#include "game/board/BoardBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/tilemap/TileMap.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

namespace {

// Turns a level's rules and its tile map into a BoardState. campaign() seeds the board's random
// source, copies the rules with takeLevel() and sizes the grid, then goes over the map's objects
// three times: to log those off the board, to fill the cells, and to add walls and the boss.
// MapReader converts map pixels into cells and writes into the board it was given. endless()
// applies the same rules to an empty 4 x 4 grid. The seed has to be set before takeLevel(), which
// may draw from it.
constexpr int kWall = 25;
constexpr const char* kBossTable = "xml/boss.xml";

// A list field of the boss table ("1;4"): each piece read by its leading integer, empty ones left out.
std::vector<int> readInts(const SXml& table, int id, const char* field) {
    std::vector<int> values;
    for (const std::string& piece : GameTools::splitString(table.getCCStringFoyKey(id, field), ';')) {
        values.push_back(GameTools::leadingInt(piece));
    }
    return values;
}

// The tile types the board knows; a map may name any number.
bool isTileType(int type) {
    static const int kTypes[] = {kTilePlaceholder, kTileSnow,      kTileLocked, kTileBall,        kTileTwin,
                                 kTileNumber,      kTileIce,       kTileChanging, kTileDoubleSnow, kTileCovered,
                                 kTileCloud,       kTileDoubleCloud, kTileBox,  kTileDoubleBox,    kTileTripleBox};
    for (int known : kTypes) {
        if (known == type) return true;
    }
    return false;
}

// The cell index a map coordinate falls in, or -1 off the board. Map files come from outside: the
// value is checked while it is still a double (it may be huge or not a number at all).
int cellIndex(double pixels, int cellSize, int count) {
    const double index = std::floor(pixels / cellSize);
    // Written as a negated test because comparisons with a not-a-number value are false, which
    // sends it to -1 as well. With 64-pixel cells, 130 falls in cell 2 and -5 is off the board.
    if (!(index >= 0 && index < count)) return -1;
    return static_cast<int>(index);
}

// How many cells a wall of this length covers from `first` on, kept to the cells of the board.
int wallLength(double pixels, int cellSize, int first, int count) {
    // The added 1 counts the starting cell: with 64-pixel cells a length of 0 covers one cell, 100
    // covers two and 128 covers three.
    const double n = std::floor(pixels / cellSize + 1);
    if (!(n >= 1)) return 0;
    // Cut to the board while still a double, so a huge length cannot overflow the conversion.
    // Starting at cell 4 of 6, a wall covers at most 2.
    return static_cast<int>(std::min(n, static_cast<double>(count - first)));
}

class MapReader {
public:
    // Holds references to the map and the board, and a pointer into the map's file name, so both
    // must outlive the reader and the name must not change meanwhile.
    MapReader(const engine::TileMap& map, BoardState& board) : map(map), b(board), file(map.fileName.c_str()) {}

    int objectCol(const engine::MapObject& object) const {
        return cellIndex(object.x, std::max(1, map.tileWidth), b.cols);
    }
    // Map positions count downwards and board rows upwards, so the object's lower edge is measured
    // from the bottom of the map. In a map 8 rows high with 64-pixel cells, an object 64 high at y
    // = 0 has its edge at 512 - 64 = 448, which is row 7. A size below 1 is taken as 1 to avoid
    // dividing by zero.
    int objectRow(const engine::MapObject& object, double groupOffsetY) const {
        const int th = std::max(1, map.tileHeight);
        const double yUp = static_cast<double>(map.height) * th - object.y - object.height - groupOffsetY;
        return cellIndex(yUp, th, b.rows);
    }

    void applyObject(int row, int col, const engine::MapObject& object);
    void placeWall(const engine::MapObject& object, double groupOffsetY);
    void placeBoss(const engine::MapObject& object, double groupOffsetY);

private:
    // Starts from a blank tile, so nothing of an earlier tile in the cell remains. Double snow is
    // not kept as a type of its own: it becomes snow with two layers left. The level is forced
    // into the range the game can show, and a buff of 0 or less leaves the blank tile's value.
    void placeTile(CellState& cell, int type, int level, int buff) {
        cell.tile = TileState();
        cell.tile.present = true;
        cell.tile.type = type == kTileDoubleSnow ? kTileSnow : type;
        if (type == kTileDoubleSnow) cell.tile.layersLeft = 2;
        cell.tile.level = std::clamp(level, 0, kMaxTileLevel);
        if (buff > 0) cell.tile.compoundBuff = buff;
    }

    const engine::TileMap& map;
    BoardState& b;
    const char* file;
};

// Works in two stages. The switch makes the object a special cell, a monster or a tile; then, if
// the cell still has no tile, the object's "add" and "num" properties may put one there. Both row
// and col must already be on the board.
void MapReader::applyObject(int row, int col, const engine::MapObject& object) {
    CellState& cell = b.cell(row, col);
    const engine::MapProperties& p = object.properties;
    const int type = std::atoi(object.type.c_str());
    int buff = 0;
    // One number in the map holds two things: the call returns the level and writes the buff
    // through the pointer.
    const int level = LevelManage::decodeNumber(p.getIntOr("num", 0), &buff);
    switch (type) {
        case kCellSuctionHole:
            cell.type = type;
            cell.holeSide = p.getIntOr("dir", 2);
            break;
        case kCellTeleportIn:
        case kCellTeleportOut:
            cell.type = type;
            cell.pair = p.has("pair") ? p.getIntOr("pair", 1) : 1;
            break;
        case kCellVoid:
            cell.type = type;
            // The frame needs an explicit "v" of 0; a void cell without the property does not get
            // it here.
            if (p.has("v") && p.getIntOr("v", 1) == 0) cell.framed = true;
            break;
        case kCellSpawn:
            cell.type = type;
            break;
        case kCellTrap:
            cell.type = type;
            if (p.has("mode")) {
                cell.trapArmed = true;
                cell.trapMode = p.getIntOr("mode", 0);
                // The running count starts at the full period: a "count" of 3 sets both to 3.
                cell.trapPeriod = cell.trapCount = p.getIntOr("count", 0);
            }
            break;
        default:
            if (MonsterState::isMonsterType(type)) {
                MonsterState monster;
                monster.initMonster(type);
                monster.row = row;
                monster.col = col;
                if (cell.monster >= 0) {
                    engine::log("%s: a second monster on row %d, column %d is skipped", file, row, col);
                    // This leaves only the switch, so the skipped monster's object may still
                    // supply a tile below. An object of unknown type returns instead and adds
                    // nothing.
                    break;
                }
                // The cell stores an index into the monster list, taken before the push so that it
                // names the new entry. Reordering or erasing list entries would break these links.
                cell.monster = static_cast<int>(b.monsters.size());
                b.monsters.push_back(monster);
                break;
            }
            if (!isTileType(type)) {
                engine::log("%s: an object of unknown type %d at row %d, column %d is skipped", file, type, row, col);
                return;
            }
            placeTile(cell, type, level, buff);
            // On a tile object "add" names a second type kept with the tile. Unknown types and
            // plain number tiles are not recorded.
            if (isTileType(p.getIntOr("add", 0)) && p.getIntOr("add", 0) != kTileNumber)
                cell.tile.addType = p.getIntOr("add", 0);
            if ((type == kTileCloud || type == kTileDoubleCloud) && p.has("gem")) cell.tile.holdsGem = true;
            if (type == kTileCovered && p.has("count"))
                cell.tile.turnCount = cell.tile.turnsLeft = p.getIntOr("count", 0);
            break;
    }
    // True for a tile just placed and also for one left by an earlier object on the same cell,
    // which is thus not overwritten.
    if (cell.tile.present) return;
    // A special cell or a monster may start with a tile under it.
    if (p.has("add")) {
        int addType = p.getIntOr("add", 0);
        // An "add" of 0 with a level means a number tile, the same as giving the level with no
        // "add" at all. With neither a level nor a known type the cell stays without a tile.
        if (addType == 0 && level > 0) addType = kTileNumber;
        if (isTileType(addType)) placeTile(cell, addType, level, buff);
    } else if (level > 0) {
        placeTile(cell, kTileNumber, level, buff);
    }
}

// A wall lies on an edge between cells, so it is recorded on both sides: a vertical one closes the
// right of its cell and the left of the next column, a horizontal one the top of its cell and the
// bottom of the row above. A neighbour beyond the board is skipped. Closing one side only would
// leave the two cells disagreeing about the same edge.
void MapReader::placeWall(const engine::MapObject& object, double groupOffsetY) {
    const int tw = std::max(1, map.tileWidth);
    const int th = std::max(1, map.tileHeight);
    const int cx = objectCol(object);
    const int cy = objectRow(object, groupOffsetY);
    if (cx < 0 || cy < 0) return;  // off the board, logged with the other objects
    WallSegment wall;
    wall.row = cy;
    wall.col = cx;
    wall.vertical = object.properties.getIntOr("dir", 0) != 0;
    // Only the size along the wall's direction counts; the other dimension is ignored. A vertical
    // wall runs upwards from its lowest cell.
    wall.length = wall.vertical ? wallLength(object.height, th, cy, b.rows) : wallLength(object.width, tw, cx, b.cols);
    if (wall.length < 1) return;
    for (int k = 0; k < wall.length; ++k) {
        if (wall.vertical) {
            b.cell(cy + k, cx).rightOpen = false;
            if (b.inBoard(cy + k, cx + 1)) b.cell(cy + k, cx + 1).leftOpen = false;
        } else {
            b.cell(cy, cx + k).topOpen = false;
            if (b.inBoard(cy + 1, cx + k)) b.cell(cy + 1, cx + k).bottomOpen = false;
        }
    }
    b.walls.push_back(wall);
}

// Checks everything before writing to the board, so a boss that is skipped leaves no blocked cells
// behind. The first boss that can be placed wins.
void MapReader::placeBoss(const engine::MapObject& object, double groupOffsetY) {
    if (b.boss.kind != 0) {
        engine::log("%s: object %d is a second boss; a level has one, so it is skipped", file, object.id);
        return;
    }
    const int tw = std::max(1, map.tileWidth);
    const int th = std::max(1, map.tileHeight);
    const double x = object.x;
    const double y = static_cast<double>(map.height) * th - object.y - object.height - groupOffsetY;
    const double corners[4][2] = {
        {x, y}, {x + object.width, y}, {x + object.width, y + object.height}, {x, y + object.height}};
    // Boss maps are laid out with the horizontal cell index as the row and the vertical one as the
    // column. Every corner must land on the board, or the boss is not placed at all.
    std::vector<int> covered;
    // Each corner adds the cell it falls in. A corner exactly on a border belongs to the next
    // cell: with 64-pixel cells, an object at x = 0 and 64 wide reaches index 1, while one 63 wide
    // stays in index 0. An object lying within one cell lists that cell four times.
    for (const auto& corner : corners) {
        const int row = cellIndex(corner[0], tw, b.rows);
        const int col = cellIndex(corner[1], th, b.cols);
        if (row < 0 || col < 0) {
            engine::log("%s: boss object %d reaches outside the %d x %d board and is skipped", file, object.id, b.rows,
                        b.cols);
            return;
        }
        covered.push_back(b.index(row, col));
    }
    const engine::MapProperties& p = object.properties;
    const int kind = std::atoi(object.type.c_str());
    BossState boss;
    boss.kind = kind;
    // An attacker also needs its record from the boss table. The hit points come from the map in
    // either case.
    if (kind == kBossAttacker && !BoardBuilder::bossRecord(p.getIntOr("id", 0), boss)) {
        engine::log("%s: boss object %d cannot be made and is skipped", file, object.id);
        return;
    }
    boss.hp = p.getIntOr("hp", 0);
    if (kind == kBossAttacker) {
        boss.hpMax = boss.hp;
        if (p.has("buff")) boss.buffType = p.getIntOr("buff", 1);
    }
    boss.cells = covered;
    for (int cell : covered) b.cells[static_cast<size_t>(cell)].blocked = true;
    b.boss = boss;
}

// Copies the rules as they stand in LevelManage, so the level must be set up there first. The
// board's random source must be seeded too.
void takeLevel(LevelManage& levels, BoardState& b) {
    b.spawn.enabled = levels.spawnEnabled;
    b.spawn.odds = levels.getRandomOdds();
    b.spawn.levels = levels.getRandomNumber();
    b.spawn.buffs = levels.spawnBuffs;
    // Odds, levels and buffs are read side by side by index, so both lists are fitted to the
    // length of the odds. With three odds and two levels, the third level becomes 0; surplus
    // entries are cut.
    b.spawn.buffs.resize(b.spawn.odds.size(), 0);
    b.spawn.levels.resize(b.spawn.odds.size(), 0);
    b.spawn.startTiles = levels.getBeginShow();
    b.spawn.timed = levels.timedSpawn;
    b.spawn.balls = levels.ballSpawn;
    b.spawn.ballInterval = levels.ballInterval;
    b.spawn.twins = levels.boardSpawn;
    b.spawn.twinLow = levels.boardSpawnLow;
    b.spawn.twinHigh = levels.boardSpawnHigh;
    b.ballStep = levels.ballInterval;
    b.ballsSpawned = 1;
    // Draws a random number only when twins are on, so switching them on shifts the later draws
    // for the same seed.
    b.boardStepLeft = b.spawn.twins ? b.random.random(b.spawn.twinLow, b.spawn.twinHigh) : 0;
    b.limitKind = levels.limitKind;
    b.stepsLeft = levels.stepsLeft;
    b.secondsLeft = levels.secondsLeft;
    b.goals = levels.getCondition();
    std::copy(levels.starScores, levels.starScores + 4, b.starScores);
}

}  // namespace

// Accepts a saved board whole or not at all. The text must have exactly one value per cell, 16 for
// a 4 x 4 board; an empty result tells the caller there is nothing to restore.
std::vector<int> BoardBuilder::readSavedBoard(const std::string& text, int cells) {
    const std::vector<std::string> values = GameTools::splitString(text, ',');
    if (static_cast<int>(values.size()) != cells) return {};
    std::vector<int> levels;
    for (const std::string& v : values) {
        const int level = GameTools::leadingInt(v);
        // A stored board is outside data: any level the game cannot show voids it.
        if (level < 0 || level > kMaxTileLevel) return {};
        levels.push_back(level);
    }
    return levels;
}

// The record is looked up before boss is touched, so on failure the caller's state is unchanged.
// The kind, hit points and cells are not filled in here; placeBoss() adds them.
bool BoardBuilder::bossRecord(int id, BossState& boss) {
    SXml* table = SXmlManage::getInstance()->createXml(kBossTable);
    if (!table || !table->dictionaryForKey(id)) {
        engine::log("%s has no boss %d", kBossTable, id);
        return false;
    }
    boss.id = id;
    boss.attackTypes = readInts(*table, id, "attackType");
    boss.attackOdds = readInts(*table, id, "attackOdds");
    boss.attackCounts = readInts(*table, id, "attackCount");
    // The countdown begins with the first listed count, so "3;5" starts it at 3, and an empty list
    // starts it at 0.
    boss.attackCountdown = boss.attackCounts.empty() ? 0 : boss.attackCounts.front();
    boss.buffChance = table->getIntFoyID(id, "buff", 0);
    return true;
}

uint64_t BoardBuilder::drawSeed() {
    const uint64_t high = static_cast<uint32_t>(GameTools::random(0, INT_MAX));
    const uint64_t low = static_cast<uint32_t>(GameTools::random(0, INT_MAX));
    // Each draw supplies 31 bits, so the two sit side by side in a 62-bit seed: high 1 and low 5
    // give 2147483648 + 5 = 2147483653. The draws are widened to 64 bits first, or the shift would
    // lose the high half.
    return high << 31 | low;
}

BoardState BoardBuilder::endless(LevelManage& levels, uint64_t seed) {
    BoardState b;
    b.mode = kModeEndless;
    b.random.setState(seed);
    b.resize(4, 4);
    takeLevel(levels, b);
    // takeLevel() has copied whatever goals LevelManage holds, and endless mode plays without any.
    b.goals.clear();
    return b;
}

// Builds into a local board and moves it to out at the end. The result false means the map has no
// size; out then still holds the mode, the level and its rules, but no cells have been set up.
bool BoardBuilder::campaign(const engine::TileMap& map, LevelManage& levels, uint64_t seed, BoardState& out) {
    BoardState b;
    b.mode = kModeCampaign;
    b.level = levels.getLevel();
    const LevelInfo* info = levels.getCurrentLevelInfo();
    b.plays = info ? info->plays : 0;
    b.random.setState(seed);
    takeLevel(levels, b);
    if (map.width <= 0 || map.height <= 0) {
        // No board, but the level's rules all the same: its limits still end the game.
        out = std::move(b);
        return false;
    }
    // The board is at most 6 columns wide; a taller map scrolls. Anything wider is cut.
    b.resize(std::min(map.height, 64), std::min(map.width, 6));
    if (map.width > 6) engine::log("%s: %d columns; only 6 are played", map.fileName.c_str(), map.width);
    // Six rows are in play at a time, with endRow exclusive. For a map of 10 rows, fewer than two
    // object groups start at the bottom with rows 0 to 5, and two or more start at the top with
    // rows 4 to 9.
    if (b.rows >= 7) {
        if (map.objectGroups.size() < 2) {
            b.firstRow = 0;
            b.endRow = 6;
            b.scrollMode = 1;
        } else {
            b.firstRow = b.rows - 6;
            b.endRow = b.rows;
            b.scrollMode = 2;
        }
    }

    MapReader reader(map, b);
    // Logging has a pass of its own because the next one looks at each object once per cell and
    // would repeat the message. Walls are checked here too, as placeWall() drops them silently.
    for (const engine::ObjectGroup& group : map.objectGroups) {
        for (const engine::MapObject& object : group.objects) {
            const int type = std::atoi(object.type.c_str());
            if (type == kBossSplitter || type == kBossAttacker) continue;  // a boss finds its cells its own way
            const int row = reader.objectRow(object, group.offsetY), col = reader.objectCol(object);
            if (row < 0 || col < 0) {
                engine::log("%s: object %d (type \"%s\") lies outside the %d x %d board and is skipped",
                            map.fileName.c_str(), object.id, object.type.c_str(), b.rows, b.cols);
            }
        }
    }
    // Going cell by cell fixes the order of the monster list by row and column, whatever order the
    // map file uses. Within one cell, group and object order decide which object comes first.
    for (int i = 0; i < b.rows; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            for (const engine::ObjectGroup& group : map.objectGroups) {
                for (const engine::MapObject& object : group.objects) {
                    const int type = std::atoi(object.type.c_str());
                    if (type == kWall || type == kBossSplitter || type == kBossAttacker) continue;
                    if (reader.objectRow(object, group.offsetY) != i || reader.objectCol(object) != j) continue;
                    reader.applyObject(i, j, object);
                }
            }
        }
    }
    // Walls and bosses reach across several cells, so they are placed once per object rather than
    // once per cell.
    for (const engine::ObjectGroup& group : map.objectGroups) {
        for (const engine::MapObject& object : group.objects) {
            const int type = std::atoi(object.type.c_str());
            if (type == kWall) reader.placeWall(object, group.offsetY);
            if (type == kBossSplitter || type == kBossAttacker) reader.placeBoss(object, group.offsetY);
        }
    }
    out = std::move(b);
    return true;
}
