// The boss: a large monster over a 2 x 2 block of cells, with hit points and, for kind 32,
// attacks read from the boss table "xml/boss.xml".
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

class Floor;

namespace engine {
class Armature;
class Label;
}  // namespace engine

class BigMonster : public engine::Node {
public:
    static BigMonster* create();
    // Kind 31 or 32; a kind-32 boss takes its attacks from record `id` of the boss table. False
    // (logged) when that record is missing: such a boss cannot play.
    bool init(int kind, int id);
    // The hit point label is made the first time the boss is on stage.
    void onEnter() override;

    int Row = 0;
    int Col = 0;
    float MScale = 1;
    int MID = 0;
    int MType = 0;
    int HP = 0;
    int HPMAX = 0;
    int BuffType = 1;
    int CurrentAttack = 1;
    // The four cells under the boss; each is `blocked` while it lives.
    std::vector<Floor*> cells;
    int buffToLay = 0;
    engine::Armature* picture = nullptr;  // a child; none when its animation is not loaded
    engine::Label* hpLabel = nullptr;     // a child, once on stage
    std::string idleName;
    int bossState = 0;
    std::vector<int> attackTypes;
    std::vector<int> attackOdds;
    std::vector<int> attackCounts;
    int sleepTurns = 0;
    int attackCountdown = 0;
    int buffChance = 0;
    bool enraged = false;

private:
    BigMonster() = default;
    // Reads the attacks of record `id`; false when the table has no such record.
    bool readRecord(int id);
};
