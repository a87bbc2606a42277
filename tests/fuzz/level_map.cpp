// Fuzz target: a level's map as the campaign builds its board from it, then a few moves each way
// with the board's rules. Whatever the map says, the board stays within 64 x 6 cells, tiles keep
// levels from 0 to 15, monsters stand on cells of the board that know them, the boss covers cells
// of the board, and the board's text form reads back equal.
#include <string>

#include "engine/tilemap/TmxReader.h"
#include "game/board/BoardBuilder.h"
#include "game/board/BoardRules.h"
#include "game/data/LevelManage.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

namespace {

void checkBoard(const BoardState& b) {
    require(b.cols >= 0 && b.cols <= 6, "a board wider than 6 columns");
    require(b.rows >= 0 && b.rows <= 64, "a board taller than 64 rows");
    require(b.cells.size() == static_cast<size_t>(b.rows * b.cols), "the board does not hold rows x columns cells");
    require(b.endRow - b.firstRow <= 6 && b.firstRow >= 0 && b.endRow <= b.rows, "a live window off the board");
    for (size_t i = 0; i < b.cells.size(); ++i) {
        const CellState& c = b.cells[i];
        require(c.tile.level >= 0 && c.tile.level <= 15, "a tile level outside 0 to 15");
        if (c.monster >= 0) {
            require(static_cast<size_t>(c.monster) < b.monsters.size(), "a cell knows a monster that is not there");
            const MonsterState& m = b.monsters[static_cast<size_t>(c.monster)];
            require(b.index(m.row, m.col) == static_cast<int>(i), "a monster stands on a cell that does not know it");
        }
    }
    for (int cell : b.boss.cells) {
        require(cell >= 0 && static_cast<size_t>(cell) < b.cells.size(), "the boss covers a cell off the board");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    static bool prepared = false;
    if (!prepared) {
        LevelManage::getInstance()->initLevel(1);
        prepared = true;
    }
    const std::optional<engine::TileMap> map =
        engine::TmxReader::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz_level.tmx");
    BoardState board;
    if (!map || !BoardBuilder::campaign(*map, *LevelManage::getInstance(), 1, board)) return 0;
    checkBoard(board);
    MoveOutcome out;
    for (int i = 0; i < 8; ++i) {
        BoardRules(board, out).moveAll(static_cast<MoveDir>(i % 4));
        checkBoard(board);
    }
    BoardState again;
    std::string error;
    require(BoardState::fromText(board.toText(), again, error), "a built board's text does not read back");
    require(again == board, "a built board's text reads back as another board");
    return 0;
}
