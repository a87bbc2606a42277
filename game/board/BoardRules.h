// The rules of the board: what a swipe does to a board, decided at once on its plain state. Each
// operation changes the state and writes what happened, in order, to an outcome that the screen
// plays afterwards (slides, merges, breaks, scores, goals, the next tile, the checks after the move).
#pragma once

#include <cstdint>

#include "game/board/BoardEvent.h"
#include "game/board/BoardHistory.h"
#include "game/board/BoardState.h"
#include "game/board/MoveDir.h"

class BoardRules {
public:
    // The number a level shows: 0 for level 0, else 2^level (index 16 is 0 too).
    static const int nums[17];

    BoardRules(BoardState& board, MoveOutcome& out) : b(board), out(out) {}

    // One swipe: every movable tile slides, equal tiles merge, then the end of the move, the next
    // tile and the checks after it. A swipe that slides nothing bumps instead; when every direction
    // has been tried in a row without effect, a tile is given anyway.
    void moveAll(MoveDir dir);
    // One new tile by the board's spawn rules, or none.
    void addTiled();
    // While the tutorial teaches the first swipes, the tile after the move is a plain 4 on this
    // cell (when it is empty); -1 lets the spawn rules choose.
    void setGuideSpawn(int cell) { guideSpawn = cell; }
    // The timed spawn: a stuck board ends the game, else one new tile.
    void continuousAddTiled();
    // Puts a tile on a cell as a spawn does, with its goal report.
    void appear(int cell, int type, int level, int buff = 0);
    // The clean-up of a revive: the smallest plain tiles and the twin tiles leave the live board.
    // Each cleared cell is reported as a Break to nothing.
    void clearScreen();

    // The boss falls asleep for 5 moves (the hammer, or a broken tile on `from` with its buff).
    void sleepBoss(int from = -1);

    // ---- props ----
    // The hammer: the tile on `cell` leaves the board, then the checks after a move.
    void useHammer(int cell);
    // The swap: the tiles on two cells change places, then the checks after a move. No step is used.
    void useExchange(int first, int second);
    // The refresh: the tile on `cell` takes another level drawn by the refresh table, or `chosen`
    // when the tutorial names one. False, with nothing changed, when there is no tile, it shows no
    // number, or the table gives it no other level.
    bool useRegresh(int cell, int chosen = 0);
    // Adds `value` steps (props 10 and 13) or seconds (props 11 and 14) to the limit.
    void useAddState(int id, int value);
    // The freeze starts (true) or is called off (false); either way no move has been made in it.
    void freeze(bool on);
    // Undo: the board as it was before the last move kept in `history`, whose snapshot is used up.
    // The score, the clock and the freeze stay. False when there is nothing to take back.
    bool rollbackProp(BoardHistory& history);
    // The start prop that places a tile: a plain tile of `level` on a random empty live cell.
    // Gives the cell, or -1 when none is empty.
    int startTile(int level);

    // The refresh table's weights for a tile that started at `level`, entries 1 to 13; null when
    // the table has no usable record for it.
    static const int* refreshWeights(int level);
    // One second of a time-limited level's clock; at none left the level is won or lost (reason 2).
    void updateTime();
    // The win: every step, then every second left becomes points, one at a time, and every fourth
    // one lifts a tile a level, all decided now; the screen plays it tick by tick.
    void gameWin();

    // Every goal is met (the score goal by the score); a level without goals is never won.
    static bool conditionLogic(const BoardState& board);
    // The goals are met and the score, with what the steps left pay at a win, reaches one star.
    static bool isGameWin(const BoardState& board);
    // The stars of a win: one always, the second and the third each by its own score.
    static int countStars(const BoardState& board);
    // Points a step and a second left pay at a win.
    static constexpr int kStepPoints = 64;
    static constexpr int kSecondPoints = 32;

