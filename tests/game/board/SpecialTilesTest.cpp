// Special tiles and cells through the screen: each family's boards are put on a real game board,
// played with real swipes, and must end as the rules say, with every tile showing its kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/app/GameScene.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/board/SpecialCases.h"

namespace {

using special_cases::Case;

// Plays boards on a real game layer and compares three results: the rule state in BoardState, the
// tiles held by the floors, and the sounds asked of the recording backend. The shared case tables
// go through playOnScreen, which ends in screenProblems; the remaining tests build a single board
// by hand, from text or from a map. The usual order is to load, put the start in place, clear the
// recorded sounds, swipe, run frames until the animations end, and then check. Checking earlier
// would judge tiles that are still moving or fading.
constexpr int kTilesLevel = 51;  // map/tiles.tmx: every special tile, with locks, balls and ice as goals

// The longest look of a special tile (a tile fading out as it is destroyed) has ended by then.
constexpr int kSettleFrames = 40;

// Searches the effects recorded since the last clearRequests, so a test clears them just before
// its swipe to keep earlier sounds from counting.
bool played(BoardFixture& board, const std::string& effect) {
    const std::vector<std::string> effects = board.audio().getEffectsPlayed();
    return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

// What the screen shows against the board's state: "" when they agree.
std::string screenProblems(GameLayer* game) {
    const BoardState& b = game->getBoard();
    // Rows run from firstRow up to but not including endRow, while columns start at 0; floors
    // outside those rows are not compared here.
    for (int i = b.firstRow; i < b.endRow; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            const TileState& t = b.tile(i, j);
            const Tiled* shown = game->getFloor(i, j)->Tiled;
            const std::string at = " at (" + std::to_string(i) + ", " + std::to_string(j) + ")";
            // Presence is compared first: past this line both sides agree, so a null shown means
            // an empty place and every later check may use the pointer.
            if (t.present != (shown != nullptr)) return "a tile is missing or extra" + at;
            if (!shown) continue;
            if (shown->Level != t.level || shown->Type != t.type) return "a tile shows the wrong number or kind" + at;
            if (!shown->isVisible()) return "a tile is hidden" + at;
            // Plain and twin tiles show no picture; a covered tile shows its cover only while it is on.
            const bool picture = t.type != kTileNumber && t.type != kTileTwin && (t.type != kTileCovered || t.covered);
            const engine::Armature* background = shown->getBackground();
            // A missing background counts the same as a hidden one. A plain number tile with no
            // background passes, while a locked tile without one is reported.
            if (picture != (background && background->isVisible())) return "the tile's picture is wrong" + at;
        }
    }
    // The loop above sees just what the floors point at. This one goes the other way: a visible
    // tile must be the one its own floor holds, which catches a merged tile left on screen after
    // its floor passed to another. Hidden tiles are ignored, since used tiles go back to a pool.
    for (const Tiled* tile : game->getAllTiles()) {
        if (tile->isVisible() && (!tile->Floor || tile->Floor->Tiled != tile)) return "a tile is shown off the board";
    }
    return "";
}

// Each case gets its own fixture, so no score, tile or sound carries over to the next. An EXPECT
// failure lets the following cases run, but the ASSERT on an unreadable case returns from this
// helper and skips the rest of the table.
void playOnScreen(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        BoardFixture board;
        board.load(10);
        BoardState start;
        std::string error;
        ASSERT_TRUE(special_cases::boardOf(c, start, error)) << c.what << ": " << error;
        // Replaces the board that load made; from here on the case's own start is what the swipes
        // act on.
        board.layer()->setBoard(start);
        for (MoveDir dir : c.moves) board.swipe(dir);
        board.driver().runFrames(kSettleFrames);
        // The rule state and the screen are checked apart: if this passes and the next check
        // fails, the rules worked and the display did not follow them.
        EXPECT_EQ(special_cases::problems(board.layer()->getBoard(), c), "") << c.what;
        EXPECT_EQ(screenProblems(board.layer()), "") << c.what;
        // A board can end with the right tiles and still refuse input, so the touch lock must also
        // be released once the animations are over.
        EXPECT_FALSE(board.layer()->isTouchLocked()) << c.what;
    }
}

