// The board rules' own random numbers: a small generator kept in the board's state, so that a copy
// of a board draws the same tiles as the original and nothing cosmetic shifts a spawn.
#pragma once

#include <cstdint>

class RulesRandom {
public:
    explicit RulesRandom(uint64_t seed = 0) : state(seed) {}

    // 0 when a equals b; otherwise a + (r mod (b - a)), r the next non-negative 31-bit value: the
    // same contract as the game's shared random numbers.
    int random(int a, int b);
    uint64_t getState() const { return state; }
    void setState(uint64_t s) { state = s; }

    bool operator==(const RulesRandom& other) const { return state == other.state; }
    bool operator!=(const RulesRandom& other) const { return state != other.state; }

private:
    uint64_t state;
};
