// The profile: currencies, the energy refill through the real per-second tick, sign-in days.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"
#include "engine/storage/KeyValueStore.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/screens/WinScene.h"
#include "tests/support/TestDriver.h"

using engine::JavaArg;
using testing_support::TestDriver;

namespace {

struct SAdministerTest : ::testing::Test {
    TestDriver driver;
    engine::JavaStandIns* java = nullptr;

    void SetUp() override {
        engine::Clock& clock = engine::Director::getInstance()->getClock();
        clock.setUtcOffset(0);
        clock.setTime(clock.fromLocalTime(2026, 6, 10, 12, 0, 0));
        java = &engine::JavaBridge::getInstance().useStandIns();
        java->define("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V");
        java->define("org/tools/NotificationMessage", "removeNotification", "()V");
    }
    void TearDown() override { SAdminister::destroyInstance(); }

    // What the profile should load must be stored before this call. Calls to Java made during
    // loading are forgotten, so that tests count only those their own steps cause.
    SAdminister* start() {
        SAdminister* profile = SAdminister::getInstance();
        profile->initGame();
        java->clearCalls();
        return profile;
    }
    // Places the start of the current refill interval relative to now; a negative value puts it in
    // the future. The login count of 3 keeps the start from being taken for a first install, which
    // would fill the energy to the cap.
    void setStored(int energy, int cap, int intervalStartSecondsAgo) {
        GameTools::saveIntForKey("enargy", energy);
        GameTools::saveIntForKey("enargy_max", cap);
        GameTools::saveIntForKey("enargy_time", GameTools::secondNow() - intervalStartSecondsAgo);
        GameTools::saveIntForKey("loginCount", 3);
    }
    std::vector<engine::JavaCall> pushes() { return java->callsTo("org/tools/NotificationMessage", "pushMessage"); }
    size_t removals() { return java->callsTo("org/tools/NotificationMessage", "removeNotification").size(); }
};

TEST_F(SAdministerTest, FreshInstallFillsTheCapFromTheYearsStart) {
    SAdminister* profile = start();
    EXPECT_EQ(profile->getEnargyMax(), 30);
    EXPECT_EQ(profile->getEnargy(), 30);
    EXPECT_EQ(profile->getEnargyDown(), 0);
    EXPECT_EQ(profile->getLoginCount(), 1);
    // A first start writes "0" here, while a later one leaves the key alone, as
    // SecondStartLeavesTheSavedEndlessGameAlone checks.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("tabledata"), "0");
    EXPECT_EQ(profile->getSignCount(), 1);
}

TEST_F(SAdministerTest, LastPointArrivesAfterTheCountdownAndStopsIt) {
    // One point takes 300 seconds. With 180 already waited, 120 are left.
    setStored(29, 30, 180);
    SAdminister* profile = start();
    EXPECT_EQ(profile->getEnargy(), 29);
    EXPECT_EQ(profile->getEnargyDown(), 120);
    // Stops one second short, so the point is shown to arrive on the 120th second and not earlier.
    driver.runSeconds(119);
    EXPECT_EQ(profile->getEnargy(), 29);
    driver.runSeconds(1);
    EXPECT_EQ(profile->getEnargy(), 30);
    EXPECT_EQ(profile->getEnargyDown(), 0);
    EXPECT_EQ(GameTools::getIntForKey("enargy_time", 0), GameTools::secondNow());
    EXPECT_EQ(removals(), 1u);
    // At the cap the tick goes on but adds nothing.
    driver.runSeconds(10);
    EXPECT_EQ(profile->getEnargy(), 30);
}

TEST_F(SAdministerTest, SpendingFromTheCapStartsTheCountdownAndSchedulesTheNotification) {
    setStored(30, 30, 0);
    SAdminister* profile = start();
    profile->changeEnargy(-5);
    EXPECT_EQ(profile->getEnargy(), 25);
    EXPECT_EQ(profile->getEnargyDown(), 300);
    ASSERT_EQ(pushes().size(), 1u);
    // The second argument is the delay in seconds until the energy is full: 5 missing points at
    // 300 each make 1500.
    EXPECT_EQ(pushes()[0].args, (std::vector<JavaArg>{std::string("Your energy is full again. Come back and play!"),
                                                      1500, SAdminister::kEnargyNotificationId}));
    driver.runSeconds(300);
    EXPECT_EQ(profile->getEnargy(), 26);
    EXPECT_EQ(profile->getEnargyDown(), 300);
    // The latest push counts: one point has come back, so 4 times 300 seconds remain.
    EXPECT_EQ(std::get<int>(pushes().back().args[1]), 1200);
}

TEST_F(SAdministerTest, TimeAwayIsCreditedOnReturn) {
    setStored(10, 30, 0);
    SAdminister* profile = start();
    EXPECT_EQ(profile->getEnargy(), 10);
    EXPECT_EQ(profile->getEnargyDown(), 300);
    // 1000 seconds are three whole intervals and 100 more: 10 becomes 13, and 200 of the next 300
    // are left.
    engine::Director::getInstance()->getClock().advance(1000);
    profile->initEnargy();
    EXPECT_EQ(profile->getEnargy(), 13);
    EXPECT_EQ(profile->getEnargyDown(), 200);
    // One notification, for when the cap will really be reached.
    ASSERT_EQ(pushes().size(), 1u);
    // From 13 to 30 there are 17 points: the next in 200 seconds, the other 16 at 300 each, 5000
    // in all.
    EXPECT_EQ(std::get<int>(pushes()[0].args[1]), 200 + 16 * 300);
}

TEST_F(SAdministerTest, ReturningAgainKeepsThePartOfTheIntervalAlreadyWaited) {
    setStored(10, 30, 0);
    SAdminister* profile = start();
    engine::Clock& clock = engine::Director::getInstance()->getClock();
    clock.advance(1000);
    profile->initEnargy();
    ASSERT_EQ(profile->getEnargyDown(), 200);
    // What is stored is the start of the running interval, 100 seconds back, not the moment of
    // return. Storing the return itself would lose those 100 seconds each time.
    EXPECT_EQ(GameTools::getIntForKey("enargy_time", 0), GameTools::secondNow() - 100);
    clock.advance(10);
    profile->initEnargy();
    EXPECT_EQ(profile->getEnargy(), 13);
    EXPECT_EQ(profile->getEnargyDown(), 190);
    // 100, 10 and 190 seconds make one full interval across three visits, so the point comes and a
    // new countdown of 300 begins.
    clock.advance(190);
    profile->initEnargy();
    EXPECT_EQ(profile->getEnargy(), 14);
    EXPECT_EQ(profile->getEnargyDown(), 300);
}

TEST_F(SAdministerTest, ClockTurnedBackCreditsNothing) {
    // The interval starts 500 seconds ahead of the clock, as if the clock had been set back since
    // the last save.
    setStored(10, 30, -500);
    SAdminister* profile = start();
    EXPECT_EQ(profile->getEnargy(), 10);
    EXPECT_EQ(profile->getEnargyDown(), 300);
    // The countdown restarted now, so a later return is credited from now on.
    EXPECT_EQ(GameTools::getIntForKey("enargy_time", 0), GameTools::secondNow());
    // 400 seconds from the restarted countdown give one point and 100 seconds towards the next.
    engine::Director::getInstance()->getClock().advance(400);
    profile->initEnargy();
    EXPECT_EQ(profile->getEnargy(), 11);
    EXPECT_EQ(profile->getEnargyDown(), 200);
}

TEST_F(SAdministerTest, StoredEnergyOutOfRangeIsBroughtBackOnLoad) {
    struct Case {
        int energy, cap;
        int expectedEnergy, expectedCap;
    };
    // Energy is raised to at least 0 and the cap to at least 1, each on its own: 10 with a cap of
    // 0 stays 10 although the cap becomes 1.
    const Case cases[] = {
        {-5, 30, 0, 30}, {10, 0, 10, 1}, {0, -3, 0, 1}, {40, 30, 40, 30},  // gains may pass the cap
    };
    for (const Case& c : cases) {
        // Each case needs an empty store here and a destroyed profile at the end; otherwise values
        // of the case before would carry over.
        engine::KeyValueStore::getInstance().openInMemory();
        setStored(c.energy, c.cap, 0);
        SAdminister* profile = start();
        EXPECT_EQ(profile->getEnargy(), c.expectedEnergy) << c.energy << "/" << c.cap;
        EXPECT_EQ(profile->getEnargyMax(), c.expectedCap) << c.energy << "/" << c.cap;
        // Energy above the cap must not turn the time until full negative.
        EXPECT_GE(profile->getMaxEnargyTime(), 0) << c.energy << "/" << c.cap;
        SAdminister::destroyInstance();
    }
}

TEST_F(SAdministerTest, StoredCountsBelowZeroReadAsZero) {
    GameTools::saveIntForKey("gold", -50);
    GameTools::saveIntForKey("silver", -1);
    GameTools::saveIntForKey("lotteryCount", -3);
    // The high score is kept under a plain KeyValueStore key, not through GameTools like the three
    // above, so it is written the same way.
    engine::KeyValueStore::getInstance().setIntegerForKey("HighScore", -100);
    SAdminister* profile = start();
    EXPECT_EQ(profile->getTotalGold(), 0);
    EXPECT_EQ(profile->getTotalSilver(), 0);
    EXPECT_EQ(profile->getLotteryCount(), 0);
    EXPECT_EQ(profile->getHighScore(), 0);
}

TEST_F(SAdministerTest, GainsAboveTheCapAndCapRaises) {
    setStored(28, 30, 0);
    SAdminister* profile = start();
    // A single gain may pass the cap, 28 to 33 of 30, but once there the next gain is ignored.
    profile->changeEnargy(5);
    EXPECT_EQ(profile->getEnargy(), 33);
    EXPECT_EQ(profile->getEnargyDown(), 0);
    profile->changeEnargy(5);
    EXPECT_EQ(profile->getEnargy(), 33);
    profile->changeEnargy(-10);
    EXPECT_EQ(profile->getEnargy(), 23);
    // Raising the cap gives the difference as energy too: 5 more on the cap takes 23 to 28.
    profile->setEnargyMax(35);
    EXPECT_EQ(profile->getEnargy(), 28);
    EXPECT_EQ(profile->getEnargyMax(), 35);
    EXPECT_EQ(GameTools::getIntForKey("enargy_max", 0), 35);
    // 7 points are missing: the running countdown covers the first and 6 full intervals the rest.
    EXPECT_EQ(profile->getMaxEnargyTime(), profile->getEnargyDown() + 6 * 300);
}

TEST_F(SAdministerTest, CurrenciesStopAtZero) {
    SAdminister* profile = start();
    profile->changeGold(300);
    profile->changeGold(-500);
    EXPECT_EQ(profile->getTotalGold(), 0);
    // The fallback of 99 would show if nothing had been stored, so 0 means that the stopped value
    // was really written.
    EXPECT_EQ(GameTools::getIntForKey("gold", 99), 0);
    profile->changeSilver(250);
    EXPECT_EQ(GameTools::getIntForKey("silver", 0), 250);
    profile->changeLottery(-3);
    EXPECT_EQ(profile->getLotteryCount(), 0);
    profile->changeStar(4);
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("_star"), 4);
}