TEST(SpecialTilesTest, SpecialTilesMergeByTheirOwnRules) { playOnScreen(special_cases::mergeCases()); }

TEST(SpecialTilesTest, ObstaclesBreakBesideMergesAndGiveBackWhatTheyHid) {
    playOnScreen(special_cases::obstacleCases());
}

TEST(SpecialTilesTest, TrapsFireOnTheirCount) { playOnScreen(special_cases::trapCases()); }

TEST(SpecialTilesTest, SuctionHolesTakeBallsAndTeleportsCarryTiles) { playOnScreen(special_cases::cellCases()); }

// A plain tile of level 2 is swiped into a lock of the same level. The lock stays in column 1
// although the swipe goes right, and it turns into a plain tile.
TEST(SpecialTilesTest, ALockOpensWithItsAnimationAndSound) {
    BoardFixture board;
    board.load(10);
    board.setLevels({});
    board.put(0, 0, 2);
    Tiled* lock = board.put(0, 1, 2, kTileLocked);
    board.audio().clearRequests();
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(kSettleFrames);
    // Compares pointers, not contents: the lock itself must change its type in place, not be
    // swapped for another tile.
    EXPECT_EQ(board.layer()->getFloor(0, 1)->Tiled, lock);
    EXPECT_EQ(lock->Type, kTileNumber);
    // The level stays 2, so opening a lock uses the match up without raising the number.
    EXPECT_EQ(lock->Level, 2);
    EXPECT_FALSE(lock->getBackground()->isVisible());  // the lock has opened and gone
    EXPECT_TRUE(played(board, "sounds2/jiesuo.ogg"));
}

// The ball gives the changing tile a neighbour it does not merge with, so the two can slide back
// and forth for twelve moves. A right swipe puts the changing tile in column 3 with the ball in 2;
// a left swipe puts it in column 1 with the ball in 0.
TEST(SpecialTilesTest, TheChangingTileShowsEachNewNumber) {
    BoardFixture board;
    board.load(10);
    board.setLevels({});
    board.put(0, 0, 0, kTileBall);
    board.put(0, 1, 4, kTileChanging);
    int last = 4;
    for (int i = 0; i < 12; ++i) {
        board.swipe(i % 2 == 0 ? MOVE_RIGHT : MOVE_LEFT);
        board.driver().runFrames(kSettleFrames);
        const TileState& state = board.layer()->getBoard().tile(0, i % 2 == 0 ? 3 : 1);
        ASSERT_EQ(state.type, kTileChanging) << i;
        // Just neighbouring moves are compared: the level must differ from the one before,
        // starting from the 4 it was put with, but an earlier level may return.
        EXPECT_NE(state.level, last) << i;
        last = state.level;
        ASSERT_EQ(screenProblems(board.layer()), "") << i;
        const Tiled* shown = board.layer()->getFloor(0, i % 2 == 0 ? 3 : 1)->Tiled;
        // A level is an index into BoardRules::nums, not the number on the tile, so the animation
        // name is built from the looked-up number.
        EXPECT_EQ(shown->getNumberDisplay()->getAnimation()->getCurrentMovementID(),
                  std::to_string(BoardRules::nums[state.level]) + "jingzhi")
            << i;
    }
}

TEST(SpecialTilesTest, TheCoveredTilesCoverComesAndGoesWithItsCount) {
    BoardFixture board;
    board.load(10);
    BoardState start;
    std::string error;
    // The text describes one row of three columns, so the pair slides between columns 0 and 1
    // after a left swipe and columns 1 and 2 after a right one. fromText reports a bad text by
    // returning false and filling error.
    ASSERT_TRUE(BoardState::fromText("board 1 3\nlimit steps steps 50 seconds 0 frozen 0\nspawn off start 0 timed 0\n"
                                     "tile 0 0 level 0 type 6\ntile 0 1 level 3 type 24 turns 3 3\n",
                                     start, error))
        << error;
    board.layer()->setBoard(start);
    // Cover state after moves 1 to 5 for a tile that starts with turns 3 3: off for two moves, on
    // after the third and still on after the fourth, then off again after the fifth.
    const bool expected[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        board.swipe(i % 2 == 0 ? MOVE_RIGHT : MOVE_LEFT);
        board.driver().runFrames(kSettleFrames);
        const Tiled* shown = board.layer()->getFloor(0, i % 2 == 0 ? 2 : 1)->Tiled;
        ASSERT_NE(shown, nullptr) << i;
        EXPECT_EQ(shown->getBackground()->isVisible(), expected[i]) << "after move " << i + 1;
        EXPECT_EQ(screenProblems(board.layer()), "") << i;
    }
}

