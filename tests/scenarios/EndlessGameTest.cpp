// The endless game played through its real screens: title, loading, board, revive, result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/SAdminister.h"
#include "game/screens/OverScene2.h"
#include "game/screens/PauseScene.h"
#include "game/screens/ReviveScene.h"
#include "tests/support/game/GameDriver.h"

namespace {

using Board = std::vector<std::vector<int>>;

// Levels of the 4 x 4 board, top row first.
Board levelsOf(GameLayer* game) {
    Board rows;
    for (int i = 3; i >= 0; --i) {
        std::vector<int> row;
        for (int j = 0; j < 4; ++j) {
            Floor* cell = game->getFloor(i, j);
            row.push_back(cell && cell->Tiled ? cell->Tiled->Level : 0);
        }
        rows.push_back(row);
    }
    return rows;
}

// Puts plain tiles of these levels (top row first) and a score on the board.
void layOut(GameLayer* game, const Board& rows, int score = 0) {
    BoardState board = game->getBoard();
    board.score = score;
    for (int r = 0; r < 4; ++r) {
        for (int j = 0; j < 4; ++j) {
            TileState& tile = board.tile(3 - r, j);
            tile = TileState();
            const int level = rows[static_cast<size_t>(r)][static_cast<size_t>(j)];
            if (level <= 0) continue;
            tile.present = true;
            tile.level = level;
        }
    }
    game->setBoard(board);
}

bool inEndlessGame(GameDriver& g) {
    return g.game() && g.game()->getGameMode() == 1 && g.game()->getGameState() == 1 && !g.game()->isTouchLocked();
}

// From a fresh title to a live endless board.
bool startEndless(GameDriver& g) {
    if (!g.tapWhenShown("kaishi1", 1200)) return false;
    return g.runUntil([&] { return inEndlessGame(g); }, 600);
}

int tilesOn(GameLayer* game) {
    int n = 0;
    for (const auto& row : levelsOf(game)) {
        for (int level : row) n += level > 0;
    }
    return n;
}

TEST(EndlessGameTest, PlaysResumesEndsAndStartsAgain) {
    GameDriver g;
    // The first run of the game, in a process of its own: it plays a few moves and quits.
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        bool ok = startEndless(g) && tilesOn(g.game()) == 2;
        for (MoveDir dir : {MOVE_LEFT, MOVE_UP, MOVE_RIGHT, MOVE_DOWN, MOVE_LEFT, MOVE_UP}) g.swipe(dir);
        ok = ok && g.game()->getGameState() == 1;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run did not play";

    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    g.launch();
    const std::string saved = store.getStringForKey("tabledata");
    const int savedScore = store.getIntegerForKey("tablescore");
    ASSERT_NE(saved, "0");
    ASSERT_TRUE(startEndless(g));
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Floor* cell = g.game()->getFloor(i, j);
            shown += std::to_string(cell->Tiled ? cell->Tiled->Level : 0) + ",";
        }
    }
    EXPECT_EQ(shown, saved);
    EXPECT_EQ(g.game()->getScore(), savedScore);

    // A board that sticks after the next move, with a known score.
    layOut(g.game(), {{3, 4, 3, 4}, {4, 3, 4, 3}, {3, 4, 3, 4}, {0, 5, 6, 7}}, 250);
    g.swipe(MOVE_LEFT);
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(2) != nullptr; }, 120)) << "no revive offer";
    auto* revive = dynamic_cast<ReviveScene*>(g.game()->getChildByTag(2));
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->getPrice(), 38);
    ASSERT_TRUE(g.tapWhenShown("Button_xiaci", 60));
    ASSERT_TRUE(g.runUntil([&] { return dynamic_cast<OverScene2*>(g.game()->getChildByTag(3)) != nullptr; }, 200))
        << "no result dialog";
    auto* result = dynamic_cast<OverScene2*>(g.game()->getChildByTag(3));
    EXPECT_EQ(result->getFinalScore(), 250);
    EXPECT_EQ(store.getStringForKey("tabledata"), "0");
    // The score counts up, then the silver: 250 gives 2.
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Panel_anniu") != nullptr; }, 600));
    EXPECT_EQ(result->getShownScore(), 250);
    EXPECT_EQ(SAdminister::getInstance()->getTotalSilver(), 2);
    EXPECT_EQ(SAdminister::getInstance()->getHighScore(), 250);
    EXPECT_EQ(store.getIntegerForKey("HighScore"), 250);
    EXPECT_NE(g.driver().findNode("Panel_jinbi"), nullptr);  // the new best was celebrated

    ASSERT_TRUE(g.tapWhenShown("Button_chongxin", 60));
    ASSERT_TRUE(g.runUntil([&] { return inEndlessGame(g) && g.game()->getScore() == 0; }, 600));
    EXPECT_EQ(tilesOn(g.game()), 2);
}

