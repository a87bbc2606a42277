// Makes the state of a board: a campaign level's from its map and record, the endless game's 4 x 4.
// The screen builds its cells and tiles from what this gives; the level checker plays it as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardState.h"

class LevelManage;

namespace engine {
struct TileMap;
}

class BoardBuilder {
public:
    // The board of the level `levels` holds now, from its map. A map that gives no board gives
    // false; objects the board cannot hold are logged with the map's file name and skipped.
    static bool campaign(const engine::TileMap& map, LevelManage& levels, uint64_t seed, BoardState& out);
    // The endless board: 4 x 4, empty, with the fixed spawn rules the catalogue holds for it.
    static BoardState endless(LevelManage& levels, uint64_t seed);
    // The levels of a saved endless board ("1,0,3,..." row by row from the bottom), or nothing when
    // the text is not a board of that many cells with levels a tile can have.
    static std::vector<int> readSavedBoard(const std::string& text, int cells);
    // The attacks of boss `id` from the boss table into `boss`; false (logged) when the table has no
    // such record, and such a boss cannot play.
    static bool bossRecord(int id, BossState& boss);
    // A seed for a new board's random numbers, drawn from the game's generator.
    static uint64_t drawSeed();
};
