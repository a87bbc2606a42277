// The boss: a large monster over a 2 x 2 block of cells, with hit points and, for kind 32,
// attacks from its record of the boss table. It shows the boss of the board's state and plays what
// the rules decide for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

class Floor;
struct BossState;

namespace engine {
class Armature;
class Label;
}  // namespace engine

class BigMonster : public engine::Node {
public:
    static BigMonster* create();
    // Kind 31 or 32 and its record id: the idle name and the picture.
    void init(int kind, int id);
    // The hit point label is made the first time the boss is on stage.
    void onEnter() override;
    // Takes the boss of the board's state: hit points, attacks, countdown and sleep.
    void showState(const BossState& boss);
    // The picture's movement for an action: 2 attack, 3 sleep, 4 die; the first name while exactly
    // 1 hit point is left, the second otherwise. Other actions give "".
    std::string getActionName(int action) const;

    // What the board's rules decided, shown.
    // Adds `delta` to the hit points, not below 0, and shows them; true when they are below a quarter
    // of the starting hit points.
    bool changeHp(int delta);
    // The strike: its attack movement, then idle.
    void strike();
    void sleep();
    // The sleep is over.
    void wake();
    // Frees its cells, plays its death and leaves the board when that ends (or after a while should it
    // never end).
    void die();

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
    int bossState = 0;  // 0 idle, 3 asleep (until its next strike), 4 dying
    std::vector<int> attackTypes;
    std::vector<int> attackOdds;
    std::vector<int> attackCounts;
    int sleepTurns = 0;
    int attackCountdown = 0;
    int buffChance = 0;
    bool enraged = false;

private:
    BigMonster() = default;
    void playIdle();
    // Plays a movement once, then `then` (also when the picture is missing).
    void playOnce(const std::string& movement, const std::function<void()>& then);
    void gone();
};