// Gets an endless game to its revive offer with a given purse and best score.
ReviveScene* reviveOffer(GameDriver& g, int gold, int best, int score) {
    g.launch();
    if (!startEndless(g)) return nullptr;
    SAdminister* profile = SAdminister::getInstance();
    profile->changeGold(gold - profile->getTotalGold());
    profile->setHighScore(best);
    layOut(g.game(), {{1, 3, 1, 3}, {3, 1, 3, 1}, {1, 3, 1, 3}, {0, 5, 6, 7}}, score);
    g.swipe(MOVE_LEFT);
    if (!g.runUntil([&] { return g.game()->getChildByTag(2) != nullptr; }, 120)) return nullptr;
    return dynamic_cast<ReviveScene*>(g.game()->getChildByTag(2));
}

TEST(EndlessGameTest, ReviveNeedsThirtyEightGoldAndClearsTheSmallTiles) {
    GameDriver g;
    ASSERT_NE(reviveOffer(g, 37, 0, 10), nullptr);
    ASSERT_TRUE(g.tapWhenShown("Button_shiyong", 60));
    g.driver().runFrames(5);
    // Not enough gold: the hint shows, nothing is paid, the dialog stays and its countdown waits.
    EXPECT_NE(g.driver().findNode("Image_jinbibuzu"), nullptr);
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 37);
    auto* revive = dynamic_cast<ReviveScene*>(g.game()->getChildByTag(2));
    ASSERT_NE(revive, nullptr);
    const int countdown = revive->getCountdown();
    g.driver().runFrames(40);
    EXPECT_EQ(revive->getCountdown(), countdown);
    SAdminister::getInstance()->changeGold(1);
    g.driver().runFrames(60);
    ASSERT_TRUE(g.tapWhenShown("Button_shiyong", 60));
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 0);
    EXPECT_EQ(g.game()->getChildByTag(2), nullptr);
    // The 2s and 4s fly away; the bigger tiles stay and the game goes on.
    ASSERT_TRUE(g.runUntil([&] { return inEndlessGame(g); }, 600));
    for (const auto& row : levelsOf(g.game())) {
        for (int level : row) EXPECT_TRUE(level == 0 || level >= 3) << level;
    }
    EXPECT_EQ(g.game()->getReviveCount(), 2);
}

TEST(EndlessGameTest, TheReviveCountdownEndsTheGameAndAnEqualScoreIsNoNewBest) {
    GameDriver g;
    ASSERT_NE(reviveOffer(g, 0, 300, 300), nullptr);
    // Eleven seconds to decide, then the failure banner and the result.
    ASSERT_TRUE(g.runUntil([&] { return dynamic_cast<OverScene2*>(g.game()->getChildByTag(3)) != nullptr; }, 60 * 14));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Panel_anniu") != nullptr; }, 600));
    EXPECT_EQ(SAdminister::getInstance()->getHighScore(), 300);
    EXPECT_EQ(g.driver().findNode("Panel_jinbi"), nullptr);  // shown only after a new best
    EXPECT_EQ(SAdminister::getInstance()->getTotalSilver(), 3);
}

TEST(EndlessGameTest, LeavingForTheTitleKeepsTheGameAndSkipsTheLogo) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(startEndless(g));
    layOut(g.game(), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 4, 0}});
    g.swipe(MOVE_LEFT);
    const Board played = levelsOf(g.game());
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_NE(dynamic_cast<PauseScene*>(g.game()->getChildByTag(1)), nullptr);
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(1) == nullptr; }, 60));
    EXPECT_FALSE(g.game()->paused);
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.tapWhenShown("Button_zhu", 60));
    // The title comes back with its buttons live at once: no logo, no load.
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 240));
    EXPECT_EQ(BeginScene::beginScene->getLoadCounter(), 0);
    // The endless button picks the same game up again.
    ASSERT_TRUE(startEndless(g));
    EXPECT_EQ(levelsOf(g.game()), played);
}

