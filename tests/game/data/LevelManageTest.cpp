// The level catalogue: reading level records and the stored progress.
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/props/Prop.h"
#include "tests/support/TestDriver.h"

using testing_support::TestDriver;

namespace {

// Level records come from the fixture catalogue, stored progress from the driver's store.
// LevelManage is a singleton that no test here destroys, so each test that reads level data or
// progress first calls initLevel, initNormal or init, which replace what an earlier test left.
struct LevelManageTest : ::testing::Test {
    TestDriver driver;
    void SetUp() override {
        engine::FileUtils::getInstance().addSearchPath(std::string(MM_TEST_FIXTURE_DIR) + "/catalogue", true);
    }
    // The catalogue outlives a test; read the progress again from this test's store, as a new run would.
    LevelManage* reloadedCatalogue() {
        LevelManage* levels = LevelManage::getInstance();
        levels->init();
        return levels;
    }
};

TEST_F(LevelManageTest, ReadsGoalsLimitsAndSpawnTables) {
    LevelManage* levels = LevelManage::getInstance();
    levels->initLevel(1);
    const auto& goals = levels->getCondition();
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(goals.size(), 3u);
    // The order compared is kind, number, count. The second and third goals share kind 11 and
    // differ only in number, so a goal is found by both values together.
    EXPECT_EQ((std::vector<int>{goals[0].kind, goals[0].number, goals[0].count}), (std::vector<int>{6, 0, 5}));
    EXPECT_EQ((std::vector<int>{goals[1].kind, goals[1].number, goals[1].count}), (std::vector<int>{11, 8, 3}));
    EXPECT_EQ((std::vector<int>{goals[2].kind, goals[2].number, goals[2].count}), (std::vector<int>{11, 16, 1}));
    EXPECT_EQ(levels->getFile(), "map/test4x4.tmx");
    EXPECT_EQ(levels->getReviveword(), "Try merging sooner");
    // Time wins over steps, but the steps are still loaded.
    EXPECT_EQ(levels->limitKind, 0);
    EXPECT_EQ(levels->secondsLeft, 90);
    EXPECT_EQ(levels->stepsLeft, 25);
    EXPECT_EQ(levels->starScores[3], 300);
    EXPECT_EQ(levels->getRandomNumber(), (std::vector<int>{1, 2, 3}));
    // Odds pair with the numbers above by position: 1 has 60, 2 has 30 and 3 has 10.
    EXPECT_EQ(levels->getRandomOdds(), (std::vector<int>{60, 30, 10}));
    EXPECT_EQ(levels->spawnBuffs, (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(levels->spawnEnabled);
    EXPECT_TRUE(levels->getBeginShow());
    EXPECT_TRUE(levels->timedSpawn);
    EXPECT_FLOAT_EQ(levels->timedSpawnSeconds, 2.5f);
    EXPECT_TRUE(levels->ballSpawn);
    EXPECT_EQ(levels->ballInterval, 4);
    EXPECT_FALSE(levels->boardSpawn);  // one value is not a range
    EXPECT_EQ(levels->getStartprop(), (std::vector<int>{13, 14, 12800}));
    ASSERT_EQ(levels->getPlayProp().size(), 3u);
    EXPECT_EQ(levels->getPlayProp()[2]->getID(), 5);
    EXPECT_EQ(levels->failProp, 4);
}

TEST_F(LevelManageTest, OddItemsAreSkippedAndRangesOfOneValueGiveZero) {
    LevelManage* levels = LevelManage::getInstance();
    levels->initLevel(2);
    const auto& goals = levels->getCondition();
    ASSERT_EQ(goals.size(), 2u);  // "4,2" and "0,7"; empty and unreadable items give nothing usable
    // An item of two values is read as number, then count: "4,2" gives number 4 and "0,7" gives
    // count 7.
    EXPECT_EQ(goals[0].number, 4);
    EXPECT_EQ(goals[1].count, 7);
    EXPECT_FALSE(levels->spawnEnabled);
    EXPECT_EQ(levels->limitKind, 1);
    // Only one "yuliu4" entry for two odds: the odds without a value are left out.
    EXPECT_EQ(levels->getRandomNumber(), std::vector<int>{10});
    EXPECT_TRUE(levels->boardSpawn);
    // Called several times, so that one zero by chance is not enough to pass.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(levels->boardStep(), 0);
    // A level without a record is empty.
    levels->initLevel(77);
    // The same object held level 2 until now, so the empty lists also show that loading a level
    // clears the previous one.
    EXPECT_TRUE(levels->getCondition().empty());
    EXPECT_TRUE(levels->getFile().empty());
    EXPECT_TRUE(levels->getRandomOdds().empty());
}

TEST_F(LevelManageTest, NumbersAndPackedBuffsDecode) {
    // Starts at a value that decoding does not give here, so the 0 checked below proves that buff
    // was written.
    int buff = -1;
    // A plain power of two decodes to its exponent: 2 gives 1, 1024 gives 10 and 32768 gives 15,
    // all without a buff.
    EXPECT_EQ(LevelManage::decodeNumber(2, &buff), 1);
    EXPECT_EQ(buff, 0);
    EXPECT_EQ(LevelManage::decodeNumber(1024, &buff), 10);
    EXPECT_EQ(LevelManage::decodeNumber(32768, &buff), 15);
    // A packed value holds the number in its thousands and the buff in its tens: 4030 is 4 and 3,
    // and 4 is 2 to the power 2, so the result is 2 with buff 3.
    EXPECT_EQ(LevelManage::decodeNumber(4030, &buff), 2);
    EXPECT_EQ(buff, 3);
    EXPECT_EQ(LevelManage::decodeNumber(4020, &buff), 2);
    EXPECT_EQ(buff, 2);
    // Zero is no power of two and gives 0. The buff was 2 from the line before, so it is reset as
    // well.
    EXPECT_EQ(LevelManage::decodeNumber(0, &buff), 0);
    EXPECT_EQ(buff, 0);
}

TEST_F(LevelManageTest, ProgressIsStoredAndReadBack) {
    // The store has to be filled before reloadedCatalogue() reads it. The highest level also sets
    // how many records are loaded, seven here.
    GameTools::saveIntForKey("maxLevel", 7);
    GameTools::saveStringForKey("levelinfo7", "7,3,12,2,1");   // the old five-number form
    GameTools::saveStringForKey("levelinfo3", "3,9,1,1,5,7");  // tampered stars
    LevelManage* levels = reloadedCatalogue();
    ASSERT_EQ(levels->levelInfos.size(), 7u);
    EXPECT_EQ(levels->getMaxLevel(), 7);
    EXPECT_EQ(levels->getLevel(), 7);
    const LevelInfo* seven = levels->getLevelInfo(7);
    // The sixth number, missing in the old form, reads as 0.
    EXPECT_EQ(seven->toText(), "7,3,12,2,1,0");
    // The stored 9 and 7 are the second and sixth numbers; both are cut to three stars.
    EXPECT_EQ(levels->getLevelInfo(3)->bestStars, 3);
    EXPECT_EQ(levels->getLevelInfo(3)->starsCounted, 3);
    // Level 1 has nothing stored and gets the defaults, where the fifth number starts at 5 rather
    // than 0.
    EXPECT_EQ(levels->getLevelInfo(1)->toText(), "1,0,0,0,5,0");

    levels->getLevelInfo(7)->starsCounted = 3;
    // The arguments after the level do different things: 0 and 1 are added to the third and fourth
    // numbers (12 stays, 2 becomes 3), the 2 stars do not replace the better 3, and -3 takes the
    // fifth from 1 to 0, not -2.
    levels->addLevelInfo(7, 0, 1, 2, -3);
    EXPECT_EQ(levels->getLevelInfo(7)->toText(), "7,3,12,3,0,3");
    EXPECT_EQ(GameTools::getStringForKey("levelinfo7", ""), "7,3,12,3,0,3");
    // Level 9 lies above the seven loaded records; it gets a default record, which is changed and
    // stored at once.
    levels->addLevelInfo(9, 1, 0, 0, 0);
    EXPECT_EQ(GameTools::getStringForKey("levelinfo9", ""), "9,0,1,0,5,0");

    // The campaign ends at level 100, and the limit holds both when storing, as here, and when
    // reading, as in init() below.
    levels->setMaxLevel(101);
    EXPECT_EQ(GameTools::getIntForKey("maxLevel", 1), 100);
    GameTools::saveIntForKey("maxLevel", 5000);  // a tampered store cannot unlock past the campaign
    levels->init();
    EXPECT_EQ(levels->getMaxLevel(), 100);
}

TEST_F(LevelManageTest, GoalCountsNeverGoBelowZero) {
    LevelManage* levels = LevelManage::getInstance();
    levels->initLevel(1);
    // The arguments are kind, change, number, whereas getConditionForID takes kind and number. The
    // goal starts at 3, so -5 would give -2 and stops at 0.
    EXPECT_TRUE(levels->changeCondition(11, -5, 8));
    EXPECT_EQ(levels->getConditionForID(11, 8)->count, 0);
    // Level 1 has goals of kind 11 for 8 and 16 only, so there is nothing to change and the result
    // is false.
    EXPECT_FALSE(levels->changeCondition(11, -1, 64));
    // Takes over from level 1 completely: its goals are gone, and odds and props are replaced by a
    // set of their own.
    levels->initNormal();
    EXPECT_TRUE(levels->getCondition().empty());
    EXPECT_EQ(levels->getRandomOdds(), (std::vector<int>{80, 20}));
    ASSERT_EQ(levels->getPlayProp().size(), 4u);
    EXPECT_EQ(levels->getPlayProp()[0]->getID(), 5);
    EXPECT_EQ(levels->getPlayProp()[3]->getID(), 2);
}

}  // namespace
