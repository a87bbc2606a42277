// The board test fixture.
#include "tests/game/board/BoardFixture.h"

#include <algorithm>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/app/GameScene.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/widgets/CustomManage.h"

using engine::Vec2;

// Runs a campaign board inside a real GameScene so that tests can set it up, swipe on it and read
// it back. The constructor prepares the shared services first: search path, recording audio,
// random seed and armature files. load() has to come before the helpers, because it sets the
// _layer they work through. levels() reads the Floor and Tiled objects on screen, while
// stateLevels() reads the plain BoardState. setLevels() and put() change a copy of that state and
// hand it back through setBoard(), and swipe() goes through the driver's input.
BoardFixture::BoardFixture(engine::Size frame) : _driver(frame) {
    engine::FileUtils::getInstance().addSearchPath(std::string(MM_TEST_FIXTURE_DIR) + "/catalogue", true);
    _audio = &engine::AudioService::getInstance().useRecordingBackend();
    MusicManage::initMusic();
    CustomManage::getInstance()->init();
    GameTools::seedRandom(1234);
    for (const char* file : {"animation/xinpai2.ExportJson", "animation/guanka_paizhi.ExportJson",
                             "animation/tongguan.ExportJson", "animation/lvmaozi.ExportJson",
                             "animation/daoju1.ExportJson", "animation/dchongwu.ExportJson",
                             "animation/fuhuotexiao.ExportJson"}) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    }
}

// A static call, so it also works when load() never ran and _layer is still null.
BoardFixture::~BoardFixture() { GameLayer::clearTileds(); }

void BoardFixture::load(int level, bool waitForStart) {
    LevelManage* levels = LevelManage::getInstance();
    levels->setLevel(level);
    // The board is under test, not the tutorial: the level was won before, so it runs no guide.
    if (!levels->getLevelInfo(level)) {
        // The line that raises wins dereferences what getLevelInfo returns, so a level without a
        // record gets one first.
        LevelInfo record;
        record.level = level;
        levels->levelInfos.push_back(record);
    }
    // Only raises the count: 0 becomes 1, while 3 stays 3.
    levels->getLevelInfo(level)->wins = std::max(1, levels->getLevelInfo(level)->wins);
    GameScene* scene = GameScene::create();
    _layer = scene->getGameLayer();
    _layer->initLevelGame();
    _layer->initCondition();
    _layer->initGameKuang();
    _driver.runScene(scene);
    _driver.runFrames(8);
    // A level with goals introduces them first; the board takes swipes once the game has begun.
    for (int frame = 0; waitForStart && frame < 600 && _layer->getGameState() == 0; ++frame) _driver.runFrames(1);
}

std::vector<std::vector<int>> BoardFixture::levels() const {
    const BoardState& board = _layer->getBoard();
    std::vector<std::vector<int>> out;
    // Rows count from the bottom and endRow is exclusive: a window of 0 to 4 is read as rows 3, 2,
    // 1, 0.
    for (int i = board.endRow - 1; i >= board.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < board.cols; ++j) {
            Floor* cell = _layer->getFloor(i, j);
            if (cell->Type == kCellVoid) {
                row.push_back(-1);
            } else {
                // A tile of level 0 reads the same as an empty cell.
                row.push_back(cell->Tiled ? cell->Tiled->Level : 0);
            }
        }
        out.push_back(row);
    }
    return out;
}

std::vector<std::vector<int>> BoardFixture::stateLevels() const {
    const BoardState& board = _layer->getBoard();
    std::vector<std::vector<int>> out;
    for (int i = board.endRow - 1; i >= board.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < board.cols; ++j) {
            const CellState& cell = board.cell(i, j);
            // Uses the same row order and the same codes as levels(), so the two results can be
            // compared directly.
            row.push_back(cell.type == kCellVoid ? -1 : cell.tile.present ? cell.tile.level : 0);
        }
        out.push_back(row);
    }
    return out;
}

void BoardFixture::setLevels(const std::vector<std::vector<int>>& rows, int type) {
    BoardState board = _layer->getBoard();
    // Clears rows outside the live window too; cell types and walls stay.
    for (CellState& cell : board.cells) cell.tile = TileState();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int i = board.endRow - 1 - static_cast<int>(r);
        for (size_t j = 0; j < rows[r].size(); ++j) {
            // Negative entries are skipped like 0, so the -1 that levels() gives for a void cell
            // can be passed back in.
            if (rows[r][j] <= 0) continue;
            TileState& tile = board.tile(i, static_cast<int>(j));
            tile.present = true;
            tile.type = type;
            tile.level = rows[r][j];
        }
    }
    _layer->setBoard(board);
}

Tiled* BoardFixture::put(int row, int col, int level, int type) {
    BoardState board = _layer->getBoard();
    TileState& tile = board.tile(row, col);
    // Starts from a blank tile so that no buff, gem or streak of the cell's former tile is left.
    tile = TileState();
    tile.present = true;
    // The state holds double snow as plain snow with two layers left, so the type is translated
    // here.
    tile.type = type == kTileDoubleSnow ? kTileSnow : type;
    tile.layersLeft = type == kTileDoubleSnow ? 2 : 1;
    tile.level = level;
    _layer->setBoard(board);
    return _layer->getFloor(row, col)->Tiled;
}

void BoardFixture::swipe(MoveDir dir) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const Vec2 from(win.width / 2, win.height / 2);
    // Indexed by the MoveDir value, so the entries must keep the order of that enum.
    static const Vec2 kSteps[] = {Vec2(0, 200), Vec2(0, -200), Vec2(-200, 0), Vec2(200, 0)};
    _driver.swipe(from, from + kSteps[dir], 3);
    _driver.runFrames(20);
    // What comes after the move (teleports, a buff's payout) has been shown when touches are back.
    for (int i = 0; i < 180 && _layer->getGameState() == 1 && (_layer->isTouchLocked() || _layer->getChildByTag(1000));
         ++i) {
        // At most 180 single frames, so a lock that stays closed ends the wait instead of hanging
        // the test.
        _driver.runFrames(1);
    }
    _driver.runFrames(8);
}
