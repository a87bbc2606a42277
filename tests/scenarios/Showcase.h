// The showcase level, which holds every special tile and cell, is kept with the test fixtures
// (map/showcase.tmx and its record) while the campaign has no number for it: the tests that play
// it put it in the level table under a number of their own.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "engine/platform/FileUtils.h"
#include "tests/support/game/GameDriver.h"

namespace showcase {

inline std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped level table with the showcase in place of `level`, read before the shipped one.
// Call before launch: the game reads its tables once.
inline bool useShowcaseAs(GameDriver& g, int level) {
    const std::string table = readAll(std::string(MM_SOURCE_ASSET_DIR) + "/xml/level.xml");
    std::smatch found;
    const std::string fixture = readAll(std::string(MM_TEST_FIXTURE_DIR) + "/map/showcase-record.xml");
    if (!std::regex_search(fixture, found, std::regex("<RECORD id=\"[0-9]+\"[^\n]*"))) return false;
    const std::string record =
        std::regex_replace(found.str(), std::regex("id=\"[0-9]+\""), "id=\"" + std::to_string(level) + "\"");
    const std::regex shipped("<RECORD id=\"" + std::to_string(level) + "\"[^\n]*");
    if (!std::regex_search(table, shipped)) return false;
    const std::string root = g.driver().dataDir() + "/showcase";
    mkdir(root.c_str(), 0755);
    mkdir((root + "/xml").c_str(), 0755);
    std::ofstream(root + "/xml/level.xml") << std::regex_replace(table, shipped, record);
    engine::FileUtils::getInstance().addSearchPath(root, true);
    return true;
}

}  // namespace showcase