TEST(EndlessGameTest, RestartingFromThePauseMenuDropsTheSavedGame) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(startEndless(g));
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    layOut(g.game(), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 4, 5}});
    g.swipe(MOVE_LEFT);
    ASSERT_NE(store.getStringForKey("tabledata"), "0");
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.tapWhenShown("Button_fanhui_1", 60));
    ASSERT_TRUE(g.runUntil([&] { return LoadingScene::getLoading()->isRunning(); }, 240));
    ASSERT_TRUE(g.runUntil([&] { return !LoadingScene::getLoading()->isRunning() && inEndlessGame(g); }, 600));
    EXPECT_EQ(tilesOn(g.game()), 2);
    EXPECT_EQ(store.getIntegerForKey("tablescore"), 0);
}

TEST(EndlessGameTest, TheLoadingScreenSwitchesOnItsHundredAndSixteenthFrame) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi1", 1200));
    LoadingScene* loading = LoadingScene::getLoading();
    ASSERT_TRUE(g.runUntil([&] { return loading->isRunning(); }, 120));
    int frames = 0;
    while (loading->isRunning() && frames < 400) {
        g.driver().runFrames(1);
        ++frames;
        if (frames == 115) {
            EXPECT_TRUE(loading->isLoading());
        }
    }
    // The fade's second half shows the game; the loading layer left the stage at the switch.
    EXPECT_FALSE(loading->isLoading());
    EXPECT_NE(g.game(), nullptr);
}

TEST(EndlessGameTest, SavedBoardsOfTheWrongSizeOrRangeAreIgnored) {
    for (const char* saved : {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,",        // 15 values
                              "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,",    // 17 values
                              "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,99,"}) {  // a level no tile has
        GameDriver g;
        g.launch();
        engine::KeyValueStore::getInstance().setStringForKey("tabledata", saved);
        ASSERT_TRUE(startEndless(g));
        EXPECT_EQ(tilesOn(g.game()), 2) << saved;
    }
}

// Runs one life of the game in a process of its own, which ends at once when `play` returns, as a
// killed or closed game does: nothing is saved on the way out. False when `play` failed.
template <typename Play>
bool runAndClose(GameDriver& g, Play play) {
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        _exit(play() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A swipe's touch, without the frames that show the move.
void swipeOnly(GameDriver& g, MoveDir dir) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 from(win.width / 2, win.height / 2);
    static const engine::Vec2 kSteps[] = {engine::Vec2(0, 200), engine::Vec2(0, -200), engine::Vec2(-200, 0),
                                          engine::Vec2(200, 0)};
    g.driver().swipe(from, from + kSteps[dir], 3);
}

TEST(EndlessGameTest, TheBestIsKeptWhenTheGameIsClosedDuringTheCountUp) {
    GameDriver g;
    ASSERT_TRUE(runAndClose(g, [&] {
        if (!startEndless(g)) return false;
        layOut(g.game(), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {7, 7, 0, 0}}, 600);
        g.swipe(MOVE_LEFT);  // a 256: the best merge so far
        layOut(g.game(), {{3, 4, 3, 4}, {4, 3, 4, 3}, {3, 4, 3, 4}, {0, 5, 6, 7}}, 868);
        g.swipe(MOVE_LEFT);
        if (!g.tapWhenShown("Button_xiaci", 120)) return false;
        if (!g.runUntil([&] { return g.game()->getChildByTag(3) != nullptr; }, 200)) return false;
        g.driver().runFrames(10);  // the score is still counting up
        auto* result = dynamic_cast<OverScene2*>(g.game()->getChildByTag(3));
        return result && result->getShownScore() < 868;
    }));
    g.launch();
    ASSERT_TRUE(startEndless(g));
    EXPECT_EQ(SAdminister::getInstance()->getHighScore(), 868);
    EXPECT_EQ(SAdminister::getInstance()->getmaxNum(), 256);
    EXPECT_EQ(g.game()->getScore(), 0);  // the finished game is gone
}

TEST(EndlessGameTest, AGameClosedRightAfterASwipeComesBackWithThatSwipe) {
    GameDriver g;
    Board afterSwipe;
    ASSERT_TRUE(runAndClose(g, [&] {
        if (!startEndless(g)) return false;
        layOut(g.game(), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 1, 1, 3}}, 40);
        swipeOnly(g, MOVE_LEFT);  // closed within the slides' 0.1 s
        return g.game()->getScore() == 44;
    }));
    g.launch();
    ASSERT_TRUE(startEndless(g));
    EXPECT_EQ(g.game()->getScore(), 44);
    const Board shown = levelsOf(g.game());
    EXPECT_EQ(shown[3][0], 2);  // the two 2s merged
    EXPECT_EQ(shown[3][1], 3);
    EXPECT_EQ(shown[2][0], 2);
    EXPECT_EQ(tilesOn(g.game()), 4);  // with the tile the move gave
}

