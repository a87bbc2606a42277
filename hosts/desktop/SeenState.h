// What the player last saw of the profile and the endless game, which a relaunch on the same data
// folder must show again; the exerciser keeps one and hands it from one life of the game to the next.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct SeenState {
    // What the endless game will show when it is opened again.
    enum class Endless {
        Unknown,         // no endless game seen yet
        Board,           // this board and score
        NewGame,         // a new game: its result was shown
        BoardOrNewGame,  // the player was leaving the game, for a new one or with the board kept
    };

    // The profile, once the game has read it.
    bool profileSeen = false;
    int gold = 0;
    int silver = 0;
    int lotteryCount = 0;
    int best = 0;
    int bestTile = 0;
    int energy = 0;
    int energyMax = 0;
    int energyCountdown = 0;  // seconds to the next refill, 0 when full
    int stars = 0;
    int maxLevel = 0;
    std::vector<std::pair<int, int>> props;  // id and count
    // The stored form of each unlocked level's progress, "-" for one the game holds no record of.
    std::vector<std::string> levelRecords;

    Endless endless = Endless::Unknown;
    std::vector<int> levels;  // the endless board's tile levels row by row, 0 for an empty cell
    int score = 0;

    // The calendar (seconds since 1970, and the game's seconds of the year), and the seconds it moved
    // on without the running game's energy countdown seeing them (clock jumps while playing): a
    // relaunch refills for those.
    double clock = 0;
    int yearSecond = 0;
    int uncountedSeconds = 0;

    // Reads the running game's profile and the calendar (the endless part is kept by the exerciser).
    void captureProfile();
    // The endless game on screen; false when none is.
    bool captureEndless();

    // One "key value" line per field.
    std::string toText() const;
    static bool fromText(const std::string& text, SeenState& out);

    // What the relaunched game's profile (`now`) shows otherwise, in words; empty when it all came back.
    std::string profileDifference(const SeenState& now) const;
    // What the reopened endless game (`now`) shows otherwise; empty when it is what was seen.
    std::string endlessDifference(const SeenState& now) const;
};

}  // namespace host
