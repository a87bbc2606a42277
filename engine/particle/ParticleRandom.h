// The engine's own pseudo-random numbers for particles, apart from every other generator, so that
// visual effects never change the numbers the game draws.
#pragma once

#include <cstdint>

namespace engine {

class ParticleRandom {
public:
    static ParticleRandom& getInstance();

    // The same seed gives the same effects (the default seed is fixed, so runs repeat).
    void seed(uint64_t seed);
    // Uniform in [-1, 1).
    float minusOneToOne();
    // Uniform in [0, 1).
    float zeroToOne();

private:
    ParticleRandom();
    uint64_t next();
    uint64_t _state;
};

}  // namespace engine
