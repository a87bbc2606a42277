// The checker's player: it tries each swipe on copies of the board and looks a few moves further,
// as a careful person would, without knowing where the next tiles will fall (every copy draws its
// spawns from the bot's own dice, not from the board's).
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"
#include "game/board/MoveDir.h"

class LevelBot {
public:
    struct Options {
        int depth = 4;    // moves looked at, the first included
        int samples = 4;  // spawns tried for each first move
    };

    // `start` is the level's first board: the boss's first hit points scale the bot's sense of progress.
    LevelBot(const BoardState& start, Options options, uint64_t seed);

    // The swipe the bot makes on `board`. When no swipe slides anything, one the board has not yet
    // bumped in, so that the rules give a tile.
    MoveDir choose(const BoardState& board);
    // Moves tried on copies so far.
    uint64_t lookedAt() const { return tried; }

    // A player who swipes at random, among the swipes that slide something; the same fallback.
    static MoveDir randomMove(const BoardState& board, RulesRandom& dice);

    // How good a board is for the level: the goals met and near, the star score, room to play.
    double worth(const BoardState& board) const;

private:
    double lookAhead(const BoardState& board, int depth);
    // The value of a board a move has just given.
    double after(const BoardState& board, const MoveOutcome& out, int depth);
    static MoveDir unbumped(const BoardState& board);

    Options options;
    RulesRandom dice;
    int firstBossHp = 1;
    uint64_t tried = 0;
    // One outcome for each level of the look-ahead, kept so that their event lists keep their room.
    std::vector<MoveOutcome> outcomes;
};
