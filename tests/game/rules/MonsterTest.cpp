// Monsters on campaign boards: what each map type becomes, where it stands, the tile it pins, goal
// monsters kept hidden until shown, the idle expressions, and walks, splits, hits and the freeze's
// look on screen after real swipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/RecordingAudioBackend.h"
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

// The loaded board with its tiles and monsters replaced by `lines` of the board's text form.
BoardState withPieces(const BoardState& loaded, const std::string& lines) {
    std::istringstream in(loaded.toText());
    std::string text;
    for (std::string line; std::getline(in, line);) {
        // Matching only at position 0 drops whole piece lines and keeps everything else, such as
        // the cell lines, so the board's size and rules survive.
        if (line.rfind("tile ", 0) != 0 && line.rfind("monster ", 0) != 0) text += line + "\n";
    }
    BoardState b;
    std::string error;
    // A bad line in a test's text fails here with the parser's message, but the test goes on with
    // whatever was parsed.
    EXPECT_TRUE(BoardState::fromText(text + lines, b, error)) << error;
    return b;
}

// Gives an empty name when the monster has no picture, so a comparison fails instead of
// dereferencing null.
std::string movementOf(const Monster* monster) {
    return monster->Smallmonster ? monster->Smallmonster->getAnimation()->getCurrentMovementID() : "";
}

// One row for each map type. The type is the code in the map and mType the kind it becomes, so two
// types can share a kind: 3 and 17 both become 3.
struct KindCase {
    int type, row, col;
    int mType, hp, smallCount;
    const char* armature;
    float pictureScale;
    const char* idle;
    int tileLevel;  // of the tile under it, 0 for none
};

// Armour shows as a second hit point. The armoured walker has an armature of its own, while both
// splitters share one and differ by the "02" at the front of their movement names.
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
        // The link runs both ways: the cell points to the monster and the monster back to the
        // cell, with a copy of its row and column. All of these must agree.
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
        // Tile levels are powers of two, so the walker's 8 is level 3 and the splitter's 2 is
        // level 1. A monster standing on a tile pins it, hence isCanMove is false there.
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

// The board's scale goes on the monster node and the kind's own scale stays on its picture.
// Writing the board's scale to the picture would lose the 1.1, 0.9 or 0.85 of the other kinds.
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

// Movement names are plain strings, so a misspelt one would only show up on screen. Each name is
// therefore also looked up in the picture's data, where a negative index means that it is absent.
// Splitters answer the walk action with their idle movement.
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
    // Action 2, the expression, is left out because its name is drawn at random and is checked
    // separately below.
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
        // With four equally likely names, the chance of missing a given one in 200 draws is 0.75
        // to the power 200, far too small to make the test unsteady.
        for (int i = 0; i < 200; ++i) seen.insert(monster->getActionName(2));
        EXPECT_EQ(seen, c.expressions) << c.type;
        for (const std::string& name : seen) EXPECT_GE(picture.findMovement(name), 0) << name;
        // Numbers just outside the known actions give an empty name.
        EXPECT_EQ(monster->getActionName(0), "") << c.type;
        EXPECT_EQ(monster->getActionName(7), "") << c.type;
    }
    // A splitter's split is in its picture too.
    auto splitter = engine::ArmatureDataManager::getInstance()->getArmatureData("guaiwu_fenshen");
    // The split movements are not among the actions tried above, so they are looked up by name;
    // the one shared picture must hold both the plain and the armoured one.
    ASSERT_NE(splitter, nullptr);
    EXPECT_GE(splitter->findMovement("fenshen_fenshen"), 0);
    EXPECT_GE(splitter->findMovement("02fenshen_fenshen"), 0);
}

