// Shapes drawn in the node's own space: filled polygons with an outline, segments, dots and
// rectangles. The triangles are made when a shape is added, so drawing builds nothing.
#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A circle.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A line `2 * radius` wide with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // Filled as a fan from the first vertex, so any polygon that is star-shaped from it (convex
    // or not) fills right; the outline is `borderWidth` wide, centred on the edges.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // Corners are opposite corners of the rectangle.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear();

    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }
    size_t getVertexCount() const { return _vertices.size(); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    DrawNode() = default;
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);
    void addFan(const Vec2& centre, float radius, float fromAngle, float toAngle, const Color4B& color);

    std::vector<Vertex> _vertices;  // as added
    std::vector<Vertex> _drawn;     // with the node's colour and opacity applied
    Color4B _drawnTint = Color4B::WHITE;
    bool _drawnDirty = true;
    BlendMode _blendMode = BlendMode::Normal;
};

}  // namespace engine