TEST(EndlessGameTest, AStuckBoardComesBackOnItsReviveOffer) {
    GameDriver g;
    ASSERT_TRUE(runAndClose(g, [&] {
        if (!startEndless(g)) return false;
        layOut(g.game(), {{3, 4, 3, 4}, {4, 3, 4, 3}, {3, 4, 3, 4}, {0, 5, 6, 7}}, 868);
        g.swipe(MOVE_LEFT);
        return g.runUntil([&] { return g.game()->getChildByTag(2) != nullptr; }, 120);
    }));
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi1", 1200));
    ASSERT_TRUE(g.runUntil([&] { return g.game() && g.game()->getChildByTag(2) != nullptr; }, 900))
        << "the stuck board opened as a playable one";
    EXPECT_EQ(g.game()->getScore(), 868);
    EXPECT_TRUE(g.game()->isOver());
    EXPECT_EQ(tilesOn(g.game()), 16);
}

TEST(EndlessGameTest, APaidReviveIsKeptWhenTheGameIsClosedBeforeTheNextSwipe) {
    GameDriver g;
    Board revived;
    ASSERT_TRUE(runAndClose(g, [&] {
        if (!reviveOffer(g, 38, 0, 10)) return false;
        if (!g.tapWhenShown("Button_shiyong", 60)) return false;
        g.driver().runFrames(10);  // the clean-up is still under way
        return SAdminister::getInstance()->getTotalGold() == 0;
    }));
    g.launch();
    EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 0);
    ASSERT_TRUE(startEndless(g)) << "the revived board did not come back playable";
    for (const auto& row : levelsOf(g.game())) {
        for (int level : row) EXPECT_TRUE(level == 0 || level >= 3) << level;
    }
    EXPECT_EQ(g.game()->getScore(), 10);
}

TEST(EndlessGameTest, ANewGamesStartingTilesComeBack) {
    GameDriver g;
    std::string start;
    ASSERT_TRUE(runAndClose(g, [&] { return startEndless(g); }));
    g.launch();
    start = engine::KeyValueStore::getInstance().getStringForKey("tabledata");
    ASSERT_TRUE(startEndless(g));
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Floor* cell = g.game()->getFloor(i, j);
            shown += std::to_string(cell->Tiled ? cell->Tiled->Level : 0) + ",";
        }
    }
    EXPECT_EQ(shown, start);
    EXPECT_EQ(tilesOn(g.game()), 2);
}

TEST(EndlessGameTest, ASavedBoardThatCannotBeReadTakesItsScoreWithIt) {
    GameDriver g;
    g.launch();
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("tabledata", "1,1,1,");
    store.setIntegerForKey("tablescore", 500);
    ASSERT_TRUE(startEndless(g));
    EXPECT_EQ(g.game()->getScore(), 0);
    EXPECT_EQ(tilesOn(g.game()), 2);
    EXPECT_EQ(store.getIntegerForKey("tablescore"), 0);
}

// Saves a board (levels top row first) and its score as a game of an earlier run left them, once
// the title has read the profile; the endless button then opens it.
bool saveBoard(GameDriver& g, const Board& rows, int score) {
    if (!g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 1200)) return false;
    std::string text;
    for (int r = 3; r >= 0; --r) {
        for (int level : rows[static_cast<size_t>(r)]) text += std::to_string(level) + ",";
    }
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("tabledata", text);
    store.setIntegerForKey("tablescore", score);
    return true;
}

// Opens the endless game from the title and waits for its board, playable or stuck.
bool openEndless(GameDriver& g) {
    if (!g.tapWhenShown("kaishi1", 1200)) return false;
    return g.runUntil([&] { return g.game() && g.game()->getGameMode() == 1 && g.game()->getGameState() >= 1; }, 600);
}

