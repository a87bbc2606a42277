// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float pa, float pb, float pc, float pd, float ptx, float pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty) {}

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and sizes).
    Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The transform that applies `this` first and then `outer`.
    AffineTransform then(const AffineTransform& outer) const;
    AffineTransform inverted() const;
    // The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
    AffineTransform translated(float x, float y) const;

    static const AffineTransform IDENTITY;
};

}  // namespace engine
