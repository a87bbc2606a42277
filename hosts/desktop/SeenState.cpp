// What the player last saw, and how a relaunch compares with it.
#include "hosts/desktop/SeenState.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "engine/core/Director.h"

#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"

namespace host {

namespace {
// toText writes these names and fromText looks them up through this same function, so they have to
// differ from one another.
const char* endlessName(SeenState::Endless e) {
    switch (e) {
        case SeenState::Endless::Board:
            return "board";
        case SeenState::Endless::NewGame:
            return "new";
        case SeenState::Endless::BoardOrNewGame:
            return "either";
        case SeenState::Endless::Unknown:
            break;
    }
    return "unknown";
}

// Lists the cells in board order for the messages, such as "0,2,1", where 0 is an empty cell.
std::string boardText(const std::vector<int>& levels) {
    std::string text;
    for (int level : levels) text += (text.empty() ? "" : ",") + std::to_string(level);
    return text;
}

// Empty cells are kept as level 0, so only levels above that count as tiles.
int tilesOn(const std::vector<int>& levels) {
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](int level) { return level > 0; }));
}

// A fresh endless game: no score and its two starting tiles.
bool isNewGame(const SeenState& s) { return s.score == 0 && tilesOn(s.levels) == 2; }

// Refills a relaunch gives for `seconds` since the running interval began.
int refills(int seconds) { return seconds > 0 ? seconds / SAdminister::kEachTime : 0; }
}  // namespace

// The clock and yearSecond are taken even when no profile is loaded. In that case the other fields
// keep their old values, so `profileSeen` has to be checked before they are used.
void SeenState::captureProfile() {
    clock = engine::Director::getInstance()->getClock().now();
    yearSecond = GameTools::secondNow();
    profileSeen = SAdminister::hasInstance() && SAdminister::getInstance()->isInitialised();
    if (!profileSeen) return;
    SAdminister* profile = SAdminister::getInstance();
    gold = profile->getTotalGold();
    silver = profile->getTotalSilver();
    lotteryCount = profile->getLotteryCount();
    best = profile->getHighScore();
    bestTile = profile->getmaxNum();
    energy = profile->getEnargy();
    energyMax = profile->getEnargyMax();
    energyCountdown = profile->getEnargyDown();
    stars = profile->getStarNum();
    // The lists are emptied first because they are appended to, and a second capture into the same
    // object would otherwise double them.
    props.clear();
    for (const auto& [id, prop] : profile->getProps()) props.emplace_back(id, prop->getNum());
    LevelManage* progress = LevelManage::getInstance();
    maxLevel = progress->getMaxLevel();
    levelRecords.clear();
    for (int level = 1; level <= maxLevel; ++level) {
        // A level the game holds no record of (unlocked while running) has nothing to compare.
        const LevelInfo* record = progress->getLevelInfo(level);
        // Levels count from 1 and the list from 0, so level 3 is at index 2. The "-" holds a
        // missing record's place and keeps the later levels at their index.
        levelRecords.push_back(record ? record->toText() : "-");
    }
}

// Returns false and changes nothing unless an endless game is running. It does not set `endless`:
// what a relaunch should show is for the caller to decide.
bool SeenState::captureEndless() {
    GameLayer* game = GameLayer::getGameLayer();
    if (!game || !game->isRunning() || game->getGameMode() != kModeEndless) return false;
    levels.clear();
    for (const CellState& cell : game->getBoard().cells) levels.push_back(cell.tile.present ? cell.tile.level : 0);
    score = game->getScore();
    return true;
}

