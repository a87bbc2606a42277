// Monsters and the boss in the board's rules, on small boards before and after real moves: walkers
// walk and pin tiles, armour takes a hit, splitters split within their limits, the boss loses hit
// points beside merges, counts down, announces and strikes, sleeps, lays buffs and dies.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"
#include "tests/support/TestDriver.h"

namespace {

using Kind = BoardEvent::Kind;

// A campaign board of `rows` x `cols` cells with 50 steps and no spawning, then `lines` of the
// board's text form (rows count from the bottom).
BoardState boardOf(int rows, int cols, const std::string& lines) {
    const std::string text = "board " + std::to_string(rows) + " " + std::to_string(cols) +
                             "\nmode campaign level 1 plays 0\nlimit steps steps 50 seconds 0 frozen 0\n"
                             "spawn off start 0 timed 0\n" +
                             lines;
    BoardState b;
    std::string error;
    EXPECT_TRUE(BoardState::fromText(text, b, error)) << error << "\n" << text;
    return b;
}

// A kind-32 boss on the 2 x 2 block at the bottom left of a board `cols` wide, out of 300 hit
// points, with halving attacks only and no buffs unless the turn says otherwise.
struct Boss {
    int hp = 300;
    int countdown = 3;
    std::string counts = "3 2";
    int attack = 4;  // the attack being prepared
    int lay = 0;
    int sleep = 0;
    std::string targets;
};

Boss countdownAt(int countdown) {
    Boss boss;
    boss.countdown = countdown;
    return boss;
}

Boss hitPoints(int hp) {
    Boss boss;
    boss.hp = hp;
    return boss;
}

std::string bossLines(int cols, const Boss& boss) {
    const int cells[] = {0, 1, cols, cols + 1};
    std::string text = "boss 32 id 1 hp " + std::to_string(boss.hp) + " max 300 buff 1 cells";
    for (int c : cells) text += " " + std::to_string(c);
    text += "\nboss-attacks 4\nboss-odds 100\nboss-counts " + boss.counts + "\nboss-turn attack " +
            std::to_string(boss.attack) + " lay " + std::to_string(boss.lay) + " countdown " +
            std::to_string(boss.countdown) + " sleep " + std::to_string(boss.sleep) + " chance 0 enraged 0\n";
    if (!boss.targets.empty()) text += "boss-targets " + boss.targets + "\n";
    text += "cell 0 0 blocked\ncell 0 1 blocked\ncell 1 0 blocked\ncell 1 1 blocked\n";
    return text;
}

MoveOutcome move(BoardState& b, MoveDir dir) {
    MoveOutcome out;
    BoardRules(b, out).moveAll(dir);
    EXPECT_TRUE(out.moved) << "nothing slid:\n" << b.toText();
    return out;
}

int count(const MoveOutcome& out, Kind kind) {
    return static_cast<int>(
        std::count_if(out.events.begin(), out.events.end(), [&](const BoardEvent& e) { return e.kind == kind; }));
}

const BoardEvent* find(const MoveOutcome& out, Kind kind) {
    for (const BoardEvent& e : out.events) {
        if (e.kind == kind) return &e;
    }
    return nullptr;
}

// Every monster stands on one cell, and that cell knows it; no other cell does.
void expectMonstersInPlace(const BoardState& b, const std::string& what) {
    int known = 0;
    for (size_t i = 0; i < b.cells.size(); ++i) {
        const int k = b.cells[i].monster;
        if (k < 0) continue;
        ++known;
        ASSERT_LT(static_cast<size_t>(k), b.monsters.size()) << what;
        const MonsterState& m = b.monsters[static_cast<size_t>(k)];
        EXPECT_EQ(b.index(m.row, m.col), static_cast<int>(i)) << what;
    }
    EXPECT_EQ(known, static_cast<int>(b.monsters.size())) << what;
}

int monsterAt(const BoardState& b, int row, int col) { return b.cell(row, col).monster; }

// The score table comes from the game's assets.
class MonsterRulesTest : public ::testing::Test {
protected:
    testing_support::TestDriver driver;
};

// ---- monsters ----

TEST_F(MonsterRulesTest, AWalkerBoxedInStays) {
    struct Case {
        const char* what;
        const char* around;
        int row, col;  // the walker
    };
    // Every case has a 2 at (3, 1) that slides right, so that the move is made.
    const Case cases[] = {
        {"void cells", "cell 2 1 type 16\ncell 0 1 type 16\ncell 1 0 type 16\ncell 1 2 type 16\n", 1, 1},
        {"walls", "wall 1 1 v 1\nwall 1 0 v 1\nwall 1 1 h 1\nwall 0 1 h 1\n", 1, 1},
        {"tiles that cannot move", "tile 2 1 level 1 type 5\ntile 0 1 level 2 type 2\ntile 1 0 level 0 type 33\n"
                                   "tile 1 2 level 3 type 5\n", 1, 1},
        {"void, a wall, a locked tile and a monster",
         "cell 2 1 type 16\nwall 1 1 v 1\ntile 0 1 level 1 type 5\nmonster 1 0 type 3 kind 3 hp 1 split 0\n", 1, 1},
        {"void and the boss", "cell 3 0 type 16\ncell 2 1 type 16\n"
                                  "boss 31 id 0 hp 50 max 0 buff 1 cells 0 1 3 4\n"
                                  "cell 0 0 blocked\ncell 0 1 blocked\ncell 1 0 blocked\ncell 1 1 blocked\n",
         2, 0},
    };
    for (const Case& c : cases) {
        // The walker comes first in the list, so the monster beside it has not moved yet.
        BoardState b = boardOf(4, 3,
                               "monster " + std::to_string(c.row) + " " + std::to_string(c.col) +
                                   " type 3 kind 3 hp 1 split 0\n" + c.around + "tile 3 1 level 1\n");
        const MoveOutcome out = move(b, MOVE_RIGHT);
        EXPECT_EQ(b.monsters.front().row, c.row) << c.what;
        EXPECT_EQ(b.monsters.front().col, c.col) << c.what;
        EXPECT_EQ(monsterAt(b, c.row, c.col), 0) << c.what;
        for (const BoardEvent& e : out.events) {
            if (e.kind == Kind::MonsterWalk) {
                EXPECT_NE(e.a, 0) << c.what;
            }
        }
        expectMonstersInPlace(b, c.what);
    }
}

// The walker at (0, 0) can go only to the right, where a 2 lies.
constexpr const char* kWalkerBoard =
    "cell 1 0 type 16\n"
    "tile 1 1 level 3\n"
    "tile 0 1 level 1\n"
    "tile 0 2 level 2\n"
    "goal 3 0 1\n";

TEST_F(MonsterRulesTest, AWalkerStepsOntoATilePinsItAndDiesWhenItIsMergedInto) {
    BoardState b = boardOf(2, 3, std::string(kWalkerBoard) + "monster 0 0 type 3 kind 3 hp 1 split 0\n");
    MoveOutcome out = move(b, MOVE_RIGHT);  // only the 8 slides
    const BoardEvent* walk = find(out, Kind::MonsterWalk);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->cell, b.index(0, 0));
    EXPECT_EQ(walk->other, b.index(0, 1));
    EXPECT_EQ(monsterAt(b, 0, 0), -1);
    EXPECT_EQ(monsterAt(b, 0, 1), 0);
    EXPECT_FALSE(BoardRules::isCanMove(b, b.index(0, 1)));  // the 2 is pinned

