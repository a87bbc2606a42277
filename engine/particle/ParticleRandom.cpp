// A splitmix64 generator: small, fast, and good enough for the scatter of effects.
#include "engine/particle/ParticleRandom.h"

namespace engine {

namespace {
constexpr uint64_t kDefaultSeed = 0x6d65616477ULL;
}  // namespace

ParticleRandom& ParticleRandom::getInstance() {
    static ParticleRandom random;
    return random;
}

ParticleRandom::ParticleRandom() : _state(kDefaultSeed) {}

void ParticleRandom::seed(uint64_t seed) { _state = seed; }

uint64_t ParticleRandom::next() {
    uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float ParticleRandom::zeroToOne() {
    // The top 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(next() >> 40) / static_cast<float>(1u << 24);
}

float ParticleRandom::minusOneToOne() { return zeroToOne() * 2 - 1; }

}  // namespace engine
