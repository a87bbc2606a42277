// Renderer helpers and the off-screen renderer factory.
#include "engine/scene/Renderer.h"

namespace engine {

namespace {
Renderer::Factory& factory() {
    static Renderer::Factory f;
    return f;
}
}  // namespace

void Renderer::drawQuad(const Vertex* corners, const Texture2D* texture, const AffineTransform& transform,
                        BlendMode blend) {
    // Split along the top left to bottom right diagonal, which SDL's software renderer draws as
    // one picture copy when the quad is upright.
    static const uint16_t kQuadIndices[6] = {0, 1, 3, 1, 2, 3};
    drawTriangles(corners, 4, kQuadIndices, 6, texture, transform, blend);
}

void Renderer::drawSolidRect(const Rect& rect, const Color4B& color, const AffineTransform& transform,
                             BlendMode blend) {
    const Vertex corners[4] = {{Vec2(rect.getMinX(), rect.getMinY()), color, Vec2()},
                               {Vec2(rect.getMaxX(), rect.getMinY()), color, Vec2()},
                               {Vec2(rect.getMaxX(), rect.getMaxY()), color, Vec2()},
                               {Vec2(rect.getMinX(), rect.getMaxY()), color, Vec2()}};
    drawQuad(corners, nullptr, transform, blend);
}

void Renderer::setOffscreenFactory(Factory f) { factory() = std::move(f); }

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    if (!factory() || width <= 0 || height <= 0) return nullptr;
    return factory()(width, height);
}

}  // namespace engine
