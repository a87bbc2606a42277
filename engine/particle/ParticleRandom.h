// The engine's own pseudo-random numbers for particles, apart from every other generator, so that
// visual effects never change the numbers the game draws.
#pragma once

#include <cstdint>

namespace engine {

class ParticleRandom {
public:
    // The generator every particle system draws its own seed from, as it is made.
    static ParticleRandom& getInstance();
    // A system's own generator: its particles come out the same whatever other systems drew in
    // the meantime (frames joined into one step emit several systems' particles one after another).
    explicit ParticleRandom(uint64_t seed) : _state(seed) {}
    ParticleRandom forNewSystem() { return ParticleRandom(next()); }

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
