// The README's example script, run as written on the real game: from a fresh title to a move on
// the endless board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "tests/support/game/GameDriver.h"

namespace {

// The indented block that starts with "# start.txt:", without its indent.
std::string readmeScript() {
    std::ifstream readme(std::string(MM_SOURCE_ASSET_DIR) + "/../README.md");
    const std::string indent = "    ";
    std::string line, script;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (line.rfind(indent + "# start.txt:", 0) == 0) inside = true;
        if (!inside) continue;
        if (line.rfind(indent, 0) != 0) break;
        script += line.substr(indent.size()) + "\n";
    }
    return script;
}

TEST(ReadmeScriptTest, TheExampleScriptStartsTheEndlessGameAndMoves) {
    const std::string script = readmeScript();
    ASSERT_NE(script.find("wait-for"), std::string::npos) << script;
    GameDriver g;
    // The script's pictures and dump go to the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(g.driver().dataDir());
    g.launch();
    std::string error;
    const bool ran = g.driver().runScript(script, &error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;

    ASSERT_TRUE(g.game());
    EXPECT_EQ(g.game()->getGameMode(), 1);
    // Two tiles to start with, one more after the swipe.
    int tiles = 0;
    for (Floor* cell : g.game()->grid) tiles += cell->Tiled && cell->Tiled->Level > 0;
    EXPECT_EQ(tiles, 3);
    for (const char* file : {"title.png", "endless.png", "tree.json"}) {
        EXPECT_TRUE(std::filesystem::exists(g.driver().dataDir() + "/" + file)) << file;
    }
}

}  // namespace
