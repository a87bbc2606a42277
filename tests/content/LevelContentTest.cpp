// The level table and every level map in assets/: maps read cleanly, every level record is complete
// and consistent, and every board is one the game can build and play.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/AnimationFileReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "tests/content/ContentFiles.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using content_checks::assetFiles;
using content_checks::assetPath;
using content_checks::LogRecorder;

namespace {

using Record = std::map<std::string, std::string>;

// Records by their first attribute, in file order.
std::vector<std::pair<std::string, Record>> readTable(const std::string& name) {
    // A list of pairs and not a map, so that repeated keys and the order of the file survive for
    // the checks on numbering.
    std::vector<std::pair<std::string, Record>> records;
    tinyxml2::XMLDocument doc;
    // An unreadable file gives an empty list. The tests that loop over a table as their main
    // subject assert first that it holds something.
    if (doc.LoadFile(assetPath(name).c_str()) != tinyxml2::XML_SUCCESS) return records;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("RECORDS");
    for (const tinyxml2::XMLElement* r = root ? root->FirstChildElement("RECORD") : nullptr; r;
         r = r->NextSiblingElement("RECORD")) {
        const tinyxml2::XMLAttribute* a = r->FirstAttribute();
        // A record without attributes has no key and is left out.
        if (!a) continue;
        Record record;
        // The first attribute goes into the record as well as being its key: id="7" map="a" gives
        // the key "7" and a record with both id and map.
        for (; a; a = a->Next()) record[a->Name()] = a->Value();
        records.emplace_back(r->FirstAttribute()->Value(), std::move(record));
    }
    return records;
}

// Empty text gives no pieces, and a separator at the end adds none: "1;2;" gives "1" and "2". An
// empty piece between two separators is kept, so "1;;2" gives three and the check on each piece
// rejects the middle one.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> pieces;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, by);) pieces.push_back(piece);
    return pieces;
}

// A whole number written plainly ("12", never "012" or "12a").
bool wholeNumber(const std::string& text, long* value = nullptr) {
    // Nine digits at most keep the value below one thousand million, so stol cannot overflow even
    // a 32-bit long. "0" passes, while "012", "-3" and the empty text do not. On failure the
    // caller's value is left as it was.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    if (value) *value = std::stol(text);
    return true;
}

// Accepts the powers of two from 2 to 32768 and nothing else: 0, 1 and 65536 are refused.
bool tileNumber(long n) {
    for (long v = 2; v <= 32768; v *= 2) {
        if (n == v) return true;
    }
    return false;
}

// A spawn entry or a map "num": a tile number, or number x 1000 + buff x 10 with a buff prop id.
bool packedTile(long n) { return n % 10 != 0 ? tileNumber(n) : tileNumber(n / 1000) && (n % 1000) / 10 > 0; }

// Every test starts with the search paths on the source assets. The particle type is registered
// because one of the tests also loads the game screen's layout, which contains such a widget.
struct LevelContent : ::testing::Test {
    testing_support::TestDriver driver;
    LogRecorder log;
    void SetUp() override {
        FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR});
        content_checks::registerParticleWidget();
    }
};

// Covers all map files in the folder, including any that no level record names. A map must both
// parse and leave the log empty, so a warning is a failure too.
TEST_F(LevelContent, EveryMapReadsWithoutAComplaint) {
    const std::vector<std::string> maps = assetFiles("map", {".tmx"});
    ASSERT_FALSE(maps.empty());
    for (const std::string& name : maps) {
        log.clear();
        EXPECT_TRUE(TmxReader::readFile(name)) << name;
        EXPECT_TRUE(log.lines().empty()) << name << ":\n" << log.text();
    }
}

// The same twelve fields are the keys of kGoalCodes further down, so a new goal field has to be
// added to both.
const char* const kGoalFields[] = {"ice",   "snow",     "smallmonster", "bigmonster", "chain",    "ball",
                                   "board", "compound", "wipe",         "score",      "survival", "yuliu1"};