    // A 2 merged into the pinned 2 hits the walker, which dies: the goal is met.
    b.tile(1, 1) = b.tile(0, 1);
    const int before = b.score;
    out = move(b, MOVE_DOWN);
    EXPECT_TRUE(b.monsters.empty());
    EXPECT_EQ(monsterAt(b, 0, 1), -1);
    EXPECT_EQ(b.tile(0, 1).level, 2);
    EXPECT_EQ(b.score - before, 4 + 50);  // the merge and record 3 of the score table
    const BoardEvent* hit = find(out, Kind::MonsterHit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->b, 1);
    const BoardEvent* goal = find(out, Kind::Goal);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->a, 3);
    EXPECT_EQ(goal->b, -1);
    EXPECT_EQ(goal->cell, b.index(0, 1));
    ASSERT_EQ(b.goals.size(), 1u);
    EXPECT_EQ(b.goals[0].count, 0);
}

TEST_F(MonsterRulesTest, AnArmouredWalkerNeedsTwoHits) {
    BoardState b = boardOf(2, 3,
                           "cell 1 0 type 16\ntile 1 1 level 1\ntile 0 1 level 1\ngoal 3 0 1\n"
                           "monster 0 1 type 17 kind 3 hp 2 split 0\n");
    MoveOutcome out = move(b, MOVE_DOWN);
    ASSERT_EQ(b.monsters.size(), 1u);
    // The armour is gone; the plain walker stands on the same cell and, still reeling, does not
    // walk to the free cell beside it in this move.
    EXPECT_EQ(b.monsters[0].type, kMonsterWalker);
    EXPECT_EQ(b.monsters[0].hp, 1);
    EXPECT_EQ(monsterAt(b, 0, 1), 0);
    EXPECT_EQ(count(out, Kind::MonsterWalk), 0);
    EXPECT_EQ(count(out, Kind::Goal), 0);
    EXPECT_EQ(b.goals[0].count, 1);
    const BoardEvent* hit = find(out, Kind::MonsterHit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->b, 0);
    EXPECT_EQ(hit->c, kMonsterWalker);

    b.tile(1, 1) = b.tile(0, 1);  // another 4, above the 4 under the walker
    out = move(b, MOVE_DOWN);
    EXPECT_TRUE(b.monsters.empty());
    EXPECT_EQ(b.goals[0].count, 0);
}

