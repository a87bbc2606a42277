// The progress of one level: best stars, plays, wins, energy budget and stars already counted.
#pragma once

#include <string>

struct LevelInfo {
    int level = 0;
    int bestStars = 0;
    int plays = 0;
    int wins = 0;
    int energyBudget = 5;
    int starsCounted = 0;

    // "level,bestStars,plays,wins,energyBudget,starsCounted", the stored form.
    std::string toText() const;
    // Reads a stored progress text for level `level`; an empty text gives the default record.
    static LevelInfo fromText(int level, const std::string& text);
};