// The swipe right merges the two level 3 tiles in row 0, one of which carries the buff, while the
// level 1 tile slides from (1, 0) to (1, 1). The merge then takes that small tile away.
TEST(SpecialTilesTest, ABuffTilesMergeLiftsASmallTileOffTheBoard) {
    BoardFixture board;
    board.load(10);
    BoardState start;
    std::string error;
    ASSERT_TRUE(BoardState::fromText("board 2 2\nlimit steps steps 50 seconds 0 frozen 0\nspawn on start 0 timed 0\n"
                                     "odds 0 0\nlevels 1 2\nbuffs 0 0\n"
                                     "tile 0 0 level 3 buff\ntile 0 1 level 3\ntile 1 0 level 1\n",
                                     start, error))
        << error;
    board.layer()->setBoard(start);
    // The pointer is taken before the swipe because afterwards no floor leads to this tile any
    // more.
    Tiled* small = board.layer()->getFloor(1, 0)->Tiled;
    board.audio().clearRequests();
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(kSettleFrames);
    // Looks at (1, 1), where the slide carries the small tile, and not at (1, 0), which the slide
    // empties anyway.
    EXPECT_FALSE(board.layer()->getBoard().tile(1, 1).present);
    EXPECT_FALSE(small->isVisible());  // it lifted away and went back to the pool
    EXPECT_TRUE(played(board, "sounds2/fuhuo1.ogg"));
    EXPECT_TRUE(played(board, "sounds2/fuhuo2.ogg"));
    EXPECT_EQ(screenProblems(board.layer()), "");
    EXPECT_EQ(board.layer()->getChildByTag(1000), nullptr);  // touches are back
}

// The ball slides along a one-row board from column 0 into the hole cell in column 2. It must
// leave both the rule state and the floor, and its 100 points must reach the score.
TEST(SpecialTilesTest, ABallGoesIntoTheSuctionHoleWithItsSound) {
    BoardFixture board;
    board.load(10);
    BoardState start;
    std::string error;
    ASSERT_TRUE(BoardState::fromText("board 1 3\ncell 0 2 type 7\nlimit steps steps 50 seconds 0 frozen 0\n"
                                     "spawn off start 0 timed 0\ntile 0 0 level 0 type 6\n",
                                     start, error))
        << error;
    board.layer()->setBoard(start);
    board.audio().clearRequests();
    board.swipe(MOVE_RIGHT);
    board.driver().runFrames(kSettleFrames);
    EXPECT_FALSE(board.layer()->getBoard().tile(0, 2).present);
    EXPECT_EQ(board.layer()->getFloor(0, 2)->Tiled, nullptr);
    EXPECT_TRUE(played(board, "sounds2/jindong.ogg"));
    EXPECT_EQ(board.layer()->getScore(), 100);
    EXPECT_EQ(screenProblems(board.layer()), "");
}