TEST_F(MonsterRulesTest, ASplitterSplitsOnlyOnAMoveWithoutMerges) {
    struct Case {
        const char* what;
        const char* monster;
        const char* row;  // the upper row's tiles, swiped right
        int born;         // the map type of the new monster, 0 for none
    };
    const Case cases[] = {
        {"a splitter on a quiet move", "monster 0 0 type 18 kind 18 hp 1 split 8\n", "tile 1 1 level 3\n",
         kMonsterWalker},
        {"an armoured splitter makes an armoured walker", "monster 0 0 type 23 kind 18 hp 2 split 5\n",
         "tile 1 1 level 3\n", kMonsterArmouredWalker},
        {"no split when tiles merged", "monster 0 0 type 18 kind 18 hp 1 split 8\n",
         "tile 1 1 level 3\ntile 1 2 level 3\n", 0},
        {"no split with as many walkers as the limit",
         "monster 0 0 type 18 kind 18 hp 1 split 1\nmonster 1 2 type 17 kind 3 hp 2 split 0\n", "tile 1 1 level 3\n",
         0},
    };
    for (const Case& c : cases) {
        BoardState b = boardOf(2, 3, std::string("cell 1 0 type 16\n") + c.monster + c.row);
        const size_t before = b.monsters.size();
        const MoveOutcome out = move(b, MOVE_RIGHT);
        if (c.born == 0) {
            EXPECT_EQ(b.monsters.size(), before) << c.what;
            EXPECT_EQ(count(out, Kind::MonsterSplit), 0) << c.what;
            continue;
        }
        ASSERT_EQ(b.monsters.size(), before + 1) << c.what;
        const MonsterState& born = b.monsters.back();
        EXPECT_EQ(born.type, c.born) << c.what;
        EXPECT_EQ(born.mType, kMonsterWalker) << c.what;
        EXPECT_EQ(born.hp, c.born == kMonsterArmouredWalker ? 2 : 1) << c.what;
        EXPECT_EQ(b.index(born.row, born.col), b.index(0, 1)) << c.what;  // the only free neighbour
        const BoardEvent* split = find(out, Kind::MonsterSplit);
        ASSERT_NE(split, nullptr) << c.what;
        EXPECT_EQ(split->cell, b.index(0, 0)) << c.what;
        EXPECT_EQ(split->other, b.index(0, 1)) << c.what;
        EXPECT_EQ(split->b, static_cast<int>(before)) << c.what;
        EXPECT_EQ(split->c, c.born) << c.what;
        expectMonstersInPlace(b, c.what);
    }
}