// Checks each record field by field against the prop table, the text table and the game screen.
// Most findings are recorded and the loop goes on; the ASSERTs stand where later lines could not
// work with a bad value.
TEST_F(LevelContent, EveryLevelRecordIsCompleteAndConsistent) {
    const auto levels = readTable("xml/level.xml");
    ASSERT_FALSE(levels.empty());
    // Keys are kept as text and compared as text, so a prop id in a level must be spelled exactly
    // as in its own table.
    std::set<std::string> props, texts;
    for (const auto& [id, record] : readTable("xml/daoju.xml")) props.insert(id);
    for (const auto& [id, record] : readTable("xml/word.xml")) texts.insert(id);
    // Loaded once for all levels, since the loop only looks names up in it.
    ui::Widget* gameScreen = ui::LayoutReader::getInstance().widgetFromJsonFile("ui.ExportJson");
    ASSERT_NE(gameScreen, nullptr);

    long previous = 0;
    for (const auto& [id, record] : levels) {
        const std::string where = "level " + id;
        long number = 0;
        ASSERT_TRUE(wholeNumber(id, &number)) << where << ": the key must be a plain number";
        // Starting from 0, the first key must be 1. After a gap, as in 4 then 6, only the 6 is
        // reported, because counting goes on from the number actually read. A repeated key fails
        // in the same way.
        EXPECT_EQ(number, previous + 1) << where << ": levels come once each, in order, with none left out";
        EXPECT_TRUE(number >= 1 && number <= 100) << where << ": the campaign runs from level 1 to 100";
        previous = number;
        // A missing field is reported and then read as empty text, so the remaining checks of the
        // record can still run.
        auto field = [&](const char* name) -> std::string {
            auto it = record.find(name);
            EXPECT_NE(it, record.end()) << where << " has no \"" << name << "\"";
            return it == record.end() ? std::string() : it->second;
        };
        // The value stays 0 when the field is missing or not a number, so later comparisons work
        // on a defined value.
        auto integer = [&](const char* name) {
            long value = 0;
            EXPECT_TRUE(wholeNumber(field(name), &value)) << where << ": \"" << name << "\" is not a number";
            return value;
        };

        EXPECT_TRUE(TmxReader::readFile(field("map"))) << where << ": map " << field("map");
        EXPECT_FALSE(field("info").empty()) << where;
        EXPECT_FALSE(field("reviveword").empty()) << where;
        // A level without a limit of its own would take the previous level's.
        const long steps = integer("step"), seconds = integer("time");
        EXPECT_TRUE(steps > 0 || seconds > 0) << where << " has neither steps nor time";
        if (seconds > 0) {
            EXPECT_EQ(steps, 0) << where << ": a timed level pays 64 for every step left";
        }
        const long star1 = integer("evaluate1"), star2 = integer("evaluate2"), star3 = integer("evaluate3");
        EXPECT_GT(star3, 0) << where;
        // Equal scores are allowed, so 0, 0 and 1 pass together with the check above.
        EXPECT_TRUE(star1 <= star2 && star2 <= star3) << where << ": star scores must ascend";

        // Counts the items of all goal fields together; an empty field adds nothing. A compound of
        // "64,2;128,1" and an ice of "12" make three.
        int goals = 0;
        for (const char* goalField : kGoalFields) {
            for (const std::string& item : split(field(goalField), ';')) {
                const std::vector<std::string> values = split(item, ',');
                long count = 0, tile = 0;
                // These two fields hold "tile,count" items, while the others hold a bare count.
                const bool numbered = std::string(goalField) == "compound" || std::string(goalField) == "wipe";
                // Must come before the reads below: an empty item has no pieces, and back() or
                // values[0] would then read outside the vector.
                ASSERT_EQ(values.size(), numbered ? 2u : 1u)
                    << where << ": \"" << goalField << "\" item \"" << item << "\"";
                // The count is the last piece in both forms. Zero is refused, so a goal that a
                // level does not use is left empty and not written as "0".
                EXPECT_TRUE(wholeNumber(values.back(), &count) && count > 0) << where << ": " << goalField;
                if (numbered) {
                    EXPECT_TRUE(wholeNumber(values[0], &tile) && tileNumber(tile)) << where << ": " << goalField;
                }
                ++goals;
            }
        }
        EXPECT_GT(goals, 0) << where << " has no goal and could never be won";

        EXPECT_EQ(field("yuliu2"), "0") << where << ": spawning is off";
        const std::vector<std::string> odds = split(field("yuliu3"), ','), spawns = split(field("yuliu4"), ',');
        long total = 0;
        for (const std::string& odd : odds) {
            long value = 0;
            EXPECT_TRUE(wholeNumber(odd, &value)) << where << ": yuliu3";
            total += value;
        }
        // The odds are shares of one hundred: "60,40" passes and "60,30" does not. A piece that is
        // not a number adds 0.
        EXPECT_EQ(total, 100) << where << ": spawn odds must total 100";
        // Odds and values are matched by position, so too few values would leave an entry without
        // one. Extra values are allowed.
        EXPECT_GE(spawns.size(), odds.size()) << where << ": a spawn value for every odds entry";
        for (const std::string& spawn : spawns) {
            long value = 0;
            // 16 passes as a plain tile. 2010 ends in 0, so it splits into tile 2010 / 1000 = 2
            // and prop 10 / 10 = 1 and passes, while 2000 leaves prop 0 and fails. No power of two
            // ends in 0, so the two forms cannot be confused.
            EXPECT_TRUE(wholeNumber(spawn, &value) && packedTile(value)) << where << ": spawn value " << spawn;
        }
        // Called only for its check that the field is a number. The test of the boards further
        // down decides what a "0" here demands of the map.
        integer("yuliu5");

        // An empty field gives no entries and passes.
        for (const std::string& entry : split(field("startprop"), ',')) {
            long value = 0;
            ASSERT_TRUE(wholeNumber(entry, &value)) << where << ": startprop " << entry;
            // Values above 100 are ready tiles: 6400 is tile 64, while 6450 leaves a remainder and
            // fails. The smallest tile gives 200, so prop ids must stay at or below 100 to be told
            // apart.
            if (value > 100) {
                EXPECT_TRUE(value % 100 == 0 && tileNumber(value / 100)) << where << ": a ready tile is number x 100";
            } else {
                EXPECT_TRUE(props.count(entry)) << where << ": start prop " << entry;
            }
        }
        for (const std::string& entry : split(field("playprop"), ',')) {
            EXPECT_TRUE(props.count(entry)) << where << ": bar prop " << entry;
            // The bar finds a prop's widget by its id, so an id in the catalogue but without a
            // daoju_ widget on the screen fails here.
            EXPECT_NE(ui::Helper::seekWidgetByName(gameScreen, "daoju_" + entry), nullptr)
                << where << ": the game screen has no \"daoju_" << entry << "\"";
        }
        const std::string failProp = field("failprop");
        // "0" stands for no prop. Any other id needs its catalogue record and a text whose key is
        // "push_" followed by the id.
        if (failProp != "0") {
            EXPECT_TRUE(props.count(failProp)) << where << ": failprop";
            EXPECT_TRUE(texts.count("push_" + failProp)) << where << ": no text \"push_" << failProp << "\"";
        }
    }
    // Together with the step by one from 0, ending at 100 proves that the table holds exactly the
    // levels 1 to 100.
    EXPECT_EQ(previous, 100) << "the campaign has 100 levels";
}

