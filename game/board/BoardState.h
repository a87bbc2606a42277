// A running board as one plain value: cells, walls, tiles, monsters and the boss, the live window,
// score and streaks, spawn odds and counters, limits, goals and the rules' own random numbers.
// The rules change it (BoardRules); the screen only shows it. Copy it to try a move, compare two
// of them, or write one to text and read it back.
#pragma once

#include <string>
#include <vector>

#include "game/board/RulesRandom.h"
#include "game/data/Condition.h"

// Type codes shared by map objects, cells, tiles, monsters and goals.
constexpr int kTilePlaceholder = 1;
constexpr int kTileSnow = 2;
constexpr int kTileLocked = 5;
constexpr int kTileBall = 6;
constexpr int kTileTwin = 9;
constexpr int kTileNumber = 10;
constexpr int kTileIce = 15;
constexpr int kTileChanging = 19;
constexpr int kTileDoubleSnow = 22;
constexpr int kTileCovered = 24;
constexpr int kTileCloud = 28;
constexpr int kTileDoubleCloud = 29;
constexpr int kTileBox = 33;
constexpr int kTileDoubleBox = 34;
constexpr int kTileTripleBox = 35;

constexpr int kMonsterWalker = 3;
constexpr int kMonsterArmouredWalker = 17;
constexpr int kMonsterSplitter = 18;
constexpr int kMonsterArmouredSplitter = 23;
constexpr int kBossSplitter = 31;
constexpr int kBossAttacker = 32;

constexpr int kCellPlain = 0;
constexpr int kCellSuctionHole = 7;
constexpr int kCellVoid = 16;
constexpr int kCellTeleportIn = 20;
constexpr int kCellTeleportOut = 21;
constexpr int kCellSpawn = 26;
constexpr int kCellTrap = 27;

// Goal codes the board reports.
constexpr int kGoalSnow = 2;
constexpr int kGoalLock = 5;
constexpr int kGoalBall = 6;
constexpr int kGoalMade = 11;
constexpr int kGoalOnBoard = 12;
constexpr int kGoalIce = 15;
constexpr int kGoalGem = 30;

constexpr int kLimitTime = 0;
constexpr int kLimitSteps = 1;

constexpr int kModeCampaign = 0;
constexpr int kModeEndless = 1;

// The highest level a tile reaches (32768).
constexpr int kMaxTileLevel = 15;

struct TileState {
    int level = 0;
    int type = kTileNumber;
    int addType = 0;      // the type it becomes when its covering is gone
    int layersLeft = 1;   // coverings left before it reverts
    int compoundNum = 0;  // moves in a row in which it merged
    int compoundType = kTileNumber;
    int compoundBuff = 0;  // a temporary prop paid out when it merges or breaks
    int bossBuff = 0;
    int turnCount = 0;  // the covered tile's moves in sight
    int turnsLeft = 0;  // moves until its cover comes or goes
    bool covered = false;  // the covered tile's cover shows now
    int tempLevel = 0;     // the level it had before its first refresh since the last move; 0 none
    bool present = false;  // a tile lies on the cell
    bool holdsGem = false;
    bool buff = false;    // earned by four merging moves in a row
    bool merged = false;  // took part in a merge this move; false between moves

    bool operator==(const TileState& other) const;
    bool operator!=(const TileState& other) const { return !(*this == other); }
};

struct CellState {
    TileState tile;
    int type = kCellPlain;
    int pair = 0;      // teleport pair
    int holeSide = 2;  // where a suction hole's mark sits
    int trapMode = 0;
    int trapPeriod = 0;
    int trapCount = 0;
    int monster = -1;  // index into the monsters, or -1
    bool topOpen = true;
    bool bottomOpen = true;
    bool leftOpen = true;
    bool rightOpen = true;
    bool blocked = false;  // under the boss
    bool framed = false;   // a void cell the frame leaves alone
    bool trapArmed = false;

    bool operator==(const CellState& other) const;
    bool operator!=(const CellState& other) const { return !(*this == other); }
};

struct MonsterState {
    int type = 3;   // the map type: 3, 17, 18 or 23
    int mType = 3;  // 3 walker, 18 splitter
    int hp = 1;
    int smallCount = 0;  // a splitter splits while fewer walkers than this are on the board
    int row = 0;
    int col = 0;

    static bool isMonsterType(int type);
    // Becomes the kind a map type makes (3 walker, 17 armoured walker, 18 splitter, 23 armoured
    // splitter; any other type a walker): behaviour, hits and split limit.
    void initMonster(int type);

    bool operator==(const MonsterState& other) const;
};

