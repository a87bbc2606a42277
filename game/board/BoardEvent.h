// What a move did, in the order it happened: the rules write it, the screen plays it.
#pragma once

#include <vector>

struct BoardEvent {
    enum class Kind {
        Slide,       // a tile slides from `cell` to `other`; `a` 1 when it merges there
        SlidesDone,  // the slides have ended: what follows is shown when they arrive
        Merge,       // the tile at `cell` took the one that slid in: new level `a`, `b` 1 when it now has a buff,
                     // now type `c` over type `d` (0: nothing under it) with `e` layers
        Break,       // the obstacle at `cell` broke a step: it was type `a` with `b` layers, is now type `c`
                     // (-1: gone) at level `d`
        Score,       // `a` points, shown rising from `cell` (-1: nowhere)
        Gift,        // temporary prop `a` paid out at `cell`
        Goal,        // goal `a` (about number `c`) changed by `b`, reported from `cell` (-1: nowhere)
        Sound,       // the move's sound: `a` 5 lock, 15 ice, 2 snow
        Combo,       // merging moves in a row: `a`
        Spawn,       // a tile of type `a`, level `b`, compound buff `c` appears on `cell`
        Trap,        // the trap at `cell` fires in `a` moves
        Destroy,     // the tile at `cell` is destroyed where it stands
        Boxed,       // a trap or the boss put the tile at `cell` (or a new one) in a box: type `a`, level `b`,
                     // over type `c`
        Suction,     // the suction hole at `cell` takes the ball on it
        Reroll,      // the changing tile at `cell` now shows level `a`
        Cover,       // the covered tile at `cell`: `a` moves to go, `b` 1 while its cover shows
        BuffEffect,  // the buff of the tile at `cell` takes the tile at `other` off the board
        Teleport,    // the tile at `cell` is carried to the exit `other`; `a` 1 when it merges there
        Steps,       // `a` steps left
        Bump,        // nothing slid in direction `a`
        AfterMove,   // what follows comes with the checks after the move
        Scroll,      // the live window moved `a` rows (up the board when positive)
        GameOver,    // the game is lost: reason `a` (0 stuck, 1 out of steps, 2 out of time)
        // Monsters, by their place in the board's list as it was when the event happened.
        MonsterWalk,   // monster `a` walks from `cell` to `other`
        MonsterSplit,  // the splitter `a` on `cell` makes monster `b` (map type `c`), which walks into `other`
        MonsterHit,    // monster `a` on `cell` is hit: `b` 1 when it died and left the list, else it is now
                       // map type `c`
        // The boss.
        BossHit,     // a merge beside boss cell `cell` took `a` hit points; `b` are left
        BossAim,     // `cell` is a target of the coming attack `a` and blinks
        BossStrike,  // the boss strikes with attack `a`; the changes to its targets follow
        Halved,      // a strike halved the level of the tile on `cell`: it is now `a`
        BossBuff,    // the tile on `cell` carries the boss's buff `a`
        BossSleep,   // the boss falls asleep (from the obstacle on `cell`, -1: the hammer)
        BossWake,    // the boss wakes up
        BossDeath,   // the boss died: its cells are free
        Win,         // the level is won
        Seconds,     // `a` seconds left on the level's clock
        Convert,     // the win turned one step (`b` 1) or second (`b` 2) into points: `a` left
        Lift,        // the win lifts the tile at `cell` to level `a`
        // Props.
        Swap,       // the tiles on `cell` and `other` change places
        Refresh,    // the tile at `cell` now shows level `a`
        Freeze,     // the freeze has held the board `a` moves; `b` 1 when that was its last
        Undo,       // the board is back as it was before the last move
    };

    Kind kind = Kind::Slide;
    int cell = -1;
    int other = -1;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    int e = 0;
};

struct MoveOutcome {
    // Some tile slid (a move that slides nothing takes no step).
    bool moved = false;
    std::vector<BoardEvent> events;

    void clear() {
        moved = false;
        events.clear();
    }
    BoardEvent& add(BoardEvent::Kind kind, int cell = -1, int a = 0, int b = 0, int c = 0, int d = 0) {
        // Written in place: a move adds many events, and the list keeps its room from move to move.
        BoardEvent& e = events.emplace_back();
        e.kind = kind;
        e.cell = cell;
        e.a = a;
        e.b = b;
        e.c = c;
        e.d = d;
        e.e = 0;
        return e;
    }
    // The reason the game was lost in this outcome, or -1.
    int lostReason() const {
        for (const BoardEvent& e : events) {
            if (e.kind == BoardEvent::Kind::GameOver) return e.a;
        }
        return -1;
    }
    bool won() const {
        for (const BoardEvent& e : events) {
            if (e.kind == BoardEvent::Kind::Win) return true;
        }
        return false;
    }
};
