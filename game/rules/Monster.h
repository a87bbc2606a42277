// A monster standing on a board cell: walkers pin the tile under them, splitters make walkers.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class Floor;

namespace engine {
class Armature;
}

class Monster : public engine::Node {
public:
    static Monster* create();
    bool init() override;
    // Starts the idle expressions.
    void onEnter() override;

    // Becomes the kind a map type makes (3 walker, 17 armoured walker, 18 splitter, 23 armoured
    // splitter): behaviour, hits, split limit and picture.
    void initMonster(int type);
    // The board scale (also the node's scale).
    void setSite(float scale);
    // The picture's movement for an action: 1 walk, 2 expression, 3 die, 4 appear, 5 start,
    // 6 frozen. Armoured monsters (2 hits left) have their own names; other actions give "".
    std::string getActionName(int action) const;
    // Reveals a monster hidden while the level's goals were introduced.
    void show();
    const std::string& getIdleName() const { return idleName; }

    // What the board's rules decided, shown. Each takes effect on the monster's fields at once; only
    // the look takes its time.
    // Walks to a cell in 0.15 s.
    void move(::Floor* cell);
    // Splits: plays the split and gives the new walker (armoured while the splitter is), which
    // appears where the splitter stands and walks into `cell`. The caller puts it on the board.
    Monster* fission(::Floor* cell);
    // The new walker's entrance: its appear movement while it walks into `cell`.
    void appearMove(::Floor* cell);
    // Takes one hit: an armoured monster turns into its plain kind when the hit has been shown, any
    // other leaves its cell and then the board. True when it died.
    bool die();
    // The freeze prop's look: stage 0 to 5 while it holds, below 0 when it lets go.
    void frozen(int stage);

    int Row = 0;
    int Col = 0;
    float TiledScale = 1;
    int MType = 3;
    int HP = 1;
    int SmallCount = 0;
    ::Floor* Floor = nullptr;
    engine::Armature* Smallmonster = nullptr;
    engine::Armature* freezeOverlay = nullptr;  // made on the first freeze
    std::string idleName;
    int monsterState = 0;

private:
    Monster() = default;
    void playIdle();
    // Plays a movement once; the picture goes back to idle when it ends.
    void playOnce(const std::string& movement);
    // The end of a hit: a monster with hits left takes its plain kind, a dead one leaves the board.
    // Also run when the hit movement never ends, or when the next move comes first.
    void hitShown();
    // Plays an expression when idle, and keeps them coming.
    void expression();
};
