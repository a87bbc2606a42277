// Fuzz target: the saved endless board as the game resumes it. The text is read as the endless game
// reads its stored board, laid out on a fresh 4 x 4 board, and played with the rules for a few
// moves: tiles keep levels from 0 to 15, the board stays 4 x 4, and its saved form reads back.
#include <string>

#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/data/LevelManage.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    static bool prepared = false;
    if (!prepared) {
        LevelManage::getInstance()->initNormal();
        prepared = true;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    BoardState board = BoardBuilder::endless(*LevelManage::getInstance(), 1);
    const std::vector<int> levels = BoardBuilder::readSavedBoard(text, 16);
    require(levels.empty() || levels.size() == 16, "a saved board of the wrong size was taken");
    MoveOutcome out;
    BoardRules rules(board, out);
    for (size_t cell = 0; cell < levels.size(); ++cell) {
        require(levels[cell] >= 0 && levels[cell] <= 15, "a saved level outside 0 to 15 was taken");
        if (levels[cell] > 0) rules.appear(static_cast<int>(cell), kTileNumber, levels[cell]);
    }
    for (int dir = 0; dir < 4; ++dir) BoardRules(board, out).moveAll(static_cast<MoveDir>(dir));
    require(board.rows == 4 && board.cols == 4 && board.cells.size() == 16, "the endless board is not 4 x 4");
    std::string saved;
    for (const CellState& cell : board.cells) {
        require(cell.tile.level >= 0 && cell.tile.level <= 15, "a tile level outside 0 to 15");
        saved += std::to_string(cell.tile.present ? cell.tile.level : 0) + ",";
    }
    require(BoardBuilder::readSavedBoard(saved, 16).size() == 16, "a board's saved form does not read back");
    return 0;
}
