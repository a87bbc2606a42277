// The board rules' random numbers (splitmix64: one 64-bit word of state, good spread).
#include "game/board/RulesRandom.h"

#include <cstdint>

int RulesRandom::random(int a, int b) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const int r = static_cast<int>(z >> 33);
    if (a == b) return 0;
    const long long span = static_cast<long long>(b) - a;
    // The usual draws span little; 32-bit division is much cheaper than 64-bit.
    if (span > 0 && span <= INT32_MAX)
        return a + static_cast<int>(static_cast<uint32_t>(r) % static_cast<uint32_t>(span));
    return static_cast<int>(a + r % span);
}