TEST(MonsterTest, TheTileUnderAMonsterStaysWhileOthersSlide) {
    BoardFixture board;
    board.load(kNoGoals);
    board.put(1, 3, 2);
    // The freeze holds the monsters where they are.
    BoardState frozen = board.layer()->getBoard();
    frozen.frozen = true;
    board.layer()->setBoard(frozen);
    // Top row first: the splitter's 2 at (3, 0), the walker's 8 at (1, 1).
    board.swipe(MOVE_LEFT);
    // Levels are listed from the top row down, so row 1 is the third list. The 4 slides from
    // column 3 to column 2 and stops beside the 8: levels 2 and 3 do not merge. The 8 stays
    // although column 0 is free.
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 2, 0}, {0, 0, 0, 0}}));
    // The 4 slides down onto the armoured splitter's empty cell and is pinned there.
    board.swipe(MOVE_DOWN);
    // Without pinning, the 8 would have dropped to (0, 1) and the 2 to (0, 0). Only the 4 moves,
    // from (1, 2) to (0, 2).
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
    EXPECT_FALSE(BoardRules::isCanMove(board.layer()->getBoard(), board.layer()->getBoard().index(0, 2)));
    // All three tiles now lie under monsters, so neither this swipe nor the one to the right
    // changes anything.
    board.swipe(MOVE_UP);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
    board.swipe(MOVE_RIGHT);
    EXPECT_EQ(board.levels(), (Board{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 2, 0}}));
}

TEST(MonsterTest, GoalMonstersWaitHiddenUntilShown) {
    BoardFixture board;
    // Loaded with false, the board still has its goal monsters hidden, so the test can call show()
    // itself.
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
    // Hidden goal monsters are already in the full list and on their cells; only their visibility
    // waits.
    EXPECT_EQ(layer->monsters.size(), 4u);

    // show() makes the monster visible and plays its start movement, after which the idle one must
    // come back without another call. The 60 frames below leave 24 to spare.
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
    // The state is set by hand without starting a walk, so the picture stays on its idle movement
    // and any face it pulled would be noticed.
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
        // The walker's draw can also give its idle movement, so the test asks for at least one
        // face, not all three. Any name that is neither a face nor the idle movement fails.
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
    // One call has to mend three links: the old cell lets go of the walker, the replaced monster
    // loses its cell, and the walker takes the new cell with its row and column. A link left
    // behind would have two cells claiming one monster.
    to->setMonster(walker);
    EXPECT_EQ(to->Smallmonster, walker);
    EXPECT_EQ(walker->Floor, to);
    EXPECT_EQ(walker->Row, 2);
    EXPECT_EQ(walker->Col, 3);
    EXPECT_EQ(from->Smallmonster, nullptr);  // the cell it left forgets it
    EXPECT_EQ(armoured->Floor, nullptr);     // the one it replaced is detached
    // Setting null clears both sides, so the walker does not keep pointing at a cell that no
    // longer knows it.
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
    // The monster is built by hand, so the test does the board's part too: position, cell link,
    // list entry and parent.
    Monster* monster = Monster::create();
    monster->initMonster(3);
    monster->setPosition(cell->getPosition());
    cell->setMonster(monster);
    layer->monsters.push_back(monster);
    // Sharing the cell's parent puts both positions in the same coordinates, which the final
    // comparison depends on.
    cell->getParent()->addChild(monster, 5);
    const engine::Vec2 before = cell->getPosition();
    // Scrolling two rows moves the cells down. The monster has to travel with its cell and end at
    // exactly the same position, not merely near it.
    layer->moveAllFloor(2);
    board.driver().runFrames(40);  // two rows: 0.5 s
    EXPECT_LT(cell->getPosition().y, before.y);
    EXPECT_EQ(monster->getPosition(), cell->getPosition());
}

}  // namespace

