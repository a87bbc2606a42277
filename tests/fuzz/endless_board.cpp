// Fuzz target: the saved endless board as the game resumes it. The text goes into the store under
// "tabledata", the endless board is built as the loading screen builds it, and gameInit lays the
// saved tiles out: every tile must then sit on a cell of the 4 x 4 board with a level from 0 to 15.
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/app/GameScene.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGame.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    fuzzing::startGame();
    GameTools::seedRandom(1);
    engine::KeyValueStore::getInstance().setStringForKey("tabledata",
                                                         std::string(reinterpret_cast<const char*>(data), size));
    GameScene* scene = GameScene::create();
    require(scene != nullptr, "the game screen cannot be made");
    LevelManage::getInstance()->initNormal();
    GameLayer* layer = scene->getGameLayer();
    layer->initNormalGame();
    layer->gameInit();

    require(layer->getRows() == 4 && layer->getCols() == 4, "the endless board is not 4 x 4");
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const Floor* cell = layer->getFloor(row, col);
            require(cell != nullptr, "a cell of the board is missing");
            if (!cell->Tiled) continue;
            require(cell->Tiled->Floor == cell, "a tile does not point back to its cell");
            require(cell->Tiled->Level >= 0 && cell->Tiled->Level <= 15, "a tile level outside 0 to 15");
        }
    }
    for (const Tiled* tile : layer->getAllTiles()) {
        require(tile->Level >= 0 && tile->Level <= 15, "a pooled tile has a level outside 0 to 15");
    }
    GameLayer::clearTileds();
    fuzzing::endInput();
    return 0;
}