TEST_F(MonsterRulesTest, ASplitterStopsAtItsWalkerCount) {
    // Six walkers boxed in on the top row; the splitter fenced into the bottom-left 2 x 2 corner,
    // a tile bouncing along the bottom row on the right.
    std::string lines = "wall 0 1 v 4\nwall 1 0 h 2\ntile 0 5 level 1\nmonster 0 0 type 18 kind 18 hp 1 split 7\n";
    for (int j = 0; j < 6; ++j) {
        lines += "cell 4 " + std::to_string(j) + " type 16\n";
        lines += "monster 5 " + std::to_string(j) + " type 3 kind 3 hp 1 split 0\n";
    }
    BoardState b = boardOf(6, 6, lines);
    const int dirs[] = {MOVE_LEFT, MOVE_RIGHT};
    std::vector<size_t> counts;
    for (int k = 0; k < 8; ++k) {
        move(b, static_cast<MoveDir>(dirs[k % 2]));
        counts.push_back(b.monsters.size());
        expectMonstersInPlace(b, "move " + std::to_string(k));
    }
    EXPECT_EQ(counts, std::vector<size_t>(8, 8u));  // one walker made, then the limit holds
}

TEST_F(MonsterRulesTest, TwoSplittersMakeOneWalkerAMove) {
    // Two fenced corners with a splitter each, and a tile bouncing along the top row.
    BoardState b = boardOf(3, 6,
                           "wall 1 0 h 6\nwall 0 1 v 2\nwall 0 3 v 2\ntile 2 5 level 1\n"
                           "monster 0 0 type 18 kind 18 hp 1 split 8\nmonster 0 5 type 18 kind 18 hp 1 split 8\n");
    move(b, MOVE_LEFT);
    EXPECT_EQ(b.monsters.size(), 3u);
    move(b, MOVE_RIGHT);
    EXPECT_EQ(b.monsters.size(), 4u);
    expectMonstersInPlace(b, "two splitters");
}

TEST_F(MonsterRulesTest, TheFreezeHoldsMonstersAndTheBoss) {
    BoardState b = boardOf(4, 4,
                           bossLines(4, countdownAt(2)) + "tile 3 3 level 1\nmonster 3 0 type 18 kind 18 hp 1 split 8\n"
                                                  "monster 2 3 type 3 kind 3 hp 1 split 0\n");
    b.frozen = true;
    const BoardState before = b;
    const MoveOutcome out = move(b, MOVE_LEFT);
    EXPECT_EQ(b.monsters, before.monsters);
    EXPECT_EQ(b.boss, before.boss);
    EXPECT_EQ(count(out, Kind::BossAim), 0);
}

// ---- the boss ----

TEST_F(MonsterRulesTest, TheBossChoosesItsAttackWhenItIsAnnounced) {
    BossState boss;
    boss.kind = kBossAttacker;
    boss.attackTypes = {2, 5};
    boss.attackOdds = {0, 100};
    boss.attackCounts = {3};
    boss.attackCountdown = 3;
    boss.buffType = 2;
    boss.buffChance = 100;
    boss.currentAttack = 9;
    RulesRandom random(5);
    EXPECT_EQ(boss.stepEnd(random), 2);
    EXPECT_EQ(boss.currentAttack, 9);  // not chosen yet
    EXPECT_EQ(boss.stepEnd(random), 1);
    EXPECT_EQ(boss.currentAttack, 5);  // the only attack with odds
    EXPECT_EQ(boss.buffToLay, 2);      // a sure buff of its kind
    EXPECT_EQ(boss.stepEnd(random), 0);
    EXPECT_EQ(boss.attackCountdown, 3);
    boss.buffChance = 0;
    boss.attack(random);
    EXPECT_EQ(boss.buffToLay, 0);
    // Odds that never reach the draw keep the attack; a boss without intervals never strikes.
    boss.attackOdds = {0, 0};
    boss.attack(random);
    EXPECT_EQ(boss.currentAttack, 5);
    boss.attackCounts.clear();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(boss.stepEnd(random), 2);
}

