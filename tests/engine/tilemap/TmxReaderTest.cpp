// The TMX reader: maps as Tiled 1.10 and older versions save them, every tile data encoding,
// properties that are absent versus 0, and broken files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tilemap/TmxReader.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// GoogleTest builds a new fixture for every TEST_F and runs SetUp before the body, so each test
// starts with an empty logLines that collects whatever the engine logs from then on. The tests use
// it both ways: a good map must leave it empty, and a broken one must add exactly one line saying
// what is wrong and where.
struct TmxReaderTest : ::testing::Test {
    TestDriver driver;
    std::vector<std::string> logLines;
    void SetUp() override {
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
};

// Twenty tiles, row by row, for a layer 4 wide and 5 high; the tests compare whole layers against
// it. Index 10 is an empty cell (0), and index 16, the first cell of the last row, has the top bit
// set as a flip flag. Changing a value here means changing the map files and the encoded strings
// below as well.
const std::vector<uint32_t> kCells = {1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 0, 1, 1, 1, 1, 1, 0x80000001u, 1, 1, 3};

TEST_F(TmxReaderTest, ReadsAMapSavedByTiled110) {
    auto map = TmxReader::readFile("maps/level_tiled110.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->fileName, "maps/level_tiled110.tmx");
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 5);
    EXPECT_EQ(map->tileWidth, 130);
    EXPECT_EQ(map->tileHeight, 164);
    ASSERT_EQ(map->tilesets.size(), 1u);
    EXPECT_EQ(map->tilesets[0].image, "cells.png");
    EXPECT_EQ(map->tilesets[0].tileCount, 4);

    ASSERT_EQ(map->layers.size(), 1u);
    const TileLayer& cells = map->layers[0];
    // The stored vector keeps the raw values, flip flag included; only tileAt strips it.
    EXPECT_EQ(cells.tiles, kCells);
    EXPECT_EQ(cells.tileAt(0, 4), 1u);  // the flip flag is not part of the tile
    EXPECT_EQ(cells.tileAt(3, 4), 3u);
    // Column 4 is one past the right edge. In a flat row-major lookup it would be index 4, the
    // first cell of row 1, which holds 1; the expected 0 shows that x is checked against the width
    // by itself.
    EXPECT_EQ(cells.tileAt(4, 0), 0u);

    ASSERT_EQ(map->objectGroups.size(), 2u);
    const ObjectGroup& tiles = map->objectGroups[0];
    EXPECT_EQ(tiles.name, "tiles");
    EXPECT_EQ(tiles.offsetY, 0);
    ASSERT_EQ(tiles.objects.size(), 3u);
    const MapObject& plain = tiles.objects[0];
    EXPECT_EQ(plain.id, 1);
    EXPECT_EQ(plain.type, "10");
    EXPECT_EQ(plain.x, 130);
    EXPECT_EQ(plain.y, 164);  // as written: from the top, growing downward
    EXPECT_EQ(plain.width, 130);
    EXPECT_EQ(plain.height, 164);
    EXPECT_EQ(plain.properties.getInt("num"), 1024);
    EXPECT_FALSE(plain.properties.has("add"));
    // An absent property gives nullopt, which is what lets callers tell it from a stored 0, as
    // with the next object.
    EXPECT_EQ(plain.properties.getInt("add"), std::nullopt);
    EXPECT_EQ(plain.properties.getIntOr("dir", 2), 2);

    const MapObject& hole = tiles.objects[1];
    EXPECT_EQ(hole.type, "7");
    EXPECT_TRUE(hole.properties.has("add"));
    EXPECT_EQ(hole.properties.getInt("add"), 0);  // present and 0 is not absent

    const MapObject& gem = tiles.objects[2];
    EXPECT_TRUE(gem.properties.has("gem"));
    EXPECT_EQ(gem.properties.getString("gem"), "");
    // Presence and conversion are separate questions: has() is true for this property although it
    // yields no integer.
    EXPECT_EQ(gem.properties.getInt("gem"), std::nullopt);
    EXPECT_EQ(gem.properties.getInt("num"), 4020);  // an untyped (string) property read as a number
    EXPECT_EQ(gem.properties.find("num")->type, "string");

    const ObjectGroup& boss = map->objectGroups[1];
    // Compares addresses, so the lookup by name must return the element inside the map and not a
    // copy.
    EXPECT_EQ(map->getObjectGroup("boss"), &boss);
    EXPECT_EQ(boss.offsetY, -82);
    const MapObject& king = boss.objects[0];
    EXPECT_EQ(king.name, "king");
    EXPECT_EQ(king.type, "31");
    EXPECT_EQ(king.id, 5);                       // the editor's object id ...
    EXPECT_EQ(king.properties.getInt("id"), 2);  // ... and the boss record are kept apart
    EXPECT_EQ(king.properties.getInt("hp"), 30);
    EXPECT_EQ(king.properties.getBool("buff"), true);
    // The same property reads as a bool and as an integer, with true giving 1.
    EXPECT_EQ(king.properties.getInt("buff"), 1);
    const MapObject& wall = boss.objects[1];
    // Positions keep their fraction, so they must not be held as integers.
    EXPECT_EQ(wall.y, 164.5);
    EXPECT_EQ(wall.width, 0);
    EXPECT_EQ(wall.properties.getString("note"), "a wall\nbetween columns");
    // Reading a good map must be silent; even a warning that still returns the map fails here.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TmxReaderTest, ReadsTheOlderFormWithTypeAttributesZlibDataAndGroupLayers) {
    auto map = TmxReader::readFile("maps/level_tiled12.tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->tilesets.size(), 1u);
    EXPECT_EQ(map->tilesets[0].source, "cells.tsx");
    EXPECT_EQ(map->tilesets[0].firstGid, 1u);
    ASSERT_EQ(map->layers.size(), 1u);
    EXPECT_EQ(map->layers[0].tiles, kCells);

    // The groups come out as one flat list, including the one nested in a group layer, so callers
    // need not walk a tree.
    ASSERT_EQ(map->objectGroups.size(), 2u);
    EXPECT_EQ(map->objectGroups[0].objects[0].type, "10");
    EXPECT_EQ(map->objectGroups[0].objects[0].properties.getInt("num"), 8);
    const ObjectGroup& monsters = map->objectGroups[1];
    EXPECT_EQ(monsters.name, "monsters");
    EXPECT_EQ(monsters.offsetX, 5);
    EXPECT_EQ(monsters.offsetY, -164);  // its own offset plus the enclosing group's
    ASSERT_EQ(monsters.objects.size(), 2u);
    EXPECT_EQ(monsters.objects[0].type, "3");
    EXPECT_TRUE(monsters.objects[0].properties.empty());
    EXPECT_EQ(monsters.objects[1].name, "spawn");
    EXPECT_EQ(monsters.objects[1].properties.getInt("num"), 0);
    EXPECT_TRUE(logLines.empty());
}

// Wraps one <data> element in an otherwise valid 4 by 5 map. The text goes in unescaped, so it has
// to be well-formed XML already, and it must hold 20 tiles to fill the layer.
std::string mapWithData(const std::string& data) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"5\" tilewidth=\"130\" "
           "tileheight=\"164\" infinite=\"0\">\n"
           " <layer id=\"1\" name=\"cells\" width=\"4\" height=\"5\">\n  " +
           data + "\n </layer>\n</map>\n";
}

TEST_F(TmxReaderTest, EveryTileDataEncodingGivesTheSameTiles) {
    std::string xmlTiles = "<data>";
    // An empty cell is written as a <tile/> without gid, so the reader has to take a missing gid
    // as 0 instead of dropping the cell, which would leave 19 tiles.
    for (uint32_t t : kCells) xmlTiles += t ? "<tile gid=\"" + std::to_string(t) + "\"/>" : "<tile/>";
    xmlTiles += "</data>";
    // The binary forms hold each tile as four bytes, lowest first: AQAAAA== decodes to 01 00 00
    // 00, which is tile 1. In csv the flipped cell 0x80000001 is written as 2147483649, so values
    // must be parsed as unsigned 32-bit. The plain base64 case also has line breaks and spaces
    // around its text, which the reader must skip.
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"csv", "<data encoding=\"csv\">1,1,1,1,\n1,2,2,1,\n1,2,0,1,\n1,1,1,1,\n2147483649,1,1,3\n</data>"},
        {"base64",
         "<data encoding=\"base64\">\n   "
         "AQAAAAEAAAABAAAAAQAAAAEAAAACAAAAAgAAAAEAAAABAAAAAgAAAAAAAAABAAAAAQAAAAEAAAAB"
         "AAAAAQAAAAEAAIABAAAAAQAAAAMAAAA=\n  </data>"},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYETDTFCMzGfAog6KG2BsZiAGAAqYAJk=</data>"},
        {"gzip",
         "<data encoding=\"base64\" compression=\"gzip\">"
         "H4sIAAAAAAACA2NkYGBgRMNMUIzMZ8CiDoobYGxmIAYA0K5x51AAAAA=</data>"},
        {"xml", xmlTiles},
    };
    for (const auto& c : cases) {
        auto map = TmxReader::parse(mapWithData(c.data), c.name);
        // On failure the message shows the last logged line, so the reader's own reason appears
        // beside the encoding's name.
        ASSERT_TRUE(map) << c.name << ": " << (logLines.empty() ? "" : logLines.back());
        ASSERT_EQ(map->layers.size(), 1u);
        EXPECT_EQ(map->layers[0].tiles, kCells) << c.name;
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TmxReaderTest, ABrokenMapGivesNothingAndNamesTheFileAndLine) {
    const std::string header =
        "<map orientation=\"orthogonal\" width=\"4\" height=\"5\" tilewidth=\"130\" tileheight=\"164\">\n";
    const std::string objects = header + "<objectgroup name=\"tiles\">\n<object id=\"1\" ";
    // Each case breaks one thing, so the expected reason is the only one to report. Two offsets of
    // 1e308 are finite alone, but their sum is beyond the range of a double. The damaged zlib text
    // differs from the good one by a single character. A layer of 65536 by 65536 has 2^32 tiles, a
    // product that wraps to 0 in 32 bits, so the size limit must be checked in wider arithmetic.
    const struct {
        const char* name;
        std::string text;
        // A fragment looked for anywhere in the logged line. Where it begins with a colon and a
        // number it also fixes the reported line; csv values are counted from 1, so the x in "1,x"
        // is value 2.
        const char* says;
    } cases[] = {
        {"not xml", header + "<objectgroup>\n</map>", ":2: not well-formed XML"},
        {"empty", "", "not well-formed XML"},
        {"not a map", "<tileset firstgid=\"1\"/>", ":1: the root element is not <map>"},
        {"no width", "<map height=\"5\" tilewidth=\"130\" tileheight=\"164\"/>", ":1: <map> has no width"},
        {"zero tile size", "<map width=\"4\" height=\"5\" tilewidth=\"0\" tileheight=\"164\"/>", "tilewidth=\"0\""},
        {"isometric", "<map orientation=\"isometric\" width=\"4\" height=\"5\" tilewidth=\"130\" tileheight=\"164\"/>",
         "only orthogonal"},
        {"infinite",
         "<map orientation=\"orthogonal\" width=\"4\" height=\"5\" tilewidth=\"130\" tileheight=\"164\" "
         "infinite=\"1\"/>",
         "infinite maps"},
        {"x not a number", objects + "x=\"12px\" y=\"0\"/></objectgroup></map>", ":3: <object> x=\"12px\""},
        {"y not finite", objects + "x=\"0\" y=\"nan\"/></objectgroup></map>", ":3: <object> y=\"nan\""},
        {"negative id", objects + "x=\"0\" y=\"0\" id2=\"\"/><object id=\"-4\"/></objectgroup></map>", "id=\"-4\""},
        {"bad offset", header + "<objectgroup offsety=\"down\"/></map>", ":2: <objectgroup> offsety"},
        {"offsets too far", header + "<group offsetx=\"1e308\">\n<objectgroup offsetx=\"1e308\"/></group></map>",
         ":3: <objectgroup> lies further off than a number holds"},
        {"property without name",
         objects + "x=\"0\" y=\"0\">\n<properties><property "
                   "value=\"1\"/></properties></object></objectgroup></map>",
         ":4: <property> has no name"},
        {"no data", header + "<layer name=\"cells\" width=\"4\" height=\"5\"/></map>", "has no <data>"},
        {"csv short", header + "<layer width=\"4\" height=\"5\"><data encoding=\"csv\">1,2,3</data></layer></map>",
         "holds 3 tiles, not 20"},
        {"csv long", header + "<layer width=\"1\" height=\"1\"><data encoding=\"csv\">1,2</data></layer></map>",
         "more tiles than the layer holds"},
        {"csv word", header + "<layer width=\"1\" height=\"2\"><data encoding=\"csv\">1,x</data></layer></map>",
         "csv value 2 (\"x\")"},
        {"csv negative", header + "<layer width=\"1\" height=\"1\"><data encoding=\"csv\">-1</data></layer></map>",
         "csv value 1"},
        {"base64 stray",
         header + "<layer width=\"1\" height=\"1\"><data encoding=\"base64\">AQ*AAA==</data></layer></map>",
         "stray character"},
        {"base64 short",
         header + "<layer width=\"2\" height=\"1\"><data encoding=\"base64\">AQAAAA==</data></layer></map>",
         "holds 1 tiles, not 2"},
        {"zlib damaged",
         header + "<layer width=\"4\" height=\"5\"><data encoding=\"base64\" compression=\"zlib\">"
                  "eJxjZGBgYETDTFCNzGfAog6KG2BsZiAGAAqYAJk=</data></layer></map>",
         "damaged or cut short"},
        {"zlib cut short",
         header + "<layer width=\"4\" height=\"5\"><data encoding=\"base64\" compression=\"zlib\">"
                  "eJxjZGBgYETDTFCMzGfAog6K</data></layer></map>",
         "damaged or cut short"},
        {"zlib too long",
         header + "<layer width=\"2\" height=\"2\"><data encoding=\"base64\" compression=\"zlib\">"
                  "eJxjZGBgYETDTFCMzGfAog6KG2BsZiAGAAqYAJk=</data></layer></map>",
         "more tiles than the layer"},
        {"zstd",
         header + "<layer width=\"1\" height=\"1\"><data encoding=\"base64\" compression=\"zstd\">AQAAAA==</data>"
                  "</layer></map>",
         "compression \"zstd\" is not read"},
        {"chunks",
         header + "<layer width=\"1\" height=\"1\"><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"1\" "
                  "height=\"1\">1</chunk></data></layer></map>",
         "chunked"},
        {"huge layer", header + "<layer width=\"65536\" height=\"65536\"><data encoding=\"csv\">1</data></layer></map>",
         "more than 16777216 tiles"},
    };
    for (const auto& c : cases) {
        // The fixture lives through the whole loop, so the lines of the previous case must go
        // before this one is counted.
        logLines.clear();
        EXPECT_FALSE(TmxReader::parse(c.text, "maps/level9.tmx")) << c.name;
        // An ASSERT, because the checks below index logLines[0]. It also demands a single line, so
        // one fault must not set off a chain of follow-up messages.
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(logLines[0].rfind("TmxReader: maps/level9.tmx", 0), 0u) << logLines[0];
        EXPECT_NE(logLines[0].find(c.says), std::string::npos) << c.name << ": " << logLines[0];
    }
}

TEST_F(TmxReaderTest, AMissingOrBrokenFileGivesNothingWithItsName) {
    EXPECT_FALSE(TmxReader::readFile("maps/level404.tmx"));
    // The repeated call must fail like the first but add no second line.
    EXPECT_FALSE(TmxReader::readFile("maps/level404.tmx"));
    EXPECT_FALSE(TmxReader::readFile("../maps/level_tiled110.tmx"));
    ASSERT_EQ(logLines.size(), 3u);  // the missing map once; the refused name once, and why
    EXPECT_NE(logLines[0].find("maps/level404.tmx"), std::string::npos);

    // Cleared so that the count below covers only the broken file, which exists but does not
    // parse.
    logLines.clear();
    EXPECT_FALSE(TmxReader::readFile("maps/broken.tmx"));
    ASSERT_EQ(logLines.size(), 1u);
    // The prefix pins the line number too, so errors in files read from disk are located just as
    // those in parsed text are.
    EXPECT_EQ(logLines[0].rfind("TmxReader: maps/broken.tmx:4: not well-formed XML", 0), 0u) << logLines[0];
}

}  // namespace
