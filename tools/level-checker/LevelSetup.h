// One campaign level as the checker plays it: its record and map read through the game's own
// catalogue and board builder, the start boards of its games, and what the level is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/tilemap/TileMap.h"
#include "game/board/BoardState.h"

class LevelSetup {
public:
    // The level numbers that have a record in xml/level.xml, in order.
    static std::vector<int> recordedLevels();
    // Reads level `level`'s record and map and builds its board once. False, with `error` naming the
    // file and the problem, when the level has no record, its map cannot be read or gives no board.
    // Map problems the builder logs (objects it skips) are kept in `warnings`.
    static bool load(int level, LevelSetup& out, std::string& error);

    // The board of game `seed` before its first move, exactly as the screen would start it: built
    // from the map with that game's random numbers, on the player's `plays`-th start of the level,
    // with the two starting tiles when the level asks for them. Uses the game's catalogue, so it is
    // called on the main thread.
    BoardState startBoard(uint64_t seed, int plays) const;
    // The random numbers a game of this level draws for its board.
    uint64_t boardSeed(int game) const;

    int level = 0;
    std::string mapFile;
    BoardState built;             // as the builder gives it, before any tile is spawned
    float timedSpawnSeconds = 0;  // the timed spawn's interval; the board's state does not carry it
    std::vector<std::string> warnings;

    // The limit as people read it: "20 steps", "120 s".
    std::string limitText() const;
    // The goals: "make 16", "score 250", "2 gems".
    std::string goalText() const;
    // What the board holds besides plain tiles: walls, void cells, special tiles and cells,
    // monsters, the boss, scrolling, the clock and what spawns.
    std::string featureText() const;
    // The level runs against a clock: a time limit, or tiles that come on a timer.
    bool hasClock() const;

private:
    std::optional<engine::TileMap> map;
};
