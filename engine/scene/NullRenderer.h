// A renderer that draws nothing: logic tests walk the whole drawing path without a picture.
#pragma once

#include "engine/scene/Renderer.h"

namespace engine {

// Takes each drawing, clip and stencil call and drops its arguments, while frames and draw calls
// still go into the inherited stats that getStats returns.
class NullRenderer : public Renderer {
public:
    explicit NullRenderer(const Size& targetSize = Size(640, 1066)) : _targetSize(targetSize) {}

    void beginFrame(const Size&) override { ++_stats.frames; }
    void endFrame() override {}
    void drawTriangles(const Vertex*, size_t, const uint16_t*, size_t, const Texture2D*, const AffineTransform&,
                       BlendMode) override {
        ++_stats.drawCalls;
    }
    void pushClipRect(const Rect&, const AffineTransform&) override {}
    void popClipRect() override {}
    void beginStencil(float) override {}
    void beginClippedContent(bool) override {}
    void endClipping() override {}
    Size getTargetSize() const override { return _targetSize; }
    // Callers take their path for an unreadable target; RenderTexture::end, for one, then keeps
    // the picture it had.
    std::optional<Image> readPixels() override { return std::nullopt; }

private:
    Size _targetSize;
};

}  // namespace engine