// The goal code each goal field of a level record counts.
const std::map<std::string, int> kGoalCodes = {{"ice", 30},     {"snow", 31},     {"smallmonster", 3}, {"bigmonster", 18},
                                               {"chain", 5},    {"ball", 6},      {"board", 32},       {"compound", 11},
                                               {"wipe", 12},    {"score", 13},    {"survival", 14},    {"yuliu1", 15}};

// Every goal a level asks for shows its icon in the goal bar, the start dialog and the flights: the
// tile table names it and the icon animation has it (the score goal shows its number instead).
TEST_F(LevelContent, EveryGoalOfALevelHasItsIcon) {
    std::map<std::string, std::string> icons;
    for (const auto& [id, record] : readTable("xml/tiled.xml")) {
        const auto it = record.find("icon");
        if (it != record.end()) icons[id] = it->second;
    }
    std::set<std::string> movements;
    const std::optional<std::string> text = FileUtils::getInstance().getStringFromFile("animation/daoju1.ExportJson");
    ASSERT_TRUE(text);
    const std::optional<AnimationFileData> data = AnimationFileReader::read("animation/daoju1.ExportJson", *text);
    ASSERT_TRUE(data);
    for (const auto& armature : data->armatures) {
        // The file may hold other armatures; only movements of the one named daoju1 count as
        // icons.
        if (armature->name != "daoju1") continue;
        for (const MovementData& movement : armature->movements) movements.insert(movement.name);
    }
    ASSERT_FALSE(movements.empty());
    for (const auto& [id, record] : readTable("xml/level.xml")) {
        for (const auto& [field, code] : kGoalCodes) {
            const auto it = record.find(field);
            // The score goal is passed over, and a field missing from a record is left to the test
            // of complete records.
            if (it == record.end() || code == 13) continue;
            for (const std::string& item : split(it->second, ';')) {
                const std::vector<std::string> values = split(item, ',');
                if (values.empty()) continue;
                // Indexing the map with an unknown code inserts an empty text, so a missing record
                // and a record without an icon are both caught by the next line.
                const std::string icon = icons[std::to_string(code)];
                EXPECT_FALSE(icon.empty()) << "level " << id << ": goal " << code << " has no icon in xml/tiled.xml";
                // For codes 11 and 12 the tile number is part of the movement name: the item
                // "64,2" looks for the icon text followed by 64. The other goals use the icon text
                // alone.
                const std::string name = code == 11 || code == 12 ? icon + values[0] : icon;
                EXPECT_TRUE(movements.count(name)) << "level " << id << ": no icon \"" << name << "\" in daoju1";
            }
        }
    }
}

