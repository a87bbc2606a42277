// Fuzz target: a level's map as the campaign builds its board from it, then a swipe each way
// through the real input. Whatever the map says, every cell and tile must stay on the board: tiles
// and their cells point at each other, levels stay from 0 to 15, monsters stand on cells of the
// board and the boss covers cells of it.
#include <string>

#include "engine/core/Director.h"
#include "game/app/GameScene.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGame.h"

using fuzzing::require;

namespace {

bool onBoard(const GameLayer* layer, const Floor* cell) {
    if (!cell) return false;
    for (const Floor* c : layer->grid) {
        if (c == cell) return true;
    }
    return false;
}

void checkBoard(const GameLayer* layer) {
    require(layer->getCols() >= 0 && layer->getCols() <= 6, "a board wider than 6 columns");
    require(layer->getRows() >= 0 && layer->getRows() <= 64, "a board taller than 64 rows");
    require(layer->grid.size() == static_cast<size_t>(layer->getRows() * layer->getCols()),
            "the grid does not hold rows x columns cells");
    for (const Floor* cell : layer->grid) {
        require(cell != nullptr, "a cell of the board is missing");
        if (cell->Tiled) require(cell->Tiled->Floor == cell, "a tile does not point back to its cell");
        if (cell->Smallmonster) require(cell->Smallmonster->getParent() != nullptr, "a cell holds a removed monster");
    }
    for (const Tiled* tile : layer->getAllTiles()) {
        require(tile->Level >= 0 && tile->Level <= 15, "a tile level outside 0 to 15");
        if (tile->Floor && tile->Floor->Tiled == tile) require(onBoard(layer, tile->Floor), "a tile on a foreign cell");
    }
    for (const Monster* monster : layer->monsters) {
        require(monster->Row >= 0 && monster->Row < layer->getRows() && monster->Col >= 0 &&
                    monster->Col < layer->getCols(),
                "a monster off the board");
    }
    if (layer->boss) {
        for (const Floor* cell : layer->boss->cells)
            require(onBoard(layer, cell), "the boss covers a cell off the board");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::startGame();
    GameTools::seedRandom(1);
    const std::string map = environment.writeScratch("fuzz_level.tmx", data, size);
    LevelManage* levels = LevelManage::getInstance();
    levels->setLevel(1);
    levels->setFile(map);
    GameScene* scene = GameScene::create();
    require(scene != nullptr, "the game screen cannot be made");
    GameLayer* layer = scene->getGameLayer();
    layer->initLevelGame();
    layer->initGameKuang();
    environment.driver().runScene(scene);
    environment.driver().runFrames(3);
    checkBoard(layer);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 from(win.width / 2, win.height / 2);
    static const engine::Vec2 kSteps[] = {engine::Vec2(0, 200), engine::Vec2(0, -200), engine::Vec2(-200, 0),
                                          engine::Vec2(200, 0)};
    // A map that gives no board has nothing to swipe.
    for (int i = 0; layer->getRows() > 0 && i < 4; ++i) {
        environment.driver().swipe(from, from + kSteps[i], 3);
        environment.driver().runFrames(20);
        checkBoard(layer);
    }
    environment.driver().runScene(environment.stage());
    environment.driver().runFrames(2);
    GameLayer::clearTileds();
    fuzzing::endInput();
    return 0;
}
