// The easing curves of animation keys.
#include "engine/armature/ArmatureData.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float applyKeyEase(KeyEase ease, float t) {
    // Both ends are settled before any curve, so they are exact despite rounding, and Hold jumps
    // to 1 at the next key.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case KeyEase::Linear:
            return t;
        case KeyEase::Hold:
            return 0;
        case KeyEase::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case KeyEase::SineOut:
            return std::sin(t * kPi / 2);
        case KeyEase::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case KeyEase::BackOut: {
            const float u = t - 1;
            // Runs past 1 before settling: at t = 0.5, u is -0.5 and the result about 1.088.
            return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
        }
    }
    return t;
}

}  // namespace engine