// A level award is gold or a prop of the catalogue, some of it, for a level the map can show as just
// won (the last level opens no level after it, so it is never asked).
TEST_F(LevelContent, EveryLevelAwardIsAPropOrGoldForALevelBeforeTheLast) {
    std::set<std::string> props;
    for (const auto& [id, record] : readTable("xml/daoju.xml")) props.insert(id);
    const auto awards = readTable("xml/levelaward.xml");
    ASSERT_FALSE(awards.empty());
    for (const auto& [id, record] : awards) {
        const std::string where = "award of level " + id;
        long level = 0, num = 0;
        ASSERT_TRUE(wholeNumber(id, &level)) << where;
        // The upper bound is exclusive: 99 is the last level that can have an award.
        EXPECT_TRUE(level >= 1 && level < 100) << where;
        // Type "0" is gold, and any other must be a prop id. The count() test comes first because
        // at() would throw for a missing attribute.
        EXPECT_TRUE(record.count("type") && (record.at("type") == "0" || props.count(record.at("type")))) << where;
        EXPECT_TRUE(record.count("num") && wholeNumber(record.at("num"), &num) && num > 0) << where;
    }
}

// Every boss a map places that strikes back names a record of the boss table.
TEST_F(LevelContent, EveryStrikingBossHasItsRecord) {
    // Holds the keys as text; the number a map object carries is turned back into text to be
    // compared with them.
    std::set<std::string> bosses;
    for (const auto& [id, record] : readTable("xml/boss.xml")) bosses.insert(id);
    for (const auto& [id, record] : readTable("xml/level.xml")) {
        const std::optional<TileMap> map = TmxReader::readFile(record.at("map"));
        ASSERT_TRUE(map) << record.at("map");
        for (const ObjectGroup& group : map->objectGroups) {
            for (const MapObject& object : group.objects) {
                // The kind is compared as text, and objects of other kinds are passed over.
                if (object.type != "32") continue;
                const std::optional<int> boss = object.properties.getInt("id");
                // The optional is tested before it is read, so a boss object without the property
                // fails here and is not dereferenced.
                EXPECT_TRUE(boss && bosses.count(std::to_string(*boss)))
                    << "level " << id << ": boss object " << object.id << " names no record of xml/boss.xml";
            }
        }
    }
}

