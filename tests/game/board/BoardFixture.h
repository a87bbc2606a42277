// A campaign board built from a test level's map through the real game scene, with helpers to
// lay out tiles and swipe through the real input.
#pragma once

#include <string>
#include <vector>

#include "game/board/GameLayer.h"
#include "game/board/MoveDir.h"
#include "tests/support/TestDriver.h"

class Tiled;

namespace engine {
class RecordingAudioBackend;
}

class BoardFixture {
public:
    explicit BoardFixture(engine::Size frame = engine::Size(480, 800));
    ~BoardFixture();

    // Builds the board of a level of the test catalogue and, unless told not to wait, lets its
    // goals be introduced until the game has started.
    void load(int level, bool waitForStart = true);
    GameLayer* layer() const { return _layer; }
    testing_support::TestDriver& driver() { return _driver; }
    engine::RecordingAudioBackend& audio() { return *_audio; }

    // Tile levels of the live rows as the screen shows them, top row first; -1 marks a void cell.
    std::vector<std::vector<int>> levels() const;
    // The same from the board's state; the two agree whenever no move is being shown.
    std::vector<std::vector<int>> stateLevels() const;
    // Puts plain tiles of these levels on the live rows (top row first, 0 = empty) in place of
    // every tile of the board.
    void setLevels(const std::vector<std::vector<int>>& rows, int type = 10);
    // Puts one tile on cell (row, col), leaving the rest of the board as it is.
    Tiled* put(int row, int col, int level, int type = 10);
    // A swipe of 200 points through the real input, then enough frames for the move to finish.
    void swipe(MoveDir dir);

private:
    testing_support::TestDriver _driver;
    engine::RecordingAudioBackend* _audio = nullptr;
    GameLayer* _layer = nullptr;
};