struct BossState {
    int kind = 0;  // 0 none, 31 or 32
    int id = 0;    // record of the boss table
    int hp = 0;
    int hpMax = 0;
    int buffType = 1;
    std::vector<int> cells;  // the covered cells, as indices
    // The attacks of a kind-32 boss, from its record of the boss table: the attack codes with
    // their percent odds, the moves between two strikes (and, when given, once enraged), and the
    // percent chance that a strike lays a buff.
    std::vector<int> attackTypes;
    std::vector<int> attackOdds;
    std::vector<int> attackCounts;
    int buffChance = 0;
    int currentAttack = 1;  // the attack being prepared
    int buffToLay = 0;      // the buff the next strike lays, 0 for none
    int attackCountdown = 0;
    int sleepTurns = 0;
    bool enraged = false;     // its hit points fell below a quarter; never cleared
    std::vector<int> targets;  // the cells the next strike falls on

    // Adds `delta` to the hit points, not below 0; true when they are below a quarter of the
    // starting hit points.
    bool changeHp(int delta);
    // Chooses the next attack by its odds, and whether the strike lays a buff.
    void attack(RulesRandom& random);
    // The boss's turn: 2 while asleep (or without attacks), 0 when the attack strikes now, else
    // the moves left until it strikes (1: the attack is announced now).
    int stepEnd(RulesRandom& random);
    // Falls asleep for 5 moves; the countdown waits meanwhile.
    void sleep() { sleepTurns = 5; }

    bool operator==(const BossState& other) const;
};

// A wall along cells: vertical walls run up from (row, col) on the column's right side, horizontal
// ones right from (row, col) on the row's top side.
struct WallSegment {
    int row = 0;
    int col = 0;
    bool vertical = false;
    int length = 1;

    bool operator==(const WallSegment& other) const;
};

struct SpawnRules {
    bool enabled = true;
    std::vector<int> odds;    // percent per entry
    std::vector<int> levels;  // the level each entry spawns
    std::vector<int> buffs;   // the compound buff each entry carries
    bool startTiles = false;  // two tiles when the game starts
    bool timed = false;       // tiles come on a timer rather than after moves
    bool balls = false;
    int ballInterval = 0;
    bool twins = false;  // type-9 tiles every few spawns
    int twinLow = 0;
    int twinHigh = 0;

    bool operator==(const SpawnRules& other) const;
};

struct BoardState {
    int mode = kModeCampaign;
    int level = 0;  // the campaign level, 0 in the endless game
    int plays = 0;  // how often the level was started
    int rows = 0;
    int cols = 0;
    int firstRow = 0;
    int endRow = 0;
    int scrollMode = 0;            // 0 none, 1 the window climbs, 2 it comes down
    std::vector<CellState> cells;  // rows * cols, row by row from the bottom
    std::vector<MonsterState> monsters;
    BossState boss;
    std::vector<WallSegment> walls;

    int score = 0;
    int comboCount = 0;
    int deadDirections = 0;  // one bit per direction tried in a row that moved nothing

    SpawnRules spawn;
    int ballStep = 0;
    int ballsSpawned = 1;
    int boardStepLeft = 0;

    int limitKind = kLimitSteps;
    int stepsLeft = 0;
    int secondsLeft = 0;
    bool frozen = false;  // the freeze prop holds the board
    int frozenMoves = 0;  // moves made since the freeze began
    int starScores[4] = {0, 0, 0, 0};  // entries 1 to 3: the scores of one, two and three stars

    std::vector<Condition> goals;
    RulesRandom random;

    bool inBoard(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    bool isLive(int row) const { return row >= firstRow && row < endRow; }
    // The same for a cell, without a division: this is asked at every step of every slide.
    bool isLiveCell(int index) const { return index >= firstRow * cols && index < endRow * cols; }
    int index(int row, int col) const { return row * cols + col; }
    int rowOf(int index) const { return index / cols; }
    int colOf(int index) const { return index % cols; }
    CellState& cell(int row, int col) { return cells[static_cast<size_t>(index(row, col))]; }
    const CellState& cell(int row, int col) const { return cells[static_cast<size_t>(index(row, col))]; }
    TileState& tile(int row, int col) { return cell(row, col).tile; }
    const TileState& tile(int row, int col) const { return cell(row, col).tile; }
    // A board of that size with plain, open, empty cells, the whole of it live.
    void resize(int rows, int cols);

    // The text form: one line per fact, cells and tiles only where they differ from a plain empty
    // cell, and a picture of the levels for people. Read back it gives an equal board.
    std::string toText() const;
    // False, with `error` saying which line is wrong and why, when the text is not a board.
    static bool fromText(const std::string& text, BoardState& out, std::string& error);

    bool operator==(const BoardState& other) const;
    bool operator!=(const BoardState& other) const { return !(*this == other); }
};
