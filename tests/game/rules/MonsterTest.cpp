// Monsters on campaign boards: what each map type becomes, where it stands, the tile it pins, goal
// monsters kept hidden until shown, and the idle expressions.
#include <gtest/gtest.h>

#include <set>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/rules/Monster.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using Board = std::vector<std::vector<int>>;

// The monster test map: a walker on an 8 at (1, 1), an armoured walker at (2, 3), a splitter on a
// 2 at (3, 0) and an armoured splitter at (0, 2). Level 30 has no goals; level 31 asks for walkers
// and splitters.
constexpr int kNoGoals = 30;
constexpr int kMonsterGoals = 31;

struct KindCase {
    int type, row, col;
    int mType, hp, smallCount;
    const char* armature;
    float pictureScale;
    const char* idle;
    int tileLevel;  // of the tile under it, 0 for none
};

const KindCase kKinds[] = {
    {3, 1, 1, 3, 1, 0, "guaiwu", 1.0f, "guaiwujingzhi", 3},
    {17, 2, 3, 3, 2, 0, "guaiwu_kuijia", 1.1f, "kiujiajingzhi", 0},
    {18, 3, 0, 18, 1, 8, "guaiwu_fenshen", 0.9f, "fenshenjingzhi", 1},
    {23, 0, 2, 18, 2, 5, "guaiwu_fenshen", 0.85f, "02fenshenjingzhi", 0},
};

TEST(MonsterTest, MapTypesBecomeTheirKindsOnTheirCells) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    ASSERT_EQ(layer->monsters.size(), 4u);
    EXPECT_TRUE(layer->goalMonsters.empty());
    for (const KindCase& c : kKinds) {
        Floor* cell = layer->getFloor(c.row, c.col);
        Monster* monster = cell->Smallmonster;
        ASSERT_NE(monster, nullptr) << c.type;
        EXPECT_EQ(monster->Floor, cell) << c.type;
        EXPECT_EQ(monster->Row, c.row) << c.type;
        EXPECT_EQ(monster->Col, c.col) << c.type;
        EXPECT_EQ(monster->MType, c.mType) << c.type;
        EXPECT_EQ(monster->HP, c.hp) << c.type;
        EXPECT_EQ(monster->SmallCount, c.smallCount) << c.type;
        EXPECT_EQ(monster->monsterState, 0) << c.type;
        EXPECT_EQ(monster->getIdleName(), c.idle) << c.type;
        ASSERT_NE(monster->Smallmonster, nullptr) << c.type;
        EXPECT_EQ(monster->Smallmonster->getArmatureName(), c.armature) << c.type;
        EXPECT_FLOAT_EQ(monster->Smallmonster->getScale(), c.pictureScale) << c.type;
        EXPECT_EQ(monster->Smallmonster->getAnimation()->getCurrentMovementID(), c.idle) << c.type;
        // Sized by the board, on its cell, above the tiles, in the list.
        EXPECT_FLOAT_EQ(monster->TiledScale, 1.0f) << c.type;
        EXPECT_FLOAT_EQ(monster->getScale(), 1.0f) << c.type;
        EXPECT_EQ(monster->getPosition(), cell->getPosition()) << c.type;
        EXPECT_EQ(monster->getParent(), cell->getParent()) << c.type;
        EXPECT_EQ(monster->getLocalZOrder(), 5) << c.type;
        EXPECT_TRUE(monster->isVisible()) << c.type;
        EXPECT_NE(std::find(layer->monsters.begin(), layer->monsters.end(), monster), layer->monsters.end());
        if (c.tileLevel > 0) {
            ASSERT_NE(cell->Tiled, nullptr) << c.type;
            EXPECT_EQ(cell->Tiled->Level, c.tileLevel) << c.type;
            EXPECT_FALSE(BoardRules::isCanMove(layer->getBoard(), layer->getBoard().index(cell->Row, cell->Col)))
                << c.type;
        } else {
            EXPECT_EQ(cell->Tiled, nullptr) << c.type;
            // A monster alone leaves the cell open to tiles.
            EXPECT_TRUE(BoardRules::isNull(layer->getBoard(), layer->getBoard().index(cell->Row, cell->Col))) << c.type;
        }
    }
}