// Every record of the boss table names attacks the boss knows, odds for each that total 100, one or
// two attack intervals and a buff chance in percent.
TEST_F(LevelContent, EveryBossRecordCanAttack) {
    const auto bosses = readTable("xml/boss.xml");
    ASSERT_FALSE(bosses.empty());
    for (const auto& [id, record] : bosses) {
        const std::string where = "boss " + id;
        EXPECT_TRUE(wholeNumber(id)) << where << ": the key must be a plain number";
        // Reads a field of numbers separated by semicolons. A missing field is reported and gives
        // an empty list. A bad piece is reported and kept as 0, so the later pieces hold their
        // positions and the lists can still be compared by length.
        auto numbers = [&](const char* name) {
            std::vector<long> values;
            const auto it = record.find(name);
            EXPECT_NE(it, record.end()) << where << " has no \"" << name << "\"";
            if (it == record.end()) return values;
            for (const std::string& piece : split(it->second, ';')) {
                long value = 0;
                EXPECT_TRUE(wholeNumber(piece, &value)) << where << ": \"" << name << "\" piece \"" << piece << "\"";
                values.push_back(value);
            }
            return values;
        };
        const std::vector<long> types = numbers("attackType"), odds = numbers("attackOdds");
        const std::vector<long> counts = numbers("attackCount"), buff = numbers("buff");
        EXPECT_FALSE(types.empty()) << where;
        for (long type : types) EXPECT_TRUE(type >= 1 && type <= 6) << where << ": attack " << type;
        // Types and odds are paired by position: types "1;3" with odds "70;30" give two of each
        // and a total of 100.
        EXPECT_EQ(odds.size(), types.size()) << where << ": odds for every attack";
        long total = 0;
        for (long odd : odds) total += odd;
        EXPECT_EQ(total, 100) << where << ": attack odds must total 100";
        EXPECT_TRUE(counts.size() == 1 || counts.size() == 2) << where << ": one or two attack intervals";
        for (long count : counts) EXPECT_GE(count, 2) << where << ": an attack is announced a move ahead";
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(buff.size(), 1u) << where;
        EXPECT_LE(buff[0], 100) << where << ": the buff chance is a percent";
    }
}

// Map object kinds the board knows: special cells, monsters, walls, bosses and tile types.
const std::set<int> kObjectKinds = {1,  2,  3,  5,  6,  7,  9,  10, 15, 16, 17, 18, 19, 20,
                                    21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35};
// Kinds whose cell takes no tile of the player's.
const std::set<int> kBlockingKinds = {2, 5, 16, 22, 28, 29, 33, 34, 35};

