// Prop kinds and counts: pictures from the table, level-scoped counts spent first.
#include <gtest/gtest.h>

#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameTools.h"
#include "game/props/Prop.h"
#include "tests/support/TestDriver.h"

using testing_support::TestDriver;

namespace {

TEST(PropTest, ReadsItsRecordAndStoredCounts) {
    TestDriver driver;
    GameTools::saveIntForKey("dj3", 4);
    // The count goes through GameTools, while the use index is written straight to the key-value
    // store under its own key.
    engine::KeyValueStore::getInstance().setIntegerForKey("djuse3", 1);
    Prop* freeze = Prop::create(3);
    EXPECT_EQ(freeze->getPropName(), "Freeze");
    EXPECT_EQ(freeze->getNum(), 4);
    EXPECT_EQ(freeze->getUesIndex(), 1);
    EXPECT_EQ(freeze->getPropRes(), "daoju/daoju5.png");
    EXPECT_EQ(freeze->getPropRes2(), "daoju/daoju6.png");
    GameTools::saveIntForKey("dj2", -7);  // an edited store
    EXPECT_EQ(Prop::create(2)->getNum(), 0);
    Prop* unknown = Prop::create(9);
    EXPECT_EQ(unknown->getPropName(), "");
    // A kind without a record falls back to pictures 0 and 1 and an empty name, so no null reaches
    // the caller.
    EXPECT_EQ(unknown->getPropRes(), "daoju/daoju0.png");
    EXPECT_EQ(unknown->getPropRes2(), "daoju/daoju1.png");
}

TEST(PropTest, SpendingTakesTheLevelCountFirstAndReportsLastingUses) {
    TestDriver driver;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    java.define("org/gamebase/lib/ClickAgent", "UMuse", "(Ljava/lang/String;ID)V");
    GameTools::saveIntForKey("dj1", 5);
    Prop* hammer = Prop::create(1);
    hammer->setTempNum(2);
    // The level count pays first: 2 becomes 1, the lasting 5 is untouched and nothing is reported.
    hammer->changeNum(-1);
    EXPECT_EQ(hammer->getTempNum(), 1);
    EXPECT_EQ(hammer->getNum(), 5);
    EXPECT_TRUE(java.getCalls().empty());
    // A gain goes to the lasting count, 5 to 6, even while a level count remains.
    hammer->changeNum(1);
    EXPECT_EQ(hammer->getNum(), 6);
    EXPECT_EQ(hammer->getTempNum(), 1);
    EXPECT_EQ(GameTools::getIntForKey("dj1", 0), 6);
    hammer->setTempNum(0);
    // Spending 10 from 6 stops at 0. Reading back with default 99 proves that the 0 was stored,
    // and the whole spend makes one report.
    hammer->changeNum(-10);
    EXPECT_EQ(hammer->getNum(), 0);
    EXPECT_EQ(GameTools::getIntForKey("dj1", 99), 0);
    ASSERT_EQ(java.callsTo("org/gamebase/lib/ClickAgent", "UMuse").size(), 1u);
    hammer->setUseIndex(1);
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("djuse1"), 1);
}

}  // namespace