TEST(MonsterTest, ABoardAtSmallerScaleSizesItsMonsters) {
    BoardFixture board;
    board.load(kNoGoals);
    Monster* monster = Monster::create();
    monster->initMonster(3);
    monster->setSite(0.65f);
    EXPECT_FLOAT_EQ(monster->TiledScale, 0.65f);
    EXPECT_FLOAT_EQ(monster->getScale(), 0.65f);
    ASSERT_NE(monster->Smallmonster, nullptr);
    EXPECT_FLOAT_EQ(monster->Smallmonster->getScale(), 1.0f);  // the picture keeps its own scale
}

TEST(MonsterTest, EveryActionNameIsAMovementOfItsPicture) {
    BoardFixture board;
    board.load(kNoGoals);
    struct Case {
        int type;
        std::vector<const char*> names;  // actions 1 walk, 3 die, 4 appear, 5 start, 6 frozen
        std::set<std::string> expressions;
    };
    const Case cases[] = {
        {3,
         {"guaiwuyiding", "guaiwuxiaoshi", "guaiwuchuxian", "guaiwukaishi", "guaiwubingdong"},
         {"guaiwubiaoqing1", "guaiwubiaoqing2", "guaiwubiaoqing3", "guaiwujingzhi"}},
        {17, {"kiujiayidong", "kiujiaxiaoshi", "kiujiachuxian", "kiujiakaishi", "kiujiabingdong"}, {"kiujiabiaoqing"}},
        {18,
         {"fenshenjingzhi", "fenshen_xiaoshi", "fenshen_chuxian", "fenshenkaishi", "fenshen_bingdong"},
         {"fenshen_biaoqing01"}},
        {23,
         {"02fenshenjingzhi", "02fenshen_xiaoshi", "02fenshen_chuxian", "02fenshenkaishi", "02fenshen_bingdong"},
         {"02fenshen_biaoqing01"}},
    };
    const int actions[] = {1, 3, 4, 5, 6};
    for (const Case& c : cases) {
        Monster* monster = Monster::create();
        monster->initMonster(c.type);
        ASSERT_NE(monster->Smallmonster, nullptr) << c.type;
        const engine::ArmatureData& picture = monster->Smallmonster->getArmatureData();
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(monster->getActionName(actions[i]), c.names[i]) << c.type << " action " << actions[i];
            EXPECT_GE(picture.findMovement(c.names[i]), 0) << c.names[i];
        }
        // The walker's face is drawn at random: each of the four comes up.
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) seen.insert(monster->getActionName(2));
        EXPECT_EQ(seen, c.expressions) << c.type;
        for (const std::string& name : seen) EXPECT_GE(picture.findMovement(name), 0) << name;
        EXPECT_EQ(monster->getActionName(0), "") << c.type;
        EXPECT_EQ(monster->getActionName(7), "") << c.type;
    }
    // A splitter's split is in its picture too.
    auto splitter = engine::ArmatureDataManager::getInstance()->getArmatureData("guaiwu_fenshen");
    ASSERT_NE(splitter, nullptr);
    EXPECT_GE(splitter->findMovement("fenshen_fenshen"), 0);
    EXPECT_GE(splitter->findMovement("02fenshen_fenshen"), 0);
}

TEST(MonsterTest, TheTileUnderAMonsterStaysWhileOthersSlide) {
    BoardFixture board;
    board.load(kNoGoals);
    board.put(1, 3, 2);
    // Top row first: the splitter's 2 at (3, 0), the walker's 8 at (1, 1).
    board.swipe(MOVE_LEFT);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 2, 0}, {0, 0, 0, 0}}));
    // The 4 slides down onto the armoured splitter's empty cell and is pinned there.
    board.swipe(MOVE_DOWN);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
    EXPECT_FALSE(BoardRules::isCanMove(board.layer()->getBoard(), board.layer()->getBoard().index(0, 2)));
    board.swipe(MOVE_UP);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
    board.swipe(MOVE_RIGHT);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
}