// What the boss did in each of a run of moves: '.' nothing, 'a' announced, 's' struck.
std::string bossMoves(BoardState& b, int moves, MoveDir first) {
    std::string seen;
    for (int k = 0; k < moves; ++k) {
        // A ball on the top row bounces; nothing a strike does stops it.
        const bool again = k % 2 == 0;
        const MoveOutcome out = move(b, again ? first : first == MOVE_LEFT ? MOVE_RIGHT : MOVE_LEFT);
        const bool aimed = count(out, Kind::BossAim) > 0, struck = count(out, Kind::BossStrike) > 0;
        seen += aimed && struck ? '?' : aimed ? 'a' : struck ? 's' : '.';
    }
    return seen;
}

TEST_F(MonsterRulesTest, TheBossAnnouncesOnTheSecondMoveAndStrikesOnTheThird) {
    BoardState calm = boardOf(4, 4, bossLines(4, Boss{}) + "tile 3 3 level 0 type 6\n");
    EXPECT_EQ(bossMoves(calm, 7, MOVE_LEFT), ".as.as.");
    EXPECT_FALSE(calm.boss.enraged);

    // Hit below a quarter of its hit points in the first move, it strikes every second move.
    BoardState angry = boardOf(4, 4, bossLines(4, hitPoints(70)) + "tile 3 3 level 0 type 6\ntile 2 0 level 1\n"
                                                             "tile 2 1 level 1\n");
    MoveOutcome out = move(angry, MOVE_LEFT);
    EXPECT_EQ(angry.boss.hp, 66);
    EXPECT_TRUE(angry.boss.enraged);
    EXPECT_EQ(count(out, Kind::BossHit), 1);
    EXPECT_EQ(bossMoves(angry, 6, MOVE_RIGHT), "asasas");
}

TEST_F(MonsterRulesTest, AMergeBesideTheBossCostsItTheMergedNumberPerCell) {
    struct Case {
        const char* what;
        int rows, cols;
        std::string lines;
        MoveDir dir;
        int hpAfter;
    };
    const Case cases[] = {
        {"two 64s beside one boss cell", 4, 4, bossLines(4, Boss{}) + "tile 2 0 level 6\ntile 2 1 level 6\n",
         MOVE_LEFT, 300 - 128},
        // A boss whose cells lie apart: the merge between two of them touches both.
        {"two 64s beside two boss cells", 3, 3,
         "boss 32 id 1 hp 300 max 300 buff 1 cells 0 2 8 6\nboss-counts 3\nboss-turn attack 1 lay 0 countdown 3 "
         "sleep 0 chance 0 enraged 0\ncell 0 0 blocked\ncell 0 2 blocked\ncell 2 2 blocked\ncell 2 0 blocked\n"
         "tile 1 1 level 6\ntile 0 1 level 6\n",
         MOVE_DOWN, 300 - 256},
    };
    for (const Case& c : cases) {
        BoardState b = boardOf(c.rows, c.cols, c.lines);
        const MoveOutcome out = move(b, c.dir);
        EXPECT_EQ(b.boss.hp, c.hpAfter) << c.what;
        EXPECT_EQ(b.boss.enraged, c.hpAfter * 4 < 300) << c.what;
        for (const BoardEvent& e : out.events) {
            if (e.kind != Kind::BossHit) continue;
            EXPECT_EQ(e.a, 128) << c.what;
            EXPECT_TRUE(b.cells[static_cast<size_t>(e.cell)].blocked) << c.what;
        }
    }
}

