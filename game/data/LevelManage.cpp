// The level catalogue and the stored level progress.
#include "game/data/LevelManage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"

namespace {

// Keeps the level being played and the player's progress over the levels. init reads the highest
// unlocked level and the level records from the encoded store; initLevel then fills goals, limits,
// spawn lists and prop bar from one record of the XML table, while initNormal sets up play from
// fixed values. During play changeCondition counts goals down in place, and addLevelInfo stores a
// changed record at once.
const char* const kLevelTable = "xml/level.xml";

// The goal fields of a level record, in the order the goal list is built, with their codes.
const std::pair<const char*, int> kGoalFields[] = {
    {"ice", 30},   {"snow", 31},     {"smallmonster", 3}, {"bigmonster", 18}, {"chain", 5},     {"ball", 6},
    {"board", 32}, {"compound", 11}, {"wipe", 12},        {"score", 13},      {"survival", 14}, {"yuliu1", 15},
};

// Empty pieces vanish, so "3,,5" gives 3 and 5 and later values move up one place; lists that are
// paired by index must not contain gaps.
std::vector<int> intList(const std::string* text) {
    std::vector<int> values;
    for (const std::string& piece : GameTools::splitString(text, ',')) values.push_back(GameTools::leadingInt(piece));
    return values;
}

// A missing record, a missing field and a stored 0 all read as 0, so callers cannot tell them
// apart.
int intField(const SXml::Record* record, const char* name) {
    if (!record) return 0;
    const std::string* value = SXml::field(*record, name);
    return value ? GameTools::leadingInt(*value) : 0;
}

std::string textField(const SXml::Record* record, const char* name) {
    if (!record) return std::string();
    const std::string* value = SXml::field(*record, name);
    return value ? *value : std::string();
}

// Null keeps a missing field distinct from one that holds "0", which the timed spawn set-up in
// initLevel depends on.
const std::string* rawField(const SXml::Record* record, const char* name) {
    return record ? SXml::field(*record, name) : nullptr;
}

}  // namespace

LevelManage* LevelManage::getInstance() {
    static LevelManage* instance = nullptr;
    if (!instance) {
        instance = new LevelManage();
        instance->init();
    }
    return instance;
}

LevelManage::~LevelManage() {
    for (Prop* p : playProp) p->release();
}

// Divides log10 of the number by log10 of 2 and cuts off the fraction, so 1000 gives 9. The check
// keeps 0 and negative numbers away from the logarithm.
int LevelManage::levelOfNumber(int number) {
    if (number < 2) return 0;
    return static_cast<int>(std::log10(static_cast<double>(number)) / 0.3010299956639812);
}

// Powers of two never end in 0, so the last digit tells the two forms apart: 16 gives level 4 and
// buff 0, while 4030 splits into 4, which is level 2, and 30 / 10, which is buff 3. A null buff is
// allowed.
int LevelManage::decodeNumber(int value, int* buff) {
    int b = 0;
    int level = 0;
    if (value % 10 != 0) {
        level = levelOfNumber(value);
    } else if (value != 0) {
        level = levelOfNumber(value / 1000);
        b = value % 1000 / 10;
    }
    if (buff) *buff = b;
    return level;
}

// The clamp bounds the loop and leaves at least one record whatever the store holds. Clearing the
// list lets init run again, but invalidates pointers that getLevelInfo returned earlier.
void LevelManage::init() {
    maxLevel = std::clamp(GameTools::getIntForKey("maxLevel", 1), 1, kMaxLevel);
    level = maxLevel;
    levelInfos.clear();
    for (int i = 1; i <= maxLevel; ++i) {
        levelInfos.push_back(LevelInfo::fromText(i, GameTools::getStringForKey("levelinfo" + std::to_string(i), "")));
    }
}

