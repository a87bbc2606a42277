// What the exerciser keeps of what the player saw, and how it judges what a relaunch shows.
#include "hosts/desktop/SeenState.h"

#include <gtest/gtest.h>

using host::SeenState;

namespace {

SeenState aProfile() {
    SeenState s;
    s.profileSeen = true;
    s.gold = 50;
    s.silver = 8;
    s.lotteryCount = 1;
    s.best = 868;
    s.bestTile = 256;
    s.energy = 30;
    s.energyMax = 30;
    s.stars = 4;
    s.maxLevel = 2;
    s.props = {{1, 2}, {5, 0}};
    s.levelRecords = {"1,3,4,1,5,3", "2,0,1,0,5,0"};
    s.yearSecond = 1000;
    return s;
}

TEST(SeenStateTest, ItsTextGivesItBackWhole) {
    SeenState s = aProfile();
    s.endless = SeenState::Endless::BoardOrNewGame;
    s.levels = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
    s.score = 44;
    s.clock = 1798765432.125;
    s.uncountedSeconds = 7200;
    s.energyCountdown = 17;
    SeenState back;
    ASSERT_TRUE(SeenState::fromText(s.toText(), back));
    EXPECT_EQ(back.toText(), s.toText());
    EXPECT_EQ(back.clock, s.clock);
    EXPECT_FALSE(SeenState::fromText("gold many\n", back));
    EXPECT_FALSE(SeenState::fromText("colour blue\n", back));
}

TEST(SeenStateTest, EveryProfileValueThatDiffersIsNamed) {
    const SeenState seen = aProfile();
    EXPECT_EQ(seen.profileDifference(seen), "");
    SeenState shown = seen;
    shown.best = 0;
    shown.silver = 16;
    shown.props[0].second = 1;
    shown.levelRecords[1] = "2,0,0,0,5,0";
    EXPECT_EQ(seen.profileDifference(shown),
              "silver 16 where 8 was seen; best score 0 where 868 was seen; prop 1 count 1 where 2 was seen; level 2 "
              "progress 2,0,0,0,5,0 where 2,0,1,0,5,0 was seen");
    SeenState unread;
    EXPECT_EQ(unread.profileDifference(shown), "") << "nothing seen, nothing to miss";
    EXPECT_EQ(seen.profileDifference(unread), "the profile was not read");
}

// Energy below the cap refills once per 300 s: for the countdown the player saw, the clock jumps the
// running game did not count and the time the relaunch took; a second either way is rounding.
TEST(SeenStateTest, EnergyComesBackWithTheRefillsTheTimeSinceHasEarned) {
    struct Case {
        int energy, countdown, uncounted, secondsLater, relaunched;
        bool accepted;
    };
    const Case cases[] = {
        {10, 120, 0, 3, 10, true},      // the next point is two minutes off
        {10, 120, 0, 3, 11, false},     // a point from nowhere
        {10, 120, 0, 3, 9, false},      // a point lost
        {10, 2, 0, 3, 11, true},        // the point came while it launched
        {10, 2, 0, 3, 10, true},        // or, by a second, just not yet
        {10, 120, 3600, 3, 22, true},   // an hour the game did not count: twelve points
        {10, 120, 3600, 3, 23, false},  //
        {25, 120, 7200, 0, 30, true},   // no more than the cap
        {30, 0, 7200, 0, 30, true},     // a full bar stays full
        {30, 0, 7200, 0, 29, false},    //
    };
    for (const Case& c : cases) {
        SeenState seen = aProfile();
        seen.energy = c.energy;
        seen.energyCountdown = c.countdown;
        seen.uncountedSeconds = c.uncounted;
        SeenState shown = aProfile();
        shown.energy = c.relaunched;
        shown.yearSecond = seen.yearSecond + c.secondsLater;
        const std::string difference = seen.profileDifference(shown);
        EXPECT_EQ(difference.empty(), c.accepted) << c.energy << " with " << c.countdown << " s to go, " << c.uncounted
                                                  << " s uncounted, " << c.relaunched << ": " << difference;
    }
}

TEST(SeenStateTest, TheEndlessGameComesBackAsSeen) {
    SeenState board;
    board.levels = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    board.score = 40;
    SeenState other = board;
    other.score = 36;
    SeenState fresh;
    fresh.levels = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    fresh.score = 0;
    struct Case {
        SeenState::Endless expected;
        const SeenState* shown;
        bool accepted;
    };
    const Case cases[] = {
        {SeenState::Endless::Board, &board, true},          {SeenState::Endless::Board, &other, false},
        {SeenState::Endless::Board, &fresh, false},         {SeenState::Endless::NewGame, &fresh, true},
        {SeenState::Endless::NewGame, &board, false},       {SeenState::Endless::BoardOrNewGame, &board, true},
        {SeenState::Endless::BoardOrNewGame, &fresh, true}, {SeenState::Endless::BoardOrNewGame, &other, false},
        {SeenState::Endless::Unknown, &other, true},
    };
    for (const Case& c : cases) {
        SeenState seen = board;
        seen.endless = c.expected;
        EXPECT_EQ(seen.endlessDifference(*c.shown).empty(), c.accepted)
            << static_cast<int>(c.expected) << " against score " << c.shown->score;
    }
    SeenState seen = board;
    seen.endless = SeenState::Endless::Board;
    EXPECT_EQ(seen.endlessDifference(other),
              "the endless game shows board 1,2,0,0,0,0,0,0,0,0,0,0,0,0,0,3 with score 36 where board "
              "1,2,0,0,0,0,0,0,0,0,0,0,0,0,0,3 with score 40 was seen");
}

}  // namespace