// Runs one life of the game in a process of its own: `prepare`, then `act`, during which the game is
// killed right after its `write`-th write to the store. False when `prepare` failed or `act` ended
// before that write.
template <typename Prepare, typename Act>
bool killAfterWrite(GameDriver& g, int write, Prepare prepare, Act act) {
    const pid_t child = fork();
    if (child == 0) {
        g.launch();
        if (!prepare()) _exit(2);
        int writes = 0;
        engine::KeyValueStore::getInstance().setWriteHook([&] {
            if (++writes == write) _exit(0);
        });
        act();
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A swipe keeps the board, its score and the best tile: after a kill between those writes they all
// come back from before the swipe, or all from after it. The parameter is the write the kill follows.
class ASwipeKilledAfterWrite : public ::testing::TestWithParam<int> {};

TEST_P(ASwipeKilledAfterWrite, ComesBackWhollyBeforeOrAfterIt) {
    const Board before = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 1, 1, 3}};
    GameDriver g;
    ASSERT_TRUE(killAfterWrite(
        g, GetParam(), [&] { return saveBoard(g, before, 40) && startEndless(g); }, [&] { swipeOnly(g, MOVE_LEFT); }));
    g.launch();
    ASSERT_TRUE(startEndless(g));
    const Board shown = levelsOf(g.game());
    const int bestTile = SAdminister::getInstance()->getmaxNum();
    if (g.game()->getScore() == 40) {
        EXPECT_EQ(shown, before);
        EXPECT_EQ(bestTile, 0);
    } else {
        EXPECT_EQ(g.game()->getScore(), 44);
        EXPECT_EQ(shown[3][0], 2);
        EXPECT_EQ(shown[3][1], 3);
        EXPECT_EQ(tilesOn(g.game()), 4);
        EXPECT_EQ(bestTile, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(EndlessGameTest, ASwipeKilledAfterWrite, ::testing::Range(1, 4));

// The result pays the silver, drops the finished board and keeps the best: a kill between those
// writes must neither pay twice (the stuck board back with the silver paid) nor lose the best.
class AResultKilledAfterWrite : public ::testing::TestWithParam<int> {};

TEST_P(AResultKilledAfterWrite, ComesBackWhollyBeforeOrAfterIt) {
    const Board stuck = {{3, 4, 3, 4}, {4, 3, 4, 3}, {3, 4, 3, 4}, {5, 6, 7, 8}};
    GameDriver g;
    ASSERT_TRUE(killAfterWrite(
        g, GetParam(),
        [&] { return saveBoard(g, stuck, 868) && openEndless(g) && g.tapWhenShown("Button_xiaci", 300); },
        [&] { g.runUntil([&] { return g.game()->getChildByTag(3) != nullptr; }, 300); }));
    g.launch();
    ASSERT_TRUE(openEndless(g));
    SAdminister* profile = SAdminister::getInstance();
    if (profile->getTotalSilver() == 0) {
        EXPECT_EQ(g.game()->getScore(), 868);
        EXPECT_EQ(tilesOn(g.game()), 16);
        EXPECT_EQ(profile->getHighScore(), 0);
    } else {
        EXPECT_EQ(profile->getTotalSilver(), 8);
        EXPECT_EQ(g.game()->getScore(), 0);
        EXPECT_EQ(tilesOn(g.game()), 2);
        EXPECT_EQ(profile->getHighScore(), 868);
    }
}

INSTANTIATE_TEST_SUITE_P(EndlessGameTest, AResultKilledAfterWrite, ::testing::Range(1, 5));

// A revive takes the gold and clears the small tiles: a kill between those writes keeps both or
// neither.
class APaidReviveKilledAfterWrite : public ::testing::TestWithParam<int> {};

TEST_P(APaidReviveKilledAfterWrite, ComesBackWhollyBeforeOrAfterIt) {
    const Board stuck = {{1, 3, 1, 3}, {3, 1, 3, 1}, {1, 3, 1, 3}, {5, 6, 7, 8}};
    GameDriver g;
    ASSERT_TRUE(killAfterWrite(
        g, GetParam(),
        [&] {
            if (!saveBoard(g, stuck, 10)) return false;
            SAdminister::getInstance()->changeGold(38);
            return openEndless(g) && g.runUntil([&] { return g.driver().findNode("Button_shiyong"); }, 300);
        },
        [&] { g.tapWhenShown("Button_shiyong", 60); }));
    g.launch();
    ASSERT_TRUE(openEndless(g));
    int small = 0;
    for (const auto& row : levelsOf(g.game())) {
        for (int level : row) small += level == 1 || level == 2;
    }
    if (SAdminister::getInstance()->getTotalGold() == 38) {
        EXPECT_EQ(tilesOn(g.game()), 16);
        EXPECT_TRUE(g.game()->isOver());
    } else {
        EXPECT_EQ(SAdminister::getInstance()->getTotalGold(), 0);
        EXPECT_EQ(small, 0);
        EXPECT_FALSE(g.game()->isOver());
    }
}

INSTANTIATE_TEST_SUITE_P(EndlessGameTest, APaidReviveKilledAfterWrite, ::testing::Range(1, 4));

}  // namespace
