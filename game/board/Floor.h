// One board cell on screen: its type and decoration, place on the grid, the tile and monster shown
// on it, walls on its sides, as the board's state has them.
#pragma once

#include "engine/scene/Node.h"

class Monster;
class Tiled;
struct CellState;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class Floor : public engine::Node {
public:
    static Floor* create();
    bool init() override;

    // Row, column and board scale (also the node's scale).
    void setSite(int row, int col, float scale);
    // The cell's rectangle in its parent: centred on the node, content size times scale.
    engine::Rect getRect() const;
    // Forgets the resting tile without touching it.
    void clearTiled() { Tiled = nullptr; }
    // The monster standing here (or none); the previous one is detached, the new one told its cell.
    void setMonster(Monster* monster);
    // Takes a cell of the board's state: type, pair, walls, the boss's cover and the trap.
    void showState(const CellState& cell);
    // Gives the cell a special type and the decoration it shows: a suction hole (7, `value` the
    // side of its mark: 2 below, 3 left, other right), a teleport (20, 21; pair 1), a void block
    // (16), a spawn cell (26) or a trap (27). Any other type makes a plain cell.
    void initFloor(int type, int value);
    // Arms a trap: its mode, and the moves between two firings, shown on a red label.
    void setTrapCount(int mode, int count);
    // The end of a move: a trap shows the moves until it fires next.
    void moveChange(int turnsLeft);
    // The suction hole takes `ball`: its mark swallows, the ball shrinks into it and goes back to
    // the pool. The ball has left the cell; it stays in sight until it is in.
    void suctionHole(::Tiled* ball);
    // A decoration shown on the cell (teleport gate, hole, void block); replaces the last one.
    void setDecoration(engine::Node* decoration);
    engine::Node* getDecoration() const { return decoration; }

    int Type = 0;
    int Pair = 0;
    int Row = 0;
    int Col = 0;
    float FloorScale = 1;
    ::Tiled* Tiled = nullptr;
    Monster* Smallmonster = nullptr;
    unsigned char framed = 0;
    unsigned char topOpen = 1;
    unsigned char bottomOpen = 1;
    unsigned char leftOpen = 1;
    unsigned char rightOpen = 1;
    unsigned char blocked = 0;
    int trapMode = 0;
    int trapPeriod = 0;
    // Moves until the trap fires next.
    int trapCount = 0;
    engine::Label* trapLabel = nullptr;

private:
    Floor() = default;
    engine::Sprite* background = nullptr;
    engine::Node* decoration = nullptr;
};
