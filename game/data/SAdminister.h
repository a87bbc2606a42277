// The player's profile: gold, silver, energy and its refill, lucky-draw chances, sign-in day,
// stars, endless bests and the props. Every change is saved at once.
#pragma once

#include <map>

#include "engine/base/Ref.h"

class Prop;

class SAdminister : public engine::Ref {
public:
    static constexpr int kEachTime = 300;
    static constexpr int kDefaultEnargyMax = 30;
    // The one id under which the "energy is full" notification is scheduled.
    static constexpr int kEnargyNotificationId = 1001;

    static SAdminister* getInstance();
    // Ends the profile (and with it the record-table cache), as the application's end does.
    static void destroyInstance();
    static bool hasInstance();
    ~SAdminister() override;

    // Loads the profile once per run; later calls do nothing.
    void initGame();

    void changeGold(int delta);
    void changeSilver(int delta);
    void changeLottery(int delta);
    void changeStar(int delta);
    void setLoginCount(int n);
    void saveHighScore();
    void saveMaxNum();
    // The prop of that id, made on first request.
    Prop* getProp(int id);
    // Every prop made so far, by id.
    const std::map<int, Prop*>& getProps() const { return props; }

    // Loads energy and credits the refills earned since the interval began.
    void initEnargy();
    void changeEnargy(int delta);
    void setEnargyTime();
    // Seconds until the energy is full.
    int getMaxEnargyTime() const;
    void setEnargyMax(int n);
    // The per-second refill tick.
    void enargyTick();
    // Whether today is a new day for the daily sign-in: a later calendar day than the last claim.
    static bool isSignDayNew();

    virtual int getTotalGold() const { return totalGold; }
    virtual void setTotalGold(int v) { totalGold = v; }
    virtual int getTotalSilver() const { return totalSilver; }
    virtual void setTotalSilver(int v) { totalSilver = v; }
    virtual int getLoginCount() const { return loginCount; }
    virtual int getEnargy() const { return enargy; }
    virtual void setEnargy(int v) { enargy = v; }
    virtual int getEnargyMax() const { return enargyMax; }
    virtual int getEnargyDown() const { return enargyDown; }
    virtual void setEnargyDown(int v) { enargyDown = v; }
    virtual int getEachTime() const { return eachTime; }
    virtual bool getIsSign() const { return isSign; }
    virtual void setIsSign(bool v) { isSign = v; }
    virtual int getSignCount() const { return signCount; }
    virtual void setSignCount(int v) { signCount = v; }
    virtual int getStarNum() const { return starNum; }
    virtual int getStarMax() const { return starMax; }
    virtual void setStarMax(int v) { starMax = v; }
    virtual int getLotteryCount() const { return lotteryCount; }
    virtual int getHighScore() const { return highScore; }
    virtual void setHighScore(int v) { highScore = v; }
    virtual int getmaxNum() const { return maxNum; }
    virtual void setmaxNum(int v) { maxNum = v; }
    bool isInitialised() const { return initialised; }

    // The online setting of the lucky draw (pop-up mode), which the lucky-draw screens read.
    bool luckyDrawPopup = false;

private:
    SAdminister() = default;
    void deriveSignCount();
    void readOnlineSettings();
    // Schedules (or cancels) the "energy is full" notification for the current state.
    void scheduleFullNotification();

    int totalGold = 0;
    int totalSilver = 0;
    int loginCount = 0;
    int enargy = 0;
    int enargyMax = 0;
    int enargyDown = 0;
    int eachTime = kEachTime;
    bool isSign = false;
    int signCount = 0;
    int starNum = 0;
    int starMax = 0;
    int lotteryCount = 0;
    int highScore = 0;
    int maxNum = 0;
    std::map<int, Prop*> props;  // retained
    bool initialised = false;
    bool deferNotification = false;
};
