// Constants and helpers of the geometry values.
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Defines the shared geometry constants and computes rectangles that enclose two others or fit one
// shape inside another.
const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);

const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);

// An empty rectangle still counts as a point: joining (0, 0, 0, 0) with (5, 5, 1, 1) gives (0, 0,
// 6, 6).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect fitCentred(const Size& content, const Size& frame) {
    if (content.width <= 0 || content.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        return Rect(Vec2::ZERO, frame);
    }
    // The smaller ratio lets both sides fit: 640 x 960 in 1000 x 700 scales by 0.729 to 467 x 700,
    // placed at x = 266.
    const float scale = std::min(frame.width / content.width, frame.height / content.height);
    // Rounding up could pass a fractional frame size, so the result is capped.
    const float width = std::min(frame.width, std::round(content.width * scale));
    const float height = std::min(frame.height, std::round(content.height * scale));
    return Rect(std::floor((frame.width - width) / 2), std::floor((frame.height - height) / 2), width, height);
}

}  // namespace engine