namespace {

// The walker at (0, 0) can only go right, onto a 2 that cannot slide right; the 16 above slides.
constexpr const char* kWalkerRow =
    "cell 1 0 type 16\ntile 0 1 level 1\ntile 0 2 level 2\ntile 0 3 level 3\ntile 1 1 level 4\n";

TEST(MonsterTest, AWalkerWalksOntoATileAndAMergeIntoItRemovesIt) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    // The 2, 4 and 8 fill the row up to its right edge and no neighbours are equal, so they stay
    // put. The 16 at (1, 1) is what the swipe moves, to (1, 3), and the walker then steps from (0,
    // 0) to (0, 1).
    layer->setBoard(withPieces(layer->getBoard(), std::string(kWalkerRow) + "monster 0 0 type 3 kind 3 hp 1 split 0\n"));
    ASSERT_EQ(layer->monsters.size(), 1u);
    Monster* walker = layer->monsters[0];
    board.swipe(MOVE_RIGHT);
    // After the step both cells and the walker must agree, the picture must stand on the new cell,
    // and the walker must be idle again with touches unlocked.
    EXPECT_EQ(walker->Floor, layer->getFloor(0, 1));
    EXPECT_EQ(layer->getFloor(0, 1)->Smallmonster, walker);
    EXPECT_EQ(layer->getFloor(0, 0)->Smallmonster, nullptr);
    EXPECT_EQ(walker->getPosition(), layer->getFloor(0, 1)->getPosition());
    EXPECT_EQ(walker->monsterState, 0);
    EXPECT_EQ(movementOf(walker), "guaiwujingzhi");
    EXPECT_FALSE(layer->isTouchLocked());

    // A 2 merged into the pinned 2 kills it: it plays its end, then leaves the board.
    board.put(1, 1, 1);
    // The test takes its own reference because the dying monster leaves the list at once and its
    // parent later; without it the getParent() call below could read a freed object. The release
    // at the end balances it.
    walker->retain();
    board.swipe(MOVE_DOWN);
    EXPECT_TRUE(layer->monsters.empty());
    EXPECT_EQ(layer->getFloor(0, 1)->Smallmonster, nullptr);
    EXPECT_EQ(layer->getFloor(0, 1)->Tiled->Level, 2);
    const std::vector<std::string> effects = board.audio().getEffectsPlayed();
    EXPECT_TRUE(std::any_of(effects.begin(), effects.end(),
                            [](const std::string& e) { return e.find("xiaoguai") != std::string::npos; }));
    // Input is free again while the monster is still playing its end.
    EXPECT_FALSE(layer->isTouchLocked());
    board.driver().runFrames(30);
    EXPECT_EQ(walker->getParent(), nullptr);
    walker->release();
}

TEST(MonsterTest, AnArmouredWalkerShowsItsPlainSelfAfterItsFirstHit) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    // Equal 2s stand at (0, 1) and (1, 1) with the armoured walker on the lower one. The merge is
    // one hit, so its hit points go from 2 to 1 and it stays on the board.
    layer->setBoard(withPieces(layer->getBoard(), "cell 1 0 type 16\ntile 0 1 level 1\ntile 1 1 level 1\n"
                                                  "monster 0 1 type 17 kind 3 hp 2 split 0\n"));
    Monster* walker = layer->monsters.at(0);
    ASSERT_EQ(walker->Smallmonster->getArmatureName(), "guaiwu_kuijia");
    board.swipe(MOVE_DOWN);
    ASSERT_EQ(layer->monsters.size(), 1u);
    EXPECT_EQ(walker->HP, 1);
    EXPECT_EQ(walker->Floor, layer->getFloor(0, 1));
    board.driver().runFrames(30);  // the hit lasts half a second
    // The armour comes off by changing the whole armature, not just the movement, so the name is
    // read once the hit is over.
    EXPECT_EQ(walker->Smallmonster->getArmatureName(), "guaiwu");
    EXPECT_EQ(movementOf(walker), "guaiwujingzhi");
    EXPECT_EQ(walker->monsterState, 0);
}

// A hit whose movement never reaches its end still ends.
TEST(MonsterTest, AHitThatNeverEndsItsMovementStillEnds) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    layer->setBoard(withPieces(layer->getBoard(), "monster 0 1 type 17 kind 3 hp 2 split 0\n"));
    Monster* walker = layer->monsters.at(0);
    // The hit takes the hit points from 2 to 1, so the monster survives and die() returns false.
    EXPECT_FALSE(walker->die());
    // Playing another movement over the hit means that its end is never announced, so the monster
    // must finish by its own time limit.
    walker->Smallmonster->getAnimation()->play("kiujiajingzhi");  // loops: no end comes
    board.driver().runFrames(60);
    // Still in its hit after 60 frames and idle after 100, so the limit lies between one second
    // and about 1.7 seconds. It must be longer than the half second of a normal hit, or it would
    // cut that short.
    EXPECT_EQ(walker->monsterState, 3);
    board.driver().runFrames(40);
    EXPECT_EQ(walker->monsterState, 0);
    // The timed ending must do all that a normal one does, including the change to the plain
    // picture.
    EXPECT_EQ(walker->Smallmonster->getArmatureName(), "guaiwu");
}

