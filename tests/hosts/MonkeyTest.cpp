// The exerciser's check of a relaunched game against what the last life of the game showed.
#include "hosts/desktop/Monkey.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/KeyValueStore.h"
#include "game/app/AppDelegate.h"
#include "game/board/GameLayer.h"
#include "hosts/desktop/SeenState.h"
#include "tests/support/game/GameDriver.h"

using host::Monkey;
using host::SeenState;

namespace {

// One life of the game in a process of its own: it opens the endless game, swipes, and hands what
// the player saw to this process as it dies without any shutdown.
SeenState playAndKill(GameDriver& g) {
    // The pipe has to exist before the fork, so that the child inherits its write end.
    int fds[2];
    if (pipe(fds) != 0) return SeenState();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        g.launch();
        const bool shown = g.tapWhenShown("kaishi1", 1200) &&
                           g.runUntil([&] { return g.game() && g.game()->getGameState() == 1; }, 600);
        for (MoveDir dir : {MOVE_LEFT, MOVE_UP, MOVE_RIGHT}) g.swipe(dir);
        SeenState seen;
        seen.captureProfile();
        seen.endless = seen.captureEndless() ? SeenState::Endless::Board : SeenState::Endless::Unknown;
        const std::string text = seen.toText();
        const bool sent = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // _exit runs no destructors and no exit handlers, so the game gets no chance to save on
        // the way out. Status 0 means that the board was shown and the whole text was sent.
        _exit(shown && sent ? 0 : 1);
    }
    // While this process held a write end open, read would never report the end and the loop below
    // would hang.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // The wait comes after the reading: a child blocked on a full pipe could not exit.
    waitpid(child, &status, 0);
    SeenState seen;
    // WEXITSTATUS means something only after WIFEXITED. Every failure comes back as a default
    // SeenState, so the tests assert on its fields before they use it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !SeenState::fromText(text, seen)) return SeenState();
    return seen;
}

// Launches the game in this process on the data the child left, and gives the first problem found
// as text, empty for none. Each step of the exerciser runs one frame.
std::string checkRelaunch(GameDriver& g, const SeenState& seen, const std::optional<SeenState>& orBefore) {
    g.launch();
    Monkey monkey(g.app(), 7, 1, [&](long) {
        g.driver().runFrames(1);
        return 1L;
    });
    return monkey.checkRelaunch(seen, orBefore);
}

TEST(MonkeyTest, AGameThatComesBackAsItWasSeenPasses) {
    GameDriver g;
    const SeenState seen = playAndKill(g);
    ASSERT_TRUE(seen.profileSeen);
    ASSERT_EQ(seen.endless, SeenState::Endless::Board);
    EXPECT_EQ(checkRelaunch(g, seen, std::nullopt), "");
}

TEST(MonkeyTest, WhatALaunchLostIsNamed) {
    GameDriver g;
    const SeenState seen = playAndKill(g);
    ASSERT_GT(seen.score, 0);
    // As if the last writes had never reached the file.
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    ASSERT_TRUE(store.openFile(g.driver().dataDir() + "/store.db"));
    // The file now holds less than the player saw, 4 points fewer and no best tile, while `seen`
    // keeps the old values.
    store.setIntegerForKey("tablescore", seen.score - 4);
    store.setIntegerForKey("maxNum", 0);
    const std::string problem = checkRelaunch(g, seen, std::nullopt);
    EXPECT_NE(problem.find("best tile 0 where " + std::to_string(seen.bestTile) + " was seen"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("with score " + std::to_string(seen.score - 4) + " where board"), std::string::npos)
        << problem;
}

TEST(MonkeyTest, AGameKilledBetweenTwoWritesMayComeBackAsItWasBeforeTheirFrame) {
    GameDriver g;
    const SeenState seen = playAndKill(g);
    SeenState after = seen;
    // The file still holds the gold of `seen`, 38 less than `after`, so only the second state can
    // match.
    after.gold += 38;
    EXPECT_EQ(checkRelaunch(g, after, seen), "");
}

TEST(MonkeyTest, AStuckBoardMustComeBackOnItsEnd) {
    GameDriver g;
    const SeenState seen = playAndKill(g);
    // Stuck: a full board without two equal neighbours.
    SeenState stuck = seen;
    // Read four by four, the rows are 5 6 7 8, 3 4 3 4, 4 3 4 3 and 3 4 3 4.
    stuck.levels = {5, 6, 7, 8, 3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4};
    stuck.score = 868;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    ASSERT_TRUE(store.openFile(g.driver().dataDir() + "/store.db"));
    // The stored board and score must equal those put into `stuck`, or the check would report a
    // difference.
    store.setStringForKey("tabledata", "5,6,7,8,3,4,3,4,4,3,4,3,3,4,3,4,");
    store.setIntegerForKey("tablescore", 868);
    EXPECT_EQ(checkRelaunch(g, stuck, std::nullopt), "");
    ASSERT_NE(GameLayer::getGameLayer(), nullptr);
    EXPECT_NE(GameLayer::getGameLayer()->getChildByTag(2), nullptr) << "the revive offer";
}

}  // namespace