void LevelManage::initLevel(int newLevel) {
    level = newLevel;
    condition.clear();
    SXml* table = SXmlManage::getInstance()->createXml(kLevelTable);
    const SXml::Record* record = table ? table->dictionaryForKey(newLevel) : nullptr;

    for (const auto& [fieldName, code] : kGoalFields) {
        // Items are separated by semicolons: "2,10;4,5" under "ice" gives two goals of kind 30,
        // number 2 with count 10 and number 4 with count 5. A lone "7" is a count and leaves the
        // number at its default.
        for (const std::string& item : GameTools::splitString(rawField(record, fieldName), ';')) {
            const std::vector<std::string> values = GameTools::splitString(item, ',');
            if (values.empty()) continue;
            Condition goal;
            goal.kind = code;
            if (values.size() >= 2) {
                goal.number = GameTools::leadingInt(values[0]);
                goal.count = GameTools::leadingInt(values[1]);
            } else {
                goal.count = GameTools::leadingInt(values[0]);
            }
            // A count of 0 means no goal at all, so changeCondition later reports false for it.
            if (goal.count > 0) condition.push_back(goal);
        }
    }

    file = textField(record, "map");
    info = textField(record, "info");
    reviveword = textField(record, "reviveword");

    const int steps = intField(record, "step");
    stepsLeft = stepsAtWin = stepLimit = steps;
    if (steps > 0) limitKind = 1;
    const int seconds = intField(record, "time");
    secondsLeft = seconds;
    // Tested after the steps, so a level with both fields is limited by time: kind 0 is seconds,
    // kind 1 is steps.
    if (seconds > 0) limitKind = 0;

    for (int i = 1; i <= 3; ++i) starScores[i] = intField(record, ("evaluate" + std::to_string(i)).c_str());

    spawnEnabled = intField(record, "yuliu2") == 0;

    randomOdds.clear();
    randomNumber.clear();
    spawnBuffs.clear();
    // Odds and values are paired by index: "70,30" with "2,4030" gives odds 70 and 30, levels 1
    // and 2, and buffs 0 and 3.
    const std::vector<int> odds = intList(rawField(record, "yuliu3"));
    const std::vector<int> values = intList(rawField(record, "yuliu4"));
    for (size_t i = 0; i < odds.size(); ++i) {
        // An odds entry without a value of its own cannot be spawned; leaving it out keeps the
        // two lists the same length.
        if (i >= values.size()) {
            engine::logOnce("yuliu4:" + std::to_string(newLevel), "xml/level.xml: level " + std::to_string(newLevel) +
                                                                      " has fewer \"yuliu4\" than \"yuliu3\" entries");
            break;
        }
        int buff = 0;
        const int spawnLevel = decodeNumber(values[i], &buff);
        randomOdds.push_back(odds[i]);
        randomNumber.push_back(spawnLevel);
        spawnBuffs.push_back(buff);
    }

    beginShow = intField(record, "yuliu5") != 0;

    // The presence of the field turns timed spawning on, even with the value 0, unlike the ball
    // interval below, which must be positive.
    if (const std::string* interval = rawField(record, "constant_condition")) {
        timedSpawnSeconds = static_cast<float>(std::strtod(interval->c_str(), nullptr));
        timedSpawn = true;
    } else {
        timedSpawnSeconds = 0;
        timedSpawn = false;
    }

    ballInterval = intField(record, "ball_condition");
    ballSpawn = ballInterval > 0;

    const std::vector<int> range = intList(rawField(record, "board_condition"));
    // Exactly two numbers make a range; any other count turns this spawn off.
    if (range.size() == 2) {
        boardSpawnLow = range[0];
        boardSpawnHigh = range[1];
        boardSpawn = true;
    } else {
        boardSpawnLow = boardSpawnHigh = 0;
        boardSpawn = false;
    }

    startprop = intList(rawField(record, "startprop"));

    std::vector<Prop*> bar;
    // These pointers are borrowed from the profile's prop cache; setPlayProp takes the references
    // that keep them for the bar.
    for (int id : intList(rawField(record, "playprop"))) bar.push_back(SAdminister::getInstance()->getProp(id));
    setPlayProp(bar);

    failProp = intField(record, "failprop");
}

// New tiles are of level 1 or 2 with odds 80 to 20, without buffs. The current level, its texts
// and its star scores keep their earlier values.
void LevelManage::initNormal() {
    condition.clear();
    spawnEnabled = true;
    randomOdds = {80, 20};
    randomNumber = {1, 2};
    spawnBuffs = {0, 0};
    beginShow = true;
    timedSpawn = false;
    timedSpawnSeconds = 0;
    stepsLeft = stepsAtWin = stepLimit = 1;
    limitKind = 1;
    ballSpawn = false;
    ballInterval = 0;
    boardSpawn = false;
    boardSpawnLow = boardSpawnHigh = 0;
    startprop.clear();
    SAdminister* profile = SAdminister::getInstance();
    setPlayProp({profile->getProp(5), profile->getProp(4), profile->getProp(1), profile->getProp(2)});
    failProp = 0;
}

// The new props are retained before the old ones are released; otherwise a prop in both lists
// could be destroyed in between.
void LevelManage::setPlayProp(const std::vector<Prop*>& props) {
    for (Prop* p : props) p->retain();
    for (Prop* p : playProp) p->release();
    playProp = props;
}

// The result points into levelInfos and is null for a level without a record. Adding a record may
// move the list, so do not keep the pointer across addLevelInfo.
LevelInfo* LevelManage::getLevelInfo(int which) {
    for (LevelInfo& info : levelInfos) {
        if (info.level == which) return &info;
    }
    return nullptr;
}

// On an existing record plays, wins and energy are added, while stars only ever rise: 2 stars
// after a best of 3 leave 3. The energy budget stops at 0.
void LevelManage::addLevelInfo(int which, int plays, int wins, int stars, int energy) {
    LevelInfo* found = getLevelInfo(which);
    if (found) {
        if (stars != 0) {
            found->bestStars = std::max(found->bestStars, stars);
            found->starsCounted = std::max(found->starsCounted, stars);
        }
        found->plays += plays;
        found->wins += wins;
        found->energyBudget = std::max(0, found->energyBudget + energy);
    } else {
        LevelInfo fresh;
        fresh.level = which;
        fresh.bestStars = stars;
        fresh.plays = 1;
        levelInfos.push_back(fresh);
        // Taken after the push, since growing the list can move its records.
        found = &levelInfos.back();
    }
    storeLevelInfo(*found);
}

void LevelManage::storeLevelInfo(const LevelInfo& record) {
    GameTools::saveStringForKey("levelinfo" + std::to_string(record.level), record.toText());
}

// Only the limit changes here; the record of a newly opened level is made by addLevelInfo or by
// the next init.
void LevelManage::setMaxLevel(int n) {
    maxLevel = std::clamp(n, 1, kMaxLevel);
    GameTools::saveIntForKey("maxLevel", maxLevel);
}

Condition* LevelManage::getConditionForID(int kind, int number) {
    for (Condition& goal : condition) {
        if (goal.kind == kind && goal.number == number) return &goal;
    }
    return nullptr;
}

// A finished goal stays in the list with count 0, so further calls still find it and return true.
bool LevelManage::changeCondition(int kind, int delta, int number) {
    Condition* goal = getConditionForID(kind, number);
    if (!goal) return false;
    goal->count = std::max(0, goal->count + delta);
    return true;
}

int LevelManage::boardStep() { return GameTools::random(boardSpawnLow, boardSpawnHigh); }
