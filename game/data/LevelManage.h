// The level catalogue: the level being played (from xml/level.xml), its running limits, and the
// player's progress over all levels.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/data/Condition.h"
#include "game/data/LevelInfo.h"

class Prop;

class LevelManage : public engine::Ref {
public:
    static constexpr int kMaxLevel = 100;

    static LevelManage* getInstance();
    ~LevelManage() override;

    // Loads the progress: the highest unlocked level and one record per level up to it.
    void init();
    // Makes `level` the current level and loads its record.
    void initLevel(int level);
    // The fixed set-up of the endless game.
    void initNormal();

    LevelInfo* getLevelInfo(int level);
    LevelInfo* getCurrentLevelInfo() { return getLevelInfo(getLevel()); }
    // Counts a start (plays), a win (wins, stars) and the energy a win awarded into a level's record.
    void addLevelInfo(int level, int plays, int wins, int stars, int energy);
    void setMaxLevel(int n);
    Condition* getConditionForID(int kind, int number);
    // Note the order: kind, delta, number. False when the level has no such goal.
    bool changeCondition(int kind, int delta, int number);
    // Spawns until the next type-9 tile.
    int boardStep();

    virtual int getLevel() const { return level; }
    virtual void setLevel(int v) { level = v; }
    virtual const std::string& getFile() const { return file; }
    virtual void setFile(const std::string& v) { file = v; }
    virtual const std::string& getInfo() const { return info; }
    virtual void setInfo(const std::string& v) { info = v; }
    virtual const std::string& getReviveword() const { return reviveword; }
    virtual void setReviveword(const std::string& v) { reviveword = v; }
    virtual const std::vector<int>& getStartprop() const { return startprop; }
    virtual void setStartprop(const std::vector<int>& v) { startprop = v; }
    virtual std::vector<Condition>& getCondition() { return condition; }
    virtual const std::vector<Prop*>& getPlayProp() const { return playProp; }
    virtual void setPlayProp(const std::vector<Prop*>& props);
    virtual bool getBeginShow() const { return beginShow; }
    virtual void setBeginShow(bool v) { beginShow = v; }
    virtual const std::vector<int>& getRandomNumber() const { return randomNumber; }
    virtual void setRandomNumber(const std::vector<int>& v) { randomNumber = v; }
    virtual const std::vector<int>& getRandomOdds() const { return randomOdds; }
    virtual void setRandomOdds(const std::vector<int>& v) { randomOdds = v; }
    virtual int getMaxLevel() const { return maxLevel; }

    // Decodes a spawn value or a map "num": a plain number gives its level and buff 0; a multiple
    // of 10 packs number * 1000 + buff * 10. Returns the level; the buff goes to `buff`.
    static int decodeNumber(int value, int* buff);
    // The level showing `number` (2 gives 1, 1024 gives 10); 0 for anything below 2.
    static int levelOfNumber(int number);

    std::vector<int> spawnBuffs;
    bool spawnEnabled = true;
    int stepsLeft = 0;
    int stepLimit = 0;
    int stepsAtWin = 0;
    int secondsLeft = 0;
    int secondsAtWin = 0;
    int limitKind = 1;
    int starScores[4] = {0, 0, 0, 0};  // entries 1 to 3
    bool timedSpawn = false;
    float timedSpawnSeconds = 0;
    bool ballSpawn = false;
    int ballInterval = 0;
    bool boardSpawn = false;
    int boardSpawnLow = 0;
    int boardSpawnHigh = 0;
    int failProp = 0;
    std::vector<LevelInfo> levelInfos;

private:
    LevelManage() = default;
    void storeLevelInfo(const LevelInfo& info);

    int level = 1;
    std::string file;
    std::string info;
    std::string reviveword;
    std::vector<int> startprop;
    std::vector<Condition> condition;
    std::vector<Prop*> playProp;  // retained
    bool beginShow = false;
    std::vector<int> randomNumber;
    std::vector<int> randomOdds;
    int maxLevel = 1;
};