TEST_F(SAdministerTest, SignInDay) {
    struct Case {
        int signDayOffset;  // stored "signDay" relative to today, or no value at all
        bool stored;
        // The day of the series to sign next, 1 to 7; 8 means that all seven are done. An expected
        // 0 means there is nothing to sign today.
        int sign;
        int expected;
    };
    const Case cases[] = {
        {0, false, 0, 1},  // never signed
        {-1, true, 3, 3},  // a new day, day 3 next
        {0, true, 3, 0},   // already signed today
        {-1, true, 8, 0},  // the series is complete
        {-1, true, 7, 7},
    };
    for (const Case& c : cases) {
        engine::KeyValueStore::getInstance().openInMemory();
        const int today = GameTools::getNowTime().yearDay;
        if (c.stored) GameTools::saveIntForKey("signDay", today + c.signDayOffset);
        GameTools::saveIntForKey("sign", c.sign);
        SAdminister* profile = start();
        EXPECT_EQ(profile->getSignCount(), c.expected) << "sign " << c.sign << " offset " << c.signDayOffset;
        SAdminister::destroyInstance();
    }
}

TEST_F(SAdministerTest, FirstStartOnTheFirstOfJanuaryOffersTheSignIn) {
    engine::Clock& clock = engine::Director::getInstance()->getClock();
    // Nothing is stored for "signDay", and the first day of the year must not be mistaken for a
    // day already signed.
    clock.setTime(clock.fromLocalTime(2027, 1, 1, 9, 0, 0));
    EXPECT_EQ(start()->getSignCount(), 1);
}