// Each line starts with a key that fromText must know, so a new field has to be added in both. The
// lines also travel inside MonkeyLives::Report, so a key must not be one of the report's own, such
// as "failure" or "visits".
std::string SeenState::toText() const {
    std::ostringstream out;
    out << "profile " << profileSeen << "\n";
    out << "gold " << gold << "\nsilver " << silver << "\nlottery " << lotteryCount << "\nbest " << best
        << "\nbestTile " << bestTile << "\nenergy " << energy << "\nenergyMax " << energyMax << "\nenergyCountdown "
        << energyCountdown << "\nstars " << stars << "\nmaxLevel " << maxLevel << "\n";
    out << "props";
    for (const auto& [id, count] : props) out << " " << id << ":" << count;
    out << "\n";
    for (const std::string& record : levelRecords) out << "levelRecord " << record << "\n";
    out << "endless " << endlessName(endless) << "\nlevels";
    for (int level : levels) out << " " << level;
    // Seventeen significant digits bring a double back exactly. The default of six would turn
    // 1700000123.5 into 1.7e+09 and lose the moment the next life's calendar starts from.
    out << "\nscore " << score << "\nclock " << std::setprecision(17) << clock << "\nyearSecond " << yearSecond
        << "\nuncounted " << uncountedSeconds << "\n";
    return out.str();
}

// An unknown key or an unreadable number gives false, while a missing key leaves its default.
// Empty text therefore reads as a default state and returns true, which is why the report also
// insists on an outcome line.
bool SeenState::fromText(const std::string& text, SeenState& out) {
    out = SeenState();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Finds the field for the keys that hold one whole number; null sends the line on to the
        // branches below.
        int* number = key == "gold"              ? &out.gold
                      : key == "silver"          ? &out.silver
                      : key == "lottery"         ? &out.lotteryCount
                      : key == "best"            ? &out.best
                      : key == "bestTile"        ? &out.bestTile
                      : key == "energy"          ? &out.energy
                      : key == "energyMax"       ? &out.energyMax
                      : key == "energyCountdown" ? &out.energyCountdown
                      : key == "stars"           ? &out.stars
                      : key == "maxLevel"        ? &out.maxLevel
                      : key == "score"           ? &out.score
                      : key == "yearSecond"      ? &out.yearSecond
                      : key == "uncounted"       ? &out.uncountedSeconds
                                                 : nullptr;
        if (number) {
            if (!(words >> *number)) return false;
        } else if (key == "clock") {
            if (!(words >> out.clock)) return false;
        } else if (key == "profile") {
            if (!(words >> out.profileSeen)) return false;
        } else if (key == "props") {
            int id = 0, count = 0;
            // Takes up the colon between the two numbers, so "3:5" gives id 3 and count 5. A line
            // with no props leaves the list empty.
            char colon = 0;
            while (words >> id >> colon >> count) out.props.emplace_back(id, count);
        } else if (key == "levelRecord") {
            std::string record;
            // Reads a single word, so the text of a level record must hold no spaces to come back
            // whole.
            words >> record;
            out.levelRecords.push_back(record);
        } else if (key == "endless") {
            std::string name;
            words >> name;
            // A name that matches none of these leaves `endless` at its default.
            for (Endless e : {Endless::Unknown, Endless::Board, Endless::NewGame, Endless::BoardOrNewGame}) {
                if (name == endlessName(e)) out.endless = e;
            }
        } else if (key == "levels") {
            int level = 0;
            while (words >> level) out.levels.push_back(level);
        } else if (!key.empty()) {
            return false;
        }
    }
    return true;
}