    // The board has no move left.
    static bool isOver(const BoardState& board);
    // Some tile can slide or merge in some direction.
    static bool anyTileCanMove(const BoardState& board);
    // Where a tile on `cell` moving in `dir` goes next: the neighbour if it is live, not under the
    // boss and its facing side is open; else -1.
    static int getNextStation(const BoardState& board, int cell, int dir);
    static bool isCanMove(const BoardState& board, int cell);
    // The merge rule, for the tile on `cell` running into the tile on `target`.
    static bool isCanCompound(const BoardState& board, int cell, int target);
    // The cell can take a tile.
    static bool isNull(const BoardState& board, int cell);
    static bool isCompoundResolve(const TileState& tile);
    static bool isNullTile(const TileState& tile);
    // The score table's points for a tile type.
    static int typeScore(int type);

private:
    struct Around {
        int count = 0;
        int cells[4] = {-1, -1, -1, -1};
    };
    // A slide of this move, with the tile that slid (it has left the board when it merges).
    struct Arrival {
        int from;
        int to;
        bool merge;
        TileState tile;
    };

    void moveOne(int cell, MoveDir dir);
    // `mover` has left the board and arrives on the tile of `target`.
    void combineWithNext(const TileState& mover, int target);
    void compound(int target, const TileState& mover);
    // The level change of a merge with its goal reports (`report` false: a number only moved in).
    void change(int cell, int newLevel, bool levelChanging, bool report);
    void actionEnd(TileState& tile, bool levelChanging);
    void compoundEnd(int target, int& points);
    void resolve(int cell);
    void levelMoveEnd();
    void normalMoveEnd();
    void elementLogic();
    // The special tiles' change at the end of a move: the changing tile's new number, the covered
    // tile's cover coming or going.
    void moveChange(int cell);
    // A merge that involved a buff takes one small tile off the board.
    void compositionEffect(int target);
    // Destroys the tile on `cell` where it stands, with what its going reports and pays.
    void disappear(int cell);
    // The cells' change at the end of a move: a trap counts down and fires.
    void floorMoveChange(int cell);
    // Puts the tile on `cell` in a box that keeps what it covers, or a new empty box on an empty
    // cell; a box stays as it is. False when nothing was boxed.
    bool boxIn(int cell);
    // A suction hole takes the ball on it; true when it did.
    bool suctionHole(int cell);
    // Teleport entrances carry their tiles to their exits.
    void teleport();
    // The checks after a move: teleports, out of steps, stuck, or the scroll that was waiting.
    void tiledActionEnd();
    // One conversion tick's lift: the first candidate with a buff, else one at random.
    void walking(std::vector<int>& candidates, std::vector<int>& lifted);
    void moveAllFloor();
    void resetCombined();
    // The end of a move while frozen: the `moves`-th move since it began ends the freeze.
    void useFrozen(int moves);
    // Extra steps paid by compound buffs since event `from` count once the move has been checked.
    void payStepGifts(size_t from);
    // ---- monsters and the boss ----
    // After the move each monster in the live window walks or splits into a free neighbour.
    void monsterTurn();
    void move(int monster, int cell);
    // The splitter makes a walker (armoured while it is) that walks into `cell`; gives its place in the list.
    int fission(int monster, int cell);
    void appearMove(int monster, int cell);
    // One hit: an armoured monster loses its armour, any other dies and leaves the list. True when it died.
    bool die(int monster);
    // A merge into the tile under a monster hits it.
    void hitMonster(int target, int& points);
    // Every boss cell beside a merge costs the boss the merged number.
    void hitBoss(int target);
    void payBossBuff(int cell, int kind);
    void bossDie();
    // The boss's turn and what the layer does with it: announce the targets, or strike them.
    void bossTurn();
    void aim();
    void strike();
    // A cell a random attack may fall on.
    bool attackFits(int cell, int attack) const;
    void playCombo();
    // Fills a cell that was picked among the empty ones; `emptyLeft` empty cells remain besides it.
    void spawnOn(int cell, int emptyLeft);
    void recordMusic(int code);
    // The most telling sound recorded since the last one played, if it has one.
    void playMusic();
    // A goal report; `cell` is where its icon flies from (-1: nowhere).
    void changeCondition(int kind, int delta, int number, int cell = -1);
    const Condition* getConditionForID(int kind, int number) const;
    bool campaign() const { return b.mode == kModeCampaign; }
    static int neighbour(const BoardState& board, int cell, int dir);
    // Whether the side of `next` that faces a tile moving in `dir` is free of a wall.
    static bool facingSideOpen(const CellState& next, int dir);
    // Neighbours up, down, left, right, walls and window ignored.
    static Around getAroundFloor(const BoardState& board, int cell);
    // Neighbours up, down, left, right that are live and whose facing side is open.
    static Around getAroundFloorForRope(const BoardState& board, int cell);
    int pickOne(const int* candidates, int count);
    // A refresh's draw by the table for a tile that started at `origin`; 0 when it gives none.
    int drawRefresh(const TileState& t, int origin);

