// Fuzz target: the board's text form, as tests, tools and replays write it. Whatever the text, the
// reader gives a board or a message; a board it gives plays a move each way with the rules and
// writes itself back to text that reads back equal.
#include <string>

#include "game/board/BoardRules.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    BoardState board;
    std::string error;
    if (!BoardState::fromText(std::string(reinterpret_cast<const char*>(data), size), board, error)) {
        require(!error.empty(), "a text that is not a board gave no message");
        return 0;
    }
    MoveOutcome out;
    for (int dir = 0; dir < 4; ++dir) BoardRules(board, out).moveAll(static_cast<MoveDir>(dir));
    BoardState again;
    require(BoardState::fromText(board.toText(), again, error), "a board's text does not read back");
    require(again == board, "a board's text reads back as another board");
    return 0;
}