TEST(MonsterTest, GoalMonstersWaitHiddenUntilShown) {
    BoardFixture board;
    board.load(kMonsterGoals, false);
    GameLayer* layer = board.layer();
    Monster* walker = layer->getFloor(1, 1)->Smallmonster;
    Monster* splitter = layer->getFloor(3, 0)->Smallmonster;
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(splitter, nullptr);
    // Listed in board order; the armoured kinds have codes of their own that no goal uses.
    EXPECT_EQ(layer->goalMonsters, (std::vector<Monster*>{walker, splitter}));
    EXPECT_FALSE(walker->isVisible());
    EXPECT_FALSE(splitter->isVisible());
    EXPECT_TRUE(layer->getFloor(2, 3)->Smallmonster->isVisible());
    EXPECT_TRUE(layer->getFloor(0, 2)->Smallmonster->isVisible());
    EXPECT_EQ(layer->monsters.size(), 4u);

    walker->show();
    splitter->show();
    EXPECT_TRUE(walker->isVisible());
    EXPECT_EQ(walker->Smallmonster->getAnimation()->getCurrentMovementID(), "guaiwukaishi");
    EXPECT_EQ(splitter->Smallmonster->getAnimation()->getCurrentMovementID(), "fenshenkaishi");
    board.driver().runFrames(60);  // the start movements last 36 frames
    EXPECT_EQ(walker->Smallmonster->getAnimation()->getCurrentMovementID(), "guaiwujingzhi");
    EXPECT_EQ(splitter->Smallmonster->getAnimation()->getCurrentMovementID(), "fenshenjingzhi");
}

TEST(MonsterTest, IdleMonstersPullFacesAndBusyOnesWait) {
    BoardFixture board;
    board.load(kNoGoals);
    Monster* walker = board.layer()->getFloor(1, 1)->Smallmonster;
    Monster* busy = board.layer()->getFloor(2, 3)->Smallmonster;
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(busy, nullptr);
    busy->monsterState = 1;
    const std::set<std::string> faces = {"guaiwubiaoqing1", "guaiwubiaoqing2", "guaiwubiaoqing3"};
    std::set<std::string> walkerPlayed, busyPlayed;
    // Expressions come every 5 to 12 seconds after the first, within 10 s of the start.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        board.driver().runFrames(1);
        walkerPlayed.insert(walker->Smallmonster->getAnimation()->getCurrentMovementID());
        busyPlayed.insert(busy->Smallmonster->getAnimation()->getCurrentMovementID());
    }
    int facesSeen = 0;
    for (const std::string& name : walkerPlayed) {
        if (faces.count(name)) {
            ++facesSeen;
        } else {
            EXPECT_EQ(name, "guaiwujingzhi");
        }
    }
    EXPECT_GE(facesSeen, 1);
    // A busy monster keeps putting its face off.
    EXPECT_EQ(busyPlayed, (std::set<std::string>{"kiujiajingzhi"}));
}

TEST(MonsterTest, ACellKnowsOneMonsterAndAMonsterOneCell) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    Floor* from = layer->getFloor(1, 1);
    Floor* to = layer->getFloor(2, 3);
    Monster* walker = from->Smallmonster;
    Monster* armoured = to->Smallmonster;
    to->setMonster(walker);
    EXPECT_EQ(to->Smallmonster, walker);
    EXPECT_EQ(walker->Floor, to);
    EXPECT_EQ(walker->Row, 2);
    EXPECT_EQ(walker->Col, 3);
    EXPECT_EQ(from->Smallmonster, nullptr);  // the cell it left forgets it
    EXPECT_EQ(armoured->Floor, nullptr);     // the one it replaced is detached
    to->setMonster(nullptr);
    EXPECT_EQ(to->Smallmonster, nullptr);
    EXPECT_EQ(walker->Floor, nullptr);
}

TEST(MonsterTest, MonstersScrollWithTheBoard) {
    BoardFixture board;
    board.load(13);  // nine rows, the window starts at the bottom
    GameLayer* layer = board.layer();
    ASSERT_EQ(layer->getBoard().scrollMode, 1);
    Floor* cell = layer->getFloor(2, 1);
    Monster* monster = Monster::create();
    monster->initMonster(3);
    monster->setPosition(cell->getPosition());
    cell->setMonster(monster);
    layer->monsters.push_back(monster);
    cell->getParent()->addChild(monster, 5);
    const engine::Vec2 before = cell->getPosition();
    layer->moveAllFloor(2);
    board.driver().runFrames(40);  // two rows: 0.5 s
    EXPECT_LT(cell->getPosition().y, before.y);
    EXPECT_EQ(monster->getPosition(), cell->getPosition());
}

}  // namespace
