// The player's profile and the energy refill.
#include "game/data/SAdminister.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/NotificationManager.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SResManage.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/WinScene.h"

namespace {
// Holds the player's single profile: currencies, stars, sign-in state, props and the energy that
// refills with time. initGame loads it once, credits energy earned while away and starts a tick
// each second, which counts enargyDown to 0, adds one unit and begins the next interval. The
// amount, the countdown and the stored start time have to agree, so changeEnargy and setEnargyTime
// save them as they change. The pointer is returned by reference so that destroyInstance can clear
// it.
SAdminister*& instance() {
    static SAdminister* profile = nullptr;
    return profile;
}
const char* const kTickKey = "SAdminister::enargyTick";
}  // namespace

// Creates an empty profile on first use; the stored values arrive only with initGame.
SAdminister* SAdminister::getInstance() {
    if (!instance()) {
        instance() = new SAdminister();
        instance()->isSign = false;
    }
    return instance();
}

bool SAdminister::hasInstance() { return instance() != nullptr; }

// The tick hangs on the scheduler's global target, not on the profile, so it has to be removed
// separately.
void SAdminister::destroyInstance() {
    if (!instance()) return;
    engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, engine::Scheduler::globalTarget());
    instance()->release();
    instance() = nullptr;
    SXmlManage::destroyInstance();
}

// Gives back the one reference getProp took for each cached prop; props retained elsewhere live
// on.
SAdminister::~SAdminister() {
    for (auto& entry : props) entry.second->release();
}

void SAdminister::initGame() {
    // A second run would count another login and credit energy again.
    if (initialised) return;
    initialised = true;
    MusicManage::initMusic();
    SResManage::initRes();
    LevelManage* levels = LevelManage::getInstance();

    for (int id : {1, 2, 4, 3, 5, 6, 7, 8, 10, 11, 12}) getProp(id);

    totalGold = std::max(0, GameTools::getIntForKey("gold", 0));
    totalSilver = std::max(0, GameTools::getIntForKey("silver", 0));
    loginCount = GameTools::getIntForKey("loginCount", 0);
    lotteryCount = std::max(0, GameTools::getIntForKey("lotteryCount", 0));
    // Counted before the test below, so the very first start sees 1 and writes the initial store
    // entries.
    setLoginCount(loginCount + 1);
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    highScore = std::max(0, store.getIntegerForKey("HighScore", 0));
    maxNum = std::max(0, store.getIntegerForKey("maxNum", 0));

    if (loginCount == 1) {
        saveHighScore();
        saveMaxNum();
        store.setStringForKey("tabledata", "0");
        store.setIntegerForKey("tablescore", 0);
    }

    initEnargy();

    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) {
            // Asks hasInstance first, because getInstance alone would create a new profile after
            // destroyInstance.
            if (hasInstance()) getInstance()->enargyTick();
        },
        engine::Scheduler::globalTarget(), 1.0f, false, kTickKey);

    deriveSignCount();

    starNum = store.getIntegerForKey("_star", 0);
    // Three stars for each unlocked level, so 12 levels give 36.
    starMax = 3 * levels->getMaxLevel();
    MapScene::mapMaxLevel = levels->getMaxLevel();

    readOnlineSettings();
}

bool SAdminister::isSignDayNew() {
    // The calendar day of the last claim, when it was kept: only a later day is a new one, so a
    // clock turned back gives no second claim and a year later the same date counts again.
    const std::string lastClaim = GameTools::getStringForKey("signDate", "");
    if (!lastClaim.empty()) return GameTools::dayNow() > GameTools::leadingInt(lastClaim);
    // A profile that never signed in has "sign" 0 and no "signDay": that is a new day too, even
    // on 1 January, whose day of the year is also 0.
    const bool neverSigned =
        GameTools::getIntForKey("sign", 0) == 0 && GameTools::getStringForKey("signDay", "").empty();
    // Used when no claim date is stored: any other day of the year counts as new, an earlier one
    // too.
    return GameTools::getIntForKey("signDay", 0) != GameTools::getNowTime().yearDay || neverSigned;
}

// A result of 0 means nothing to claim today. Otherwise it is the stored day: "sign" 0 gives 1, 3
// gives 3, and values outside 0 to 7 give 0.
void SAdminister::deriveSignCount() {
    signCount = 0;
    const int nextDay = GameTools::getIntForKey("sign", 0);
    if (isSignDayNew()) {
        if (nextDay == 0) {
            signCount = 1;
        } else if (nextDay >= 1 && nextDay <= 7) {
            signCount = nextDay;
        }
    }
    signCount = std::max(0, signCount);
}

void SAdminister::readOnlineSettings() {
    luckyDrawPopup = UMClickAgent::getConfigParams("ischoujiang") == "1";
    GameLayer::isfuhuoxianzhi = UMClickAgent::getConfigParams("fuhuoxianzhi") == "1";
    const std::string odds = UMClickAgent::getConfigParams("chaodds");
    // An empty, zero or negative setting keeps the odds already in WinScene.
    if (!odds.empty() && GameTools::leadingInt(odds) > 0) WinScene::adodds = GameTools::leadingInt(odds);
}

// The total stops at 0 without reporting a shortfall: 50 gold less 80 leaves 0, so a caller has to
// check the price beforehand.
void SAdminister::changeGold(int delta) {
    if (delta == 0) return;
    totalGold = std::max(0, totalGold + delta);
    GameTools::saveIntForKey("gold", totalGold);
}

void SAdminister::changeSilver(int delta) {
    if (delta == 0) return;
    totalSilver = std::max(0, totalSilver + delta);
    GameTools::saveIntForKey("silver", totalSilver);
}

void SAdminister::changeLottery(int delta) {
    lotteryCount = std::max(0, lotteryCount + delta);
    GameTools::saveIntForKey("lotteryCount", lotteryCount);
}

