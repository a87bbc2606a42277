// A renderer that draws nothing and sums up everything a frame would draw (triangles where they fall
// on the target's pixels, colours, pictures and their versions, blends, clips) in one number: two
// frames with the same fingerprint look the same, so a window need not draw and show the second.
// Places count to the pixel: a mascot breathing by a hundredth of a pixel a frame is drawn when
// it has moved by a pixel, a few times a second, not sixty.
#pragma once

#include <cstdint>

#include "engine/scene/Renderer.h"

namespace engine {

class SceneFingerprint : public Renderer {
public:
    explicit SceneFingerprint(const Size& targetSize) : _targetSize(targetSize) {}

    // The fingerprint of the last frame drawn into it.
    uint64_t getFingerprint() const { return _hash; }

    void beginFrame(const Size& designSize) override;
    void endFrame() override {}
    void drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                       const Texture2D* texture, const AffineTransform& transform, BlendMode blend) override;
    void pushClipRect(const Rect& rect, const AffineTransform& transform) override;
    void popClipRect() override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClipping() override;
    bool isDrawingStencil() const override { return _stencilDepth > 0 && _drawingStencil; }
    Size getTargetSize() const override { return _targetSize; }
    std::optional<Image> readPixels() override { return std::nullopt; }

private:
    void add(const void* bytes, size_t size);
    template <typename T>
    void add(const T& value) {
        add(&value, sizeof value);
    }

    // The target's pixel a point in design units falls on.
    void addPlace(const AffineTransform& transform, const Vec2& point);

    Size _targetSize;
    float _toPixelsX = 1;
    float _toPixelsY = 1;
    uint64_t _hash = 0;
    int _stencilDepth = 0;
    bool _drawingStencil = false;
};

}  // namespace engine