TEST_F(SAdministerTest, OnlineSettingsWithoutAnAnalyticsSideAreAllOn) {
    SAdminister* profile = start();
    EXPECT_TRUE(profile->luckyDrawPopup);
    // These two are static members of other classes that loading the profile sets, so they are
    // read only after start().
    EXPECT_TRUE(GameLayer::isfuhuoxianzhi);
    EXPECT_EQ(WinScene::adodds, 1);
}

TEST_F(SAdministerTest, SecondStartLeavesTheSavedEndlessGameAlone) {
    // One earlier login makes this the second start.
    GameTools::saveIntForKey("loginCount", 1);
    engine::KeyValueStore::getInstance().setStringForKey("tabledata", "1,2,");
    start();
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("tabledata"), "1,2,");
    EXPECT_EQ(GameTools::getIntForKey("loginCount", 0), 2);
}

// A refill keeps the energy and the start of the next interval together: a game killed between
// those two writes does not lose the point it was given.
TEST_F(SAdministerTest, ARefillSurvivesAKillBetweenItsWrites) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    for (int write = 1; write <= 2; ++write) {
        // The store must be a real file, because the child's memory is gone once it exits and only
        // the file carries its writes over. Each round has its own.
        ASSERT_TRUE(store.openFile(driver.dataDir() + "/store-" + std::to_string(write) + ".db"));
        setStored(10, 30, 299);
        // The child plays and dies in mid-refill, while the parent keeps its state and clock from
        // before and can then act as the next launch.
        const pid_t child = fork();
        if (child == 0) {
            start();
            int writes = 0;
            // Set after start(), so writes made while loading are not counted.
            store.setWriteHook([&] {
                // _exit skips destructors and exit handlers, so nothing is tidied up or written
                // late, much as in a kill.
                if (++writes == write) _exit(0);
            });
            driver.runSeconds(2);  // the refill comes after one second
            // Reached only if fewer writes came than expected; the status then fails the round
            // instead of letting it pass without a kill.
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no write " << write;
        // Launched again a few seconds later.
        engine::Director::getInstance()->getClock().advance(3);
        // Opens the file again so that the profile loads what the child left there.
        ASSERT_TRUE(store.openFile(store.getPath()));
        // 11 holds if both values were kept or neither: a stored 10 with the old start has waited
        // 302 seconds and is credited one point. The new energy with the old start would give 12,
        // and the old energy with the new start 10.
        EXPECT_EQ(start()->getEnargy(), 11) << "killed after write " << write;
        SAdminister::destroyInstance();
    }
}

}  // namespace