void SAdminister::changeStar(int delta) {
    starNum += delta;
    engine::KeyValueStore::getInstance().setIntegerForKey("_star", starNum);
}

void SAdminister::setLoginCount(int n) {
    loginCount = n;
    GameTools::saveIntForKey("loginCount", n);
}

void SAdminister::saveHighScore() { engine::KeyValueStore::getInstance().setIntegerForKey("HighScore", highScore); }

void SAdminister::saveMaxNum() { engine::KeyValueStore::getInstance().setIntegerForKey("maxNum", maxNum); }

// Each id has one shared Prop, created on first request. The cache owns a reference; a caller that
// keeps the pointer beyond the profile's life must retain it.
Prop* SAdminister::getProp(int id) {
    auto it = props.find(id);
    if (it != props.end()) return it->second;
    Prop* prop = Prop::create(id);
    prop->retain();
    props[id] = prop;
    return prop;
}

// Turns the time since the stored start into energy. If an interval were 600 seconds, 1500 elapsed
// seconds would credit 2 units, leave 300 on the countdown and move the start to 300 seconds ago,
// provided the cap is not reached.
void SAdminister::initEnargy() {
    // The energy and the start of its interval go to the store together, or a refill could be lost.
    engine::KeyValueStore::Batch together;
    // The store may be edited or damaged: no negative energy, and a cap that refilling can reach.
    enargy = std::max(0, GameTools::getIntForKey("enargy", 0));
    enargyMax = std::max(1, GameTools::getIntForKey("enargy_max", kDefaultEnargyMax));
    const int start = GameTools::getIntForKey("enargy_time", 0);
    // setEnargyTime computes with this member, so it must be set before the calls below.
    eachTime = kEachTime;
    enargyDown = 0;
    if (enargy < enargyMax) {
        const int elapsed = GameTools::secondNow() - start;
        if (elapsed > 0) {
            // The notification waits until the countdown is known, or it would come early.
            deferNotification = true;
            changeEnargy(std::min(elapsed / kEachTime, enargyMax - enargy));
            deferNotification = false;
            if (enargy < enargyMax) {
                // An exact multiple of the interval leaves remainder 0 and so begins a full
                // interval.
                enargyDown = kEachTime - elapsed % kEachTime;
                // The credit saved the start as now; the running interval began earlier.
                setEnargyTime();
            }
            scheduleFullNotification();
        } else {
            // A start in the future would hold back every later resume until the clock catches up.
            enargyDown = kEachTime;
            setEnargyTime();
        }
    }
    if (MapScene::_oneself) MapScene::_oneself->updateTili();
    if (EnargyShopScene* shop = EnargyShopScene::getMenuLayer()) shop->updateTili();
}

// A gain counts only below the cap but is not cut to it: 4 of 5 plus 3 gives 7. A loss stops at 0
// and leaves a running countdown alone, so spending does not delay the next unit. A delta of 0
// just saves.
void SAdminister::changeEnargy(int delta) {
    engine::KeyValueStore::Batch together;
    if (delta > 0) {
        if (enargy < enargyMax) {
            enargy += delta;
            if (enargy >= enargyMax) enargyDown = 0;
            // Without a running countdown the start becomes now; otherwise the stored start is
            // still right.
            if (enargyDown == 0) setEnargyTime();
        }
    } else if (delta < 0) {
        enargy = std::max(0, enargy + delta);
        setEnargyTime();
        if (enargyDown == 0) enargyDown = kEachTime;
    }
    GameTools::saveIntForKey("enargy", enargy);
    if (!deferNotification) scheduleFullNotification();
}

// Replans after each change: a new time while energy is lacking, removal once it is full.
void SAdminister::scheduleFullNotification() {
    const int untilFull = getMaxEnargyTime();
    if (untilFull > 0) {
        NotificationManager::getInstance()->notification(SXmlManage::wordText("tilijiaman"), untilFull,
                                                         kEnargyNotificationId);
    } else {
        NotificationManager::getInstance()->removeNotification();
    }
}

// Stores when the running interval began, not when it ends: with 200 of 600 seconds left, that is
// 400 seconds ago.
void SAdminister::setEnargyTime() {
    const int now = GameTools::secondNow();
    GameTools::saveIntForKey("enargy_time", enargyDown > 0 ? now - (eachTime - enargyDown) : now);
}

// The next unit needs only the running countdown, the others a whole interval each: 3 of 5 with
// 200 of 600 seconds left gives 200 + 600 = 800.
int SAdminister::getMaxEnargyTime() const {
    if (enargy >= enargyMax) return 0;
    return enargyDown + (enargyMax - enargy - 1) * kEachTime;
}

void SAdminister::setEnargyMax(int n) {
    engine::KeyValueStore::Batch together;
    if (n > enargyMax) changeEnargy(n - enargyMax);
    enargyMax = n;
    setEnargyTime();
    if (enargyDown == 0) enargyDown = kEachTime;
    GameTools::saveIntForKey("enargy_max", enargyMax);
}

// A countdown of 0 means no refill is running, so the tick leaves at once.
void SAdminister::enargyTick() {
    if (enargyDown <= 0) return;
    --enargyDown;
    if (enargyDown == 0) {
        // changeEnargy runs here with a countdown of 0, which would make the time to full one
        // interval short; the notification waits for the new countdown.
        deferNotification = true;
        changeEnargy(1);
        deferNotification = false;
        if (enargy < enargyMax) enargyDown = kEachTime;
        scheduleFullNotification();
    }
    if (MapScene::_oneself) MapScene::_oneself->updateTili();
    if (EnargyShopScene* shop = EnargyShopScene::getMenuLayer()) shop->updateTili();
}
