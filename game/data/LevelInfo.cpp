// Level progress records and their stored text.
#include "game/data/LevelInfo.h"

#include <algorithm>

#include "game/data/GameTools.h"

std::string LevelInfo::toText() const {
    return std::to_string(level) + "," + std::to_string(bestStars) + "," + std::to_string(plays) + "," +
           std::to_string(wins) + "," + std::to_string(energyBudget) + "," + std::to_string(starsCounted);
}

LevelInfo LevelInfo::fromText(int level, const std::string& text) {
    LevelInfo info;
    info.level = level;
    const std::vector<std::string> pieces = GameTools::splitString(text, ',');
    if (pieces.empty()) return info;
    // Pieces missing from a short text keep their defaults; stars stay within 0 to 3 so that a
    // tampered store cannot point the map at star pictures that do not exist.
    auto piece = [&](size_t i, int fallback) {
        return i < pieces.size() ? GameTools::leadingInt(pieces[i]) : fallback;
    };
    info.bestStars = std::clamp(piece(1, 0), 0, 3);
    info.plays = std::max(0, piece(2, 0));
    info.wins = std::max(0, piece(3, 0));
    info.energyBudget = std::max(0, piece(4, 5));
    info.starsCounted = pieces.size() > 5 ? std::clamp(piece(5, 0), 0, 3) : 0;
    return info;
}