    BoardState& b;
    MoveOutcome& out;
    int guideSpawn = -1;
    bool mergedThisMove = false;
    bool scrollPending = false;
    int music = 0;
    // The live window is at most 6 x 6 cells, so a move has at most that many slides.
    static constexpr int kMaxArrivals = 36;
    Arrival arrivals[kMaxArrivals];
    int arrivalCount = 0;
    // Live cells (from the window's first) whose monster was hit this move: it is still reeling
    // and does not walk.
    uint64_t hitCells = 0;
    // Merge targets of this move that involved a buff.
    int buffTiles[kMaxArrivals];
    int buffCount = 0;
};

// The queries every move asks many times over, kept where the compiler can inline them.

inline bool BoardRules::isCompoundResolve(const TileState& t) {
    if (!t.present) return false;
    switch (t.type) {
        case kTileSnow:
        case kTileDoubleSnow:
        case kTileCloud:
        case kTileDoubleCloud:
        case kTileBox:
        case kTileDoubleBox:
        case kTileTripleBox:
            return true;
        default:
            return false;
    }
}

inline bool BoardRules::isNullTile(const TileState& t) {
    return (t.type == kTilePlaceholder || t.type == kTileNumber || t.type == kTileIce) && t.level == 0;
}

inline bool BoardRules::isNull(const BoardState& b, int cell) {
    const CellState& c = b.cells[static_cast<size_t>(cell)];
    return !c.blocked && c.type != kCellVoid && !c.tile.present;
}

inline bool BoardRules::isCanMove(const BoardState& b, int cell) {
    const CellState& c = b.cells[static_cast<size_t>(cell)];
    const TileState& t = c.tile;
    if (!t.present) return false;
    if (t.type == kTileBall || t.type == kTileTwin) return true;
    if (isCompoundResolve(t) || t.type == kTileLocked) return false;
    if (c.monster >= 0) return false;
    return t.level > 0;
}

inline int BoardRules::neighbour(const BoardState& b, int cell, int dir) {
    switch (dir) {
        case MOVE_UP:
            return cell + b.cols < b.rows * b.cols ? cell + b.cols : -1;
        case MOVE_DOWN:
            return cell >= b.cols ? cell - b.cols : -1;
        case MOVE_LEFT:
            return b.colOf(cell) > 0 ? cell - 1 : -1;
        case MOVE_RIGHT:
            return b.colOf(cell) + 1 < b.cols ? cell + 1 : -1;
        default:
            return -1;
    }
}

inline bool BoardRules::facingSideOpen(const CellState& next, int dir) {
    switch (dir) {
        case MOVE_UP:
            return next.bottomOpen;
        case MOVE_DOWN:
            return next.topOpen;
        case MOVE_LEFT:
            return next.rightOpen;
        case MOVE_RIGHT:
            return next.leftOpen;
        default:
            return false;
    }
}

inline int BoardRules::getNextStation(const BoardState& b, int cell, int dir) {
    const int next = neighbour(b, cell, dir);
    if (next < 0 || !b.isLiveCell(next)) return -1;
    const CellState& c = b.cells[static_cast<size_t>(next)];
    if (c.blocked || !facingSideOpen(c, dir)) return -1;
    return next;
}