TEST(MonsterTest, ASplitterPutsItsNewWalkerOnTheBoard) {
    BoardFixture board;
    board.load(kNoGoals);
    GameLayer* layer = board.layer();
    // The splitter in the corner has a count of 5 and a free cell at (0, 1). The 16 gives the
    // swipe to the right something to move.
    layer->setBoard(withPieces(layer->getBoard(), "cell 1 0 type 16\ntile 1 1 level 4\n"
                                                  "monster 0 0 type 23 kind 18 hp 2 split 5\n"));
    Monster* splitter = layer->monsters.at(0);
    board.driver().swipe(engine::Vec2(320, 500), engine::Vec2(520, 500), 3);
    // Eight frames are enough for the move to begin but not for the 44-frame split to end, so the
    // checks below see it halfway.
    board.driver().runFrames(8);
    EXPECT_EQ(movementOf(splitter), "02fenshen_fenshen");
    // The new monster is in the list and linked to its cell while the split is still playing; only
    // its picture has yet to settle. From an armoured splitter comes an armoured walker with 2 hit
    // points.
    ASSERT_EQ(layer->monsters.size(), 2u);
    Monster* born = layer->monsters[1];
    EXPECT_EQ(born->getParent(), splitter->getParent());
    EXPECT_EQ(born->getLocalZOrder(), 5);
    EXPECT_EQ(born->Smallmonster->getArmatureName(), "guaiwu_kuijia");
    EXPECT_EQ(movementOf(born), "kiujiachuxian");
    EXPECT_EQ(born->HP, 2);
    EXPECT_EQ(born->Floor, layer->getFloor(0, 1));
    EXPECT_TRUE(born->isVisible());
    board.driver().runFrames(60);  // the split lasts 44 frames
    // Once the split is over, the new walker stands exactly on its cell and both monsters are back
    // on their idle movements.
    EXPECT_EQ(born->getPosition(), layer->getFloor(0, 1)->getPosition());
    EXPECT_EQ(movementOf(born), "kiujiajingzhi");
    EXPECT_EQ(movementOf(splitter), "02fenshenjingzhi");
}

TEST(MonsterTest, TheFreezeShowsOnTheMonsterAndGoes) {
    BoardFixture board;
    board.load(kNoGoals);
    Monster* walker = board.layer()->getFloor(1, 1)->Smallmonster;
    ASSERT_NE(walker, nullptr);
    // The argument is the stage of the freeze: 0 shows overlay movement "dbingfeng00", 5 shows
    // "dbingfeng05", and -1 ends the freeze.
    walker->frozen(0);
    EXPECT_EQ(movementOf(walker), "guaiwubingdong");
    ASSERT_NE(walker->freezeOverlay, nullptr);
    EXPECT_EQ(walker->freezeOverlay->getParent(), walker);
    EXPECT_TRUE(walker->freezeOverlay->isVisible());
    EXPECT_EQ(walker->freezeOverlay->getAnimation()->getCurrentMovementID(), "dbingfeng00");
    // Frozen, it pulls no faces.
    board.driver().runFrames(60 * 12);
    EXPECT_EQ(movementOf(walker), "guaiwubingdong");
    walker->frozen(5);
    EXPECT_EQ(walker->freezeOverlay->getAnimation()->getCurrentMovementID(), "dbingfeng05");
    board.driver().runFrames(120);
    // Only the overlay hides itself. The monster keeps its frozen movement until frozen(-1)
    // returns it to the idle one.
    EXPECT_FALSE(walker->freezeOverlay->isVisible());  // the last stage melts away
    walker->frozen(-1);
    EXPECT_EQ(movementOf(walker), "guaiwujingzhi");
    EXPECT_FALSE(walker->freezeOverlay->isVisible());
}

}  // namespace