TEST(SpecialTilesTest, AMapsSpecialTilesShowTheirPicturesAndGoalTilesAppearAsTheLevelStarts) {
    BoardFixture board;
    // The level is chosen through the singleton before the scene exists, because create takes no
    // level.
    LevelManage::getInstance()->setLevel(kTilesLevel);
    GameScene* scene = GameScene::create();
    GameLayer* layer = scene->getGameLayer();
    // These calls set the board up without running the scene, so the first pass over the table
    // sees the tiles before any start animation.
    layer->initLevelGame();
    layer->initCondition();
    layer->initGameKuang();
    struct Case {
        int row, col, type, level;
        const char* picture;  // "" for none
        const char* appear;   // a goal tile's appear animation; nullptr for other tiles
    };
    // The order matters: later checks pick entries by index, such as cases[3] for the lock and
    // cases[9] for the covered tile. Add new entries at the end or adjust those indexes.
    const Case cases[] = {
        {4, 0, kTilePlaceholder, 0, "tile_empty", nullptr},
        {4, 1, kTileSnow, 1, "tile_snow", "xuekuaichuxian"},
        {4, 2, kTileSnow, 2, "tile_snow2", "xuekuaierjichuxian"},
        {4, 3, kTileLocked, 2, "tile_lock", "shuotousuotouchuxian"},
        {3, 0, kTileBall, 0, "tile_ball", "jingbeichuxian"},
        {3, 1, kTileTwin, 0, "", nullptr},
        {3, 2, kTileIce, 0, "tile_ice", "shuzhibingkuaichuxian"},
        {3, 3, kTileIce, 3, "tile_ice", "shuzhibingkuaichuxian"},
        {2, 0, kTileChanging, 2, "tile_twin", nullptr},
        {2, 1, kTileCovered, 4, "tile_turn", nullptr},
        {2, 2, kTileCloud, 0, "tile_cloud", nullptr},
        {2, 3, kTileDoubleCloud, 1, "tile_cloud2", nullptr},
        {1, 0, kTileBox, 0, "tile_box", nullptr},
        {1, 1, kTileDoubleBox, 1, "tile_box2", nullptr},
        {1, 2, kTileTripleBox, 2, "tile_box3", nullptr},
        {1, 3, kTileIce, 2, "tile_ice", "shuzhibingkuaichuxian"},
        {0, 0, kTileNumber, 2, "", nullptr},
    };
    // Asks the floor again at each use, so the checks after the run look at the tile standing
    // there then.
    auto tileAt = [&](const Case& c) { return layer->getFloor(c.row, c.col)->Tiled; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        Tiled* tile = tileAt(c);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->Type, c.type);
        EXPECT_EQ(tile->Level, c.level);
        EXPECT_EQ(tile->backgroundPicture, c.picture);
        const bool shown = tile->getBackground() && tile->getBackground()->isVisible();
        // Goal tiles wait for the level's start; the covered tile shows its cover only when it is on.
        EXPECT_EQ(shown, *c.picture && !c.appear && c.type != kTileCovered);
    }
    // Properties the table has no column for: snow layers, turns until the cover changes, a gem in
    // the cloud, a lock inside the ice and the buff on a plain tile.
    EXPECT_EQ(tileAt(cases[2])->layersLeft, 2);
    EXPECT_EQ(tileAt(cases[9])->turnsLeft, 3);
    EXPECT_TRUE(tileAt(cases[10])->holdsGem);
    EXPECT_EQ(tileAt(cases[15])->AddType, kTileLocked);
    EXPECT_EQ(tileAt(cases[16])->compoundBuff, 2);

    board.driver().runScene(scene);
    // The goals are introduced first; their tiles appear once the goal icons are in the bar.
    const engine::Armature* lock = tileAt(cases[3])->getBackground();
    // Steps one frame at a time to stop on the first frame where the lock shows, while its appear
    // animation is still the current one. The limit of 900 turns a lock that stays hidden into a
    // failed check below instead of an endless loop.
    for (int frame = 0; frame < 900 && !lock->isVisible(); ++frame) board.driver().runFrames(1);
    for (const Case& c : cases) {
        if (!c.appear) continue;
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        const engine::Armature* background = tileAt(c)->getBackground();
        EXPECT_TRUE(background->isVisible());
        EXPECT_EQ(background->getAnimation()->getCurrentMovementID(), c.appear);
    }
    EXPECT_EQ(layer->getGameState(), 0);  // the game starts once they have appeared
    for (int frame = 0; frame < 120 && layer->getGameState() == 0; ++frame) board.driver().runFrames(1);
    EXPECT_EQ(layer->getGameState(), 1);
    for (const Case& c : cases) {
        if (!c.appear) continue;
        // Once the game has started, each goal tile must have passed from its appear animation to
        // the one named like its picture, for example from xuekuaichuxian to tile_snow.
        EXPECT_EQ(tileAt(c)->getBackground()->getAnimation()->getCurrentMovementID(), c.picture);
    }
}

}  // namespace