// Rebuilds from each level's map the facts the board depends on: its size, the cell of every
// object, the cells no tile can enter and the tiles it starts with. Maps are taken from the level
// table, so one used by several levels is checked for each of them.
TEST_F(LevelContent, EveryBoardCanBeBuiltAndPlayed) {
    for (const auto& [id, record] : readTable("xml/level.xml")) {
        const std::string where = "level " + id + " (" + record.at("map") + ")";
        const std::optional<TileMap> map = TmxReader::readFile(record.at("map"));
        ASSERT_TRUE(map) << where;
        EXPECT_LE(map->width, 6) << where << ": at most 6 columns";
        EXPECT_GE(map->width, 3) << where;
        EXPECT_GE(map->height, 3) << where;
        if (id == "1") {
            EXPECT_TRUE(map->width >= 4 && map->height >= 4) << where << ": the first tutorial needs 4 x 4";
        }
        // A set of (row, column) pairs, so two blocking objects on one cell take away only one
        // cell.
        std::set<std::pair<int, int>> blocked;
        int placedTiles = 0;
        for (const ObjectGroup& group : map->objectGroups) {
            for (const MapObject& object : group.objects) {
                long kind = 0;
                ASSERT_TRUE(wholeNumber(object.type, &kind) && kObjectKinds.count(static_cast<int>(kind)))
                    << where << ": object " << object.id << " has kind \"" << object.type << "\"";
                // The cell as the board finds it: rows count from the bottom.
                const double up = map->height * map->tileHeight - object.y - object.height - group.offsetY;
                // floor() matters left of the board: x = -10 with tiles 100 wide gives -1 and is
                // caught as outside, where a plain cast would cut -0.1 to column 0.
                const int col = static_cast<int>(std::floor(object.x / map->tileWidth));
                // With 5 rows of 100, an object at y = 300 and 100 high has 500 - 300 - 100 = 100
                // below it, which is row 1 from the bottom.
                const int row = static_cast<int>(std::floor(up / map->tileHeight));
                EXPECT_TRUE(col >= 0 && col < map->width && row >= 0 && row < map->height)
                    << where << ": object " << object.id << " lies outside the board";
                // A "num" that is absent or 0 places no tile. Any other value must have the same
                // form as a spawn value and counts towards the starting tiles.
                if (std::optional<int> num = object.properties.getInt("num"); num && *num != 0) {
                    EXPECT_TRUE(packedTile(*num)) << where << ": object " << object.id << " has \"num\" " << *num;
                    ++placedTiles;
                }
                if (kind == 25) {
                    EXPECT_TRUE(object.properties.has("dir")) << where << ": wall " << object.id << " without \"dir\"";
                    // A "dir" other than 0 makes the wall run upwards, and 0 makes it run along
                    // the row.
                    const bool vertical = object.properties.getIntOr("dir", 0) != 0;
                    // A wall covers one cell more than its size in whole tiles: 200 high on tiles
                    // of 100 gives 3 cells, and a size of 0 gives 1. From row 1 those 3 cells end
                    // at 4, so the map needs at least 4 rows.
                    const int length = vertical ? static_cast<int>(object.height / map->tileHeight + 1)
                                                : static_cast<int>(object.width / map->tileWidth + 1);
                    EXPECT_LE(vertical ? row + length : col + length, vertical ? map->height : map->width)
                        << where << ": wall " << object.id << " runs off the board";
                } else if (kBlockingKinds.count(static_cast<int>(kind))) {
                    // Walls do not come here, as they take the branch above; they close no cell to
                    // tiles.
                    blocked.insert({row, col});
                }
            }
        }
        // Only six rows count as playing space however tall the map is: 5 columns and 9 rows give
        // 30 cells, and 10 blocked ones leave 20. The smallest board allowed, 3 x 3, can spare
        // just one cell.
        const int visibleRows = std::min(map->height, 6);
        EXPECT_GE(visibleRows * map->width - static_cast<int>(blocked.size()), 8)
            << where << ": too few free cells to play";
        // A level whose yuliu5 is "0" has to bring at least one tile with its map; with another
        // value the map may hold none.
        EXPECT_TRUE(record.at("yuliu5") != "0" || placedTiles > 0) << where << " starts with an empty board";
    }
}

}  // namespace