TEST_F(MonsterRulesTest, ASleepingBossHoldsItsCountdownAndStrikesItsTargetsLater) {
    // Announced: a box for (3, 0). Then it fell asleep.
    Boss boss;
    boss.countdown = 1;
    boss.attack = 1;
    boss.sleep = 5;
    boss.targets = "12";
    BoardState b = boardOf(4, 4, bossLines(4, boss) + "tile 2 3 level 0 type 6\n");
    for (int k = 0; k < 5; ++k) {
        const MoveOutcome out = move(b, k % 2 ? MOVE_RIGHT : MOVE_LEFT);
        EXPECT_EQ(count(out, Kind::BossStrike), 0) << "move " << k;
        EXPECT_EQ(count(out, Kind::BossWake), k == 4 ? 1 : 0) << "move " << k;
        EXPECT_EQ(b.boss.attackCountdown, 1) << "move " << k;
        EXPECT_EQ(b.boss.targets, std::vector<int>{12}) << "move " << k;
    }
    const MoveOutcome out = move(b, MOVE_RIGHT);
    EXPECT_EQ(count(out, Kind::BossStrike), 1);
    EXPECT_TRUE(b.tile(3, 0).present);
    EXPECT_EQ(b.tile(3, 0).type, kTileBox);
    EXPECT_EQ(b.tile(3, 0).level, 0);
    EXPECT_EQ(b.boss.attackCountdown, 3);
}

TEST_F(MonsterRulesTest, StrikesBoxTilesOrHalveThem) {
    struct Target {
        const char* tile;  // the tile on the target, "" for none
        int typeAfter, levelAfter, addAfter;
    };
    struct Case {
        int attack;
        std::vector<Target> targets;  // on (3, 0), (3, 1), (3, 2), (3, 3)
    };
    const Case cases[] = {
        {1,
         {{"level 3", kTileBox, 3, 0},
          {"level 2 type 15", kTileBox, 2, kTileIce},
          {"", kTileBox, 0, 0},
          {"level 1 type 34", 34, 1, 0}}},
        {4, {{"level 1", kTileNumber, 1, 0}, {"level 2", kTileNumber, 1, 0}, {"level 3", kTileNumber, 1, 0},
             {"level 6", kTileNumber, 3, 0}}},
    };
    for (const Case& c : cases) {
        Boss boss;
        boss.countdown = 1;
        boss.attack = c.attack;
        boss.targets = "12 13 14 15";
        std::string lines = bossLines(4, boss) + "tile 2 3 level 0 type 6\n";
        for (size_t j = 0; j < c.targets.size(); ++j) {
            if (*c.targets[j].tile) lines += "tile 3 " + std::to_string(j) + " " + c.targets[j].tile + "\n";
        }
        BoardState b = boardOf(4, 4, lines);
        move(b, MOVE_LEFT);
        for (size_t j = 0; j < c.targets.size(); ++j) {
            const TileState& t = b.tile(3, static_cast<int>(j));
            const std::string what = "attack " + std::to_string(c.attack) + ", target " + std::to_string(j);
            ASSERT_TRUE(t.present) << what;
            EXPECT_EQ(t.type, c.targets[j].typeAfter) << what;
            EXPECT_EQ(t.level, c.targets[j].levelAfter) << what;
            EXPECT_EQ(t.addType, c.targets[j].addAfter) << what;
        }
    }
}