// This object is what was seen and `now` is what the relaunch shows. All differences are gathered
// into one message, and an empty one means a match, also when no profile had been seen to compare
// with. The clock, yearSecond and the countdown are not compared themselves; the last two only
// feed the energy sum.
std::string SeenState::profileDifference(const SeenState& now) const {
    if (!profileSeen) return "";
    if (!now.profileSeen) return "the profile was not read";
    std::string differences;
    // Adds one entry when the texts differ, for example "gold 90 where 100 was seen", with "; "
    // between entries.
    auto differ = [&](const std::string& what, const std::string& shown, const std::string& seen) {
        if (shown == seen) return;
        differences += (differences.empty() ? "" : "; ") + what + " " + shown + " where " + seen + " was seen";
    };
    auto number = [&](const char* what, int shown, int seen) {
        differ(what, std::to_string(shown), std::to_string(seen));
    };
    number("gold", now.gold, gold);
    number("silver", now.silver, silver);
    number("lucky-draw chances", now.lotteryCount, lotteryCount);
    number("best score", now.best, best);
    number("best tile", now.bestTile, bestTile);
    number("energy cap", now.energyMax, energyMax);
    // The countdown the player saw, the clock jumps it did not count and the time the relaunch took
    // have earned refills; a second either way is the countdown's rounding.
    if (energy < energyMax) {
        // The countdown runs down from kEachTime, so the difference is the part of the interval
        // already gone. If kEachTime were 300, a countdown of 100 with 350 uncounted seconds and
        // 60 for the relaunch would give 200 + 350 + 60 = 610, which is two refills.
        const int elapsed = SAdminister::kEachTime - energyCountdown + uncountedSeconds + (now.yearSecond - yearSecond);
        // The two bounds differ only near a whole interval: with the same 300, an elapsed 599
        // allows 1 refill (597 / 300) or 2 (601 / 300). Both stop at the energy cap, and a
        // negative time earns nothing.
        const int low = std::min(energyMax, energy + refills(elapsed - 2));
        const int high = std::min(energyMax, energy + refills(elapsed + 2));
        if (now.energy < low || now.energy > high) {
            differ("energy", std::to_string(now.energy),
                   std::to_string(energy) + " (" + std::to_string(low) +
                       (low == high ? "" : " to " + std::to_string(high)) + " after " + std::to_string(elapsed) +
                       " s of refill)");
        }
    } else {
        // At the cap or above it no refill is due, so the energy must be exactly what was seen.
        number("energy", now.energy, energy);
    }
    number("stars", now.stars, stars);
    number("highest unlocked level", now.maxLevel, maxLevel);
    for (const auto& [id, count] : props) {
        // A prop missing after the relaunch counts as 0, so one seen with a count of 0 may be
        // absent. Props that only the relaunch has are not looked at. The capture is written `id =
        // id` because C++17 does not let a lambda capture a structured binding directly.
        auto it = std::find_if(now.props.begin(), now.props.end(), [id = id](const auto& p) { return p.first == id; });
        number(("prop " + std::to_string(id) + " count").c_str(), it == now.props.end() ? 0 : it->second, count);
    }
    // Stops at the shorter list, since a different number of levels already shows up as the
    // highest unlocked level.
    for (size_t i = 0; i < levelRecords.size() && i < now.levelRecords.size(); ++i) {
        // Skips only levels that had no record when seen. A record that was seen and is now "-" is
        // reported as a difference.
        if (levelRecords[i] == "-") continue;
        differ("level " + std::to_string(i + 1) + " progress", now.levelRecords[i], levelRecords[i]);
    }
    return differences;
}

// What counts as a match depends on `endless` of the seen state, while `now` needs only its board
// and score. As above, empty means a match.
std::string SeenState::endlessDifference(const SeenState& now) const {
    // The lists are compared cell by cell, so the same tiles in other places do not match, and the
    // score has to agree too.
    const bool sameBoard = now.levels == levels && now.score == score;
    const std::string shown = "board " + boardText(now.levels) + " with score " + std::to_string(now.score);
    switch (endless) {
        case Endless::Board:
            if (sameBoard) return "";
            return "the endless game shows " + shown + " where board " + boardText(levels) + " with score " +
                   std::to_string(score) + " was seen";
        // The old board plays no part here: a score of 0 and two tiles are enough, whatever their
        // levels and places.
        case Endless::NewGame:
            if (isNewGame(now)) return "";
            return "the endless game shows " + shown + " where its result was seen (a new game was due)";
        // Either outcome is accepted, but not a mix, such as the seen board with its score gone
        // back to 0.
        case Endless::BoardOrNewGame:
            if (sameBoard || isNewGame(now)) return "";
            return "the endless game shows " + shown + " where board " + boardText(levels) + " with score " +
                   std::to_string(score) + " or a new game was due";
        // With nothing known of the endless game there is nothing to hold the relaunch to, so
        // whatever it shows passes.
        case Endless::Unknown:
            break;
    }
    return "";
}

}  // namespace host
