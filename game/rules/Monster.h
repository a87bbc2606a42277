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

    int Row = 0;
    int Col = 0;
    float TiledScale = 1;
    int MType = 3;
    int HP = 1;
    int SmallCount = 0;
    ::Floor* Floor = nullptr;
    engine::Armature* Smallmonster = nullptr;
    std::string idleName;
    int monsterState = 0;

private:
    Monster() = default;
    void playIdle();
    // Plays an expression when idle, and keeps them coming.
    void expression();
};