TEST_F(MonsterRulesTest, ABuffLaidByTheBossPaysWhenItsBoxBreaks) {
    struct Case {
        int buff;
        bool sleeps;
        bool gift;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, true, false}}) {
        Boss boss;
        boss.countdown = 1;
        boss.attack = 1;
        boss.lay = c.buff;
        boss.targets = "12";
        BoardState b = boardOf(4, 4, bossLines(4, boss) + "tile 2 3 level 0 type 6\ntile 3 0 level 1\n");
        move(b, MOVE_LEFT);
        EXPECT_EQ(b.tile(3, 0).type, kTileBox) << c.buff;
        EXPECT_EQ(b.tile(3, 0).bossBuff, c.buff) << c.buff;

        // Two 2s merge beside the box: it breaks and pays.
        b.tile(2, 1) = b.tile(2, 2) = TileState();
        b.tile(2, 1).present = b.tile(2, 2).present = true;
        b.tile(2, 1).level = b.tile(2, 2).level = 1;
        b.tile(2, 0) = TileState();
        const MoveOutcome out = move(b, MOVE_LEFT);
        EXPECT_EQ(b.tile(3, 0).bossBuff, 0) << c.buff;
        EXPECT_EQ(count(out, Kind::BossSleep), c.sleeps ? 1 : 0) << c.buff;
        EXPECT_EQ(b.boss.sleepTurns, c.sleeps ? 4 : 0) << c.buff;  // five moves, this one the first
        const BoardEvent* gift = find(out, Kind::Gift);
        EXPECT_EQ(gift != nullptr, c.gift) << c.buff;
        if (gift) {
            EXPECT_EQ(gift->a, 1);
            EXPECT_EQ(gift->cell, b.index(3, 0));
        }
    }
}

TEST_F(MonsterRulesTest, AfterItsDeathTheBossesCellsTakeTilesAndItNeverAttacks) {
    Boss boss;
    boss.hp = 100;
    boss.countdown = 1;
    boss.targets = "15";
    BoardState b = boardOf(4, 4, bossLines(4, boss) + "goal 32 0 1\ntile 2 0 level 6\ntile 2 1 level 6\n"
                                                      "tile 3 3 level 0 type 6\n");
    MoveOutcome out = move(b, MOVE_LEFT);
    EXPECT_EQ(b.boss.kind, 0);
    for (const CellState& c : b.cells) EXPECT_FALSE(c.blocked);
    EXPECT_EQ(count(out, Kind::BossDeath), 1);
    EXPECT_EQ(count(out, Kind::BossStrike), 0);  // it was due to strike in this move
    EXPECT_EQ(b.goals[0].count, 0);
    const BoardEvent* goal = find(out, Kind::Goal);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->a, 32);

    out = move(b, MOVE_DOWN);
    EXPECT_EQ(b.tile(0, 0).level, 7);  // the 128 fell into the boss's corner
    for (int k = 0; k < 6; ++k) {
        out = move(b, k % 2 ? MOVE_LEFT : MOVE_RIGHT);
        for (const BoardEvent& e : out.events) {
            EXPECT_TRUE(e.kind != Kind::BossAim && e.kind != Kind::BossStrike && e.kind != Kind::BossHit);
        }
    }
}

TEST_F(MonsterRulesTest, TheBossesTurnReadsBackFromText) {
    BoardState b = boardOf(4, 4,
                           "boss 32 id 2 hp 40 max 300 buff 2 cells 0 1 5 4\nboss-attacks 1 4\nboss-odds 70 30\n"
                           "boss-counts 4 2\nboss-turn attack 4 lay 2 countdown 1 sleep 3 chance 25 enraged 1\n"
                           "boss-targets 7 11\nmonster 3 3 type 23 kind 18 hp 2 split 5\n");
    EXPECT_EQ(b.boss.attackTypes, (std::vector<int>{1, 4}));
    EXPECT_EQ(b.boss.attackCounts, (std::vector<int>{4, 2}));
    EXPECT_EQ(b.boss.currentAttack, 4);
    EXPECT_EQ(b.boss.buffToLay, 2);
    EXPECT_EQ(b.boss.sleepTurns, 3);
    EXPECT_TRUE(b.boss.enraged);
    EXPECT_EQ(b.boss.targets, (std::vector<int>{7, 11}));
    BoardState again;
    std::string error;
    ASSERT_TRUE(BoardState::fromText(b.toText(), again, error)) << error;
    EXPECT_EQ(again, b) << b.toText();
}

}  // namespace
