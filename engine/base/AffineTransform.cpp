// Affine transform arithmetic.
#include "engine/base/AffineTransform.h"

#include <algorithm>

namespace engine {

// Combines, inverts and applies 2D transforms, returning new values and leaving the operands
// unchanged; the default member values make this constant the identity.
const AffineTransform AffineTransform::IDENTITY;

// Scaling by 2, then an outer shift of 10, takes x = 3 to 6 and then 16.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return AffineTransform(o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
                           o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty);
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A flattening transform has no inverse; the all-zero result sends every point to (0, 0).
    if (det == 0) return AffineTransform(0, 0, 0, 0, 0, 0);
    float inv = 1.0f / det;
    return AffineTransform(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them the extreme.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // The shift happens before this transform: under a scale of 2, x = 3 adds 6 to `tx`.
    return AffineTransform(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

}  // namespace engine
