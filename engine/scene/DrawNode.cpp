// Drawing nodes.
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Breaks shapes into coloured triangles as they are added and sends the whole list to the renderer
// in one call. Segments, dots, polygons and rectangles all end in addTriangle, by way of quads or
// fans, and pile up until clear. The vertices as added are never changed; when the node has a tint
// or is faded, draw works from a coloured copy that it rebuilds only after the shapes or the tint
// change.
constexpr float kPi = 3.14159265358979f;

// Enough sides that a circle of that radius looks round at one pixel per unit.
int sidesFor(float radius) { return std::clamp(static_cast<int>(std::ceil(radius * 1.5f)), 8, 64); }
}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Texture coordinates stay zero because draw passes no texture. The flag makes the next tinted
// draw rebuild its copy.
void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    _vertices.push_back({a, color, Vec2()});
    _vertices.push_back({b, color, Vec2()});
    _vertices.push_back({c, color, Vec2()});
    _drawnDirty = true;
}

// The corners must follow one another around the outline, since the quad is split along the
// diagonal from b to d.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color) {
    addTriangle(a, b, d, color);
    addTriangle(b, c, d, color);
}

// Angles are in radians, with `toAngle` above `fromAngle`. The arc gets its share of a full
// circle's sides, rounded up: radius 10 means 15 sides for the circle, so a half circle takes 7.5,
// that is 8.
void DrawNode::addFan(const Vec2& centre, float radius, float fromAngle, float toAngle, const Color4B& color) {
    const int sides = std::max(2, static_cast<int>(std::ceil(sidesFor(radius) * (toAngle - fromAngle) / (2 * kPi))));
    const float step = (toAngle - fromAngle) / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = fromAngle + step * static_cast<float>(i);
        const float a1 = a0 + step;
        addTriangle(centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    centre + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0) return;
    addFan(position, radius, 0, 2 * kPi, color.toColor4B());
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    const Color4B c = color.toColor4B();
    const Vec2 along = to - from;
    const float length = along.length();
    if (length > 0) {
        // The direction turned by a quarter and scaled to the radius. From (0,0) to (10,0) with
        // radius 2 it is (0,2), so the band covers y from -2 to 2.
        const Vec2 normal = Vec2(-along.y, along.x) * (radius / length);
        addQuad(from + normal, from - normal, to - normal, to + normal, c);
    }
    // With both ends at the same point there is no direction; angle 0 is used and the two half
    // circles below make a full dot.
    const float angle = length > 0 ? std::atan2(along.y, along.x) : 0;
    // Each cap is a half circle facing away from the band, so a translucent colour is not laid
    // down twice.
    addFan(to, radius, angle - kPi / 2, angle + kPi / 2, c);
    addFan(from, radius, angle + kPi / 2, angle + 3 * kPi / 2, c);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) { drawSegment(from, to, 0.5f, color); }

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // Two points are let through: they enclose nothing to fill but can still have an outline.
    if (!vertices || count < 2) return;
    const Color4B fill = fillColor.toColor4B();
    if (fill.a > 0) {
        // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < count; ++i) addTriangle(vertices[0], vertices[i], vertices[i + 1], fill);
    }
    const Color4B border = borderColor.toColor4B();
    if (borderWidth <= 0 || border.a == 0) return;
    const float half = borderWidth / 2;
    // Each edge is a band that runs on by half the width at both ends, covering the corners.
    for (int i = 0; i < count; ++i) {
        const Vec2 a = vertices[i];
        // The remainder joins the last vertex back to the first.
        const Vec2 b = vertices[(i + 1) % count];
        const Vec2 along = b - a;
        const float length = along.length();
        // Two equal neighbours have no direction, and dividing by their distance would put invalid
        // coordinates in the list.
        if (length <= 0) continue;
        const Vec2 dir = along / length;
        const Vec2 normal(-dir.y * half, dir.x * half);
        const Vec2 a2 = a - dir * half;
        const Vec2 b2 = b + dir * half;
        addQuad(a2 + normal, a2 - normal, b2 - normal, b2 + normal, border);
    }
}

void DrawNode::drawSolidPoly(const Vec2* vertices, int count, const Color4F& color) {
    // A border width of 0 ends drawPolygon right after the fill.
    drawPolygon(vertices, count, color, 0, Color4F(0, 0, 0, 0));
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, color.toColor4B());
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // The transparent fill is skipped, leaving an outline one unit wide, half of it outside the
    // rectangle.
    drawPolygon(corners, 4, Color4F(0, 0, 0, 0), 1, color);
}

void DrawNode::clear() {
    _vertices.clear();
    _drawn.clear();
    _drawnDirty = true;
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_vertices.empty()) return;
    const Color4B tint(_visitColor, _visitOpacity);
    // White at full opacity changes no colour, so the vertices go out as added, without a copy.
    if (tint == Color4B::WHITE) {
        renderer->drawTriangles(_vertices.data(), _vertices.size(), nullptr, 0, nullptr, transform, _blendMode);
        return;
    }
    if (_drawnDirty || tint != _drawnTint) {
        // Starts again from the untouched vertices so that successive tints do not multiply up.
        // Each channel is scaled in whole numbers: 200 under a tint of 128 gives 25600 / 255, cut
        // to 100.
        _drawn = _vertices;
        for (Vertex& v : _drawn) {
            v.color =
                Color4B(static_cast<uint8_t>(v.color.r * tint.r / 255), static_cast<uint8_t>(v.color.g * tint.g / 255),
                        static_cast<uint8_t>(v.color.b * tint.b / 255), static_cast<uint8_t>(v.color.a * tint.a / 255));
        }
        _drawnTint = tint;
        _drawnDirty = false;
    }
    renderer->drawTriangles(_drawn.data(), _drawn.size(), nullptr, 0, nullptr, transform, _blendMode);
}

}  // namespace engine
