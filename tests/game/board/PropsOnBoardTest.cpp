// Props on a test level's board through the real layer and input: the hammer on the boss.
#include <gtest/gtest.h>

#include "engine/ui/Widget.h"
#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/rules/BigMonster.h"
#include "tests/game/board/BoardFixture.h"

namespace {

TEST(PropsOnBoardTest, TheHammerPutsTheBossToSleep) {
    BoardFixture board;
    board.load(40);
    GameLayer* layer = board.layer();
    layer->initProp();
    Prop* hammer = SAdminister::getInstance()->getProp(1);
    // The count is set by a difference, since changeNum adds to what is there: 2 minus the present
    // number always ends at 2, whatever the shared instance held before.
    hammer->changeNum(2 - hammer->getNum());
    board.setLevels({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
    ASSERT_NE(layer->boss, nullptr);
    board.driver().tap(testing_support::TestDriver::centreOf(layer->getPropButton(1)));
    board.driver().runFrames(2);
    ASSERT_EQ(layer->propState, 1);
    BigMonster* boss = layer->boss;
    // The middle is worked out in the boss's own coordinates and then converted, because the tap
    // needs a position on the screen.
    const engine::Vec2 centre =
        boss->convertToWorldSpace(engine::Vec2(boss->getContentSize().width / 2, boss->getContentSize().height / 2));
    board.driver().tap(centre);
    board.driver().runFrames(2);
    EXPECT_EQ(layer->getBoard().boss.sleepTurns, 5);
    EXPECT_EQ(hammer->getNum(), 1);
    EXPECT_EQ(layer->propState, 0);
    // Sleep, count and prop state are settled within two frames, but the blow runs on; the node
    // tagged 1000 holds touches back until it ends.
    board.driver().runFrames(60);
    EXPECT_EQ(layer->getChildByTag(1000), nullptr) << "touches come back after the blow";
    EXPECT_EQ(layer->getBoard().boss.hp, 300) << "a sleeping boss keeps its hit points";
}

}  // namespace
