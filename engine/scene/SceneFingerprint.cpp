// The fingerprint of a frame: FNV-1a over what it draws.
#include "engine/scene/SceneFingerprint.h"

#include <cmath>

#include "engine/scene/Texture2D.h"

namespace engine {

namespace {
// Feeds what is drawn into a running hash that beginFrame resets and the draw, clip and stencil
// calls extend in the order they come. Each of those calls adds its own letter first, so a push
// and a pop, or a draw and a clip, add different bytes. beginFrame has to come before them, since
// it also sets the pixel scales that addPlace uses.
constexpr uint64_t kOffset = 14695981039346656037ULL;
constexpr uint64_t kPrime = 1099511628211ULL;
}  // namespace

void SceneFingerprint::add(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint64_t h = _hash;
    // The product wraps modulo 2^64, as FNV-1a expects. Values are hashed as they lie in memory,
    // so a type with padding would bring in bytes that mean nothing.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kPrime;
    _hash = h;
}

void SceneFingerprint::addPlace(const AffineTransform& transform, const Vec2& point) {
    const Vec2 p = transform.apply(point);
    // With a 1280-pixel target over 640 units the scale is 2: x = 10.1 and 10.2 both land on pixel
    // 20, while 10.3 lands on 21.
    const long x = std::lround(p.x * _toPixelsX);
    const long y = std::lround(p.y * _toPixelsY);
    add(x);
    add(y);
}

void SceneFingerprint::beginFrame(const Size& designSize) {
    ++_stats.frames;
    _hash = kOffset;
    // An empty design size gets a scale of 1 instead of a division by zero.
    _toPixelsX = designSize.width > 0 ? _targetSize.width / designSize.width : 1;
    _toPixelsY = designSize.height > 0 ? _targetSize.height / designSize.height : 1;
    _stencilDepth = 0;
    _drawingStencil = false;
    add(designSize.width);
    add(designSize.height);
    const std::optional<Color4B>& clear = getClearColor();
    // Hashed apart from the colour, to tell a frame that keeps the old picture from one that
    // clears it.
    add(clear.has_value());
    if (clear) add(*clear);
}

void SceneFingerprint::drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                                     size_t indexCount, const Texture2D* texture, const AffineTransform& transform,
                                     BlendMode blend) {
    ++_stats.drawCalls;
    const char kind = 'T';
    add(kind);
    for (size_t i = 0; i < vertexCount; ++i) {
        addPlace(transform, vertices[i].position);
        add(vertices[i].color);
        if (texture) {
            add(vertices[i].texCoord.x);
            add(vertices[i].texCoord.y);
        }
    }
    add(vertexCount);
    if (indices) add(indices, indexCount * sizeof(uint16_t));
    add(indexCount);
    const uint64_t id = texture ? texture->getId() : 0;
    // The id alone would miss new contents in the same texture; a changed version changes the
    // fingerprint.
    const unsigned version = texture ? texture->getVersion() : 0;
    add(id);
    add(version);
    add(blend);
}

void SceneFingerprint::pushClipRect(const Rect& rect, const AffineTransform& transform) {
    const char kind = 'C';
    add(kind);
    addPlace(transform, rect.origin);
    addPlace(transform, Vec2(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height));
}

void SceneFingerprint::popClipRect() {
    const char kind = 'c';
    add(kind);
}

void SceneFingerprint::beginStencil(float alphaThreshold) {
    const char kind = 'S';
    add(kind);
    add(alphaThreshold);
    ++_stencilDepth;
    _drawingStencil = true;
}

void SceneFingerprint::beginClippedContent(bool inverted) {
    const char kind = 'I';
    add(kind);
    add(inverted);
    _drawingStencil = false;
}

void SceneFingerprint::endClipping() {
    const char kind = 's';
    add(kind);
    if (_stencilDepth > 0) --_stencilDepth;
    _drawingStencil = false;
}

}  // namespace engine
