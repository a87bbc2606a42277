// What the scene draws into: a window, an off-screen picture, or nothing.
//
// Nodes hand over triangles in their own space with the transform to design units; the renderer
// maps design units onto its target (origin bottom left, y up). Colours use straight alpha and
// multiply the texture. Rectangular clips nest; a stencil clip is drawn in three steps:
//
//     beginStencil(threshold); ...the stencil's drawing gives the shape, nothing shows...
//     beginClippedContent(inverted); ...this drawing shows inside the shape (outside if inverted)...
//     endClipping();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Image.h"

namespace engine {

class Texture2D;

enum class BlendMode {
    Normal,    // over what is there, by the source's alpha
    Additive,  // adds the colour weighted by the source's alpha (glows, particles)
    None,      // replaces what is there, alpha included
};

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;  // 0..1 across the texture from its top left; ignored without a texture
};

// Counts since the renderer was made; tests use them to see that a frame at rest uploads nothing.
struct RenderStats {
    unsigned long frames = 0;
    unsigned long drawCalls = 0;
    unsigned long textureUploads = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // ---- frames ----
    // Starts a frame showing `designSize` design units whole and centred on the target (across
    // all of it when their shapes agree), cleared to the clear colour (opaque black unless set;
    // none keeps what the target holds). The rest of the target is bars of the bar colour, and
    // nothing is drawn on them.
    virtual void beginFrame(const Size& designSize) = 0;
    virtual void endFrame() = 0;
    void setClearColor(const std::optional<Color4B>& color) { _clearColor = color; }
    const std::optional<Color4B>& getClearColor() const { return _clearColor; }
    void setBarColor(const Color4B& color) { _barColor = color; }
    const Color4B& getBarColor() const { return _barColor; }

    // ---- drawing ----
    // Triangles: every three indices, or every three vertices when there are no indices.
    virtual void drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                               const Texture2D* texture, const AffineTransform& transform, BlendMode blend) = 0;
    // Four corners in order bottom left, bottom right, top right, top left.
    void drawQuad(const Vertex* corners, const Texture2D* texture, const AffineTransform& transform, BlendMode blend);
    void drawSolidRect(const Rect& rect, const Color4B& color, const AffineTransform& transform,
                       BlendMode blend = BlendMode::Normal);

    // ---- rectangular clipping ----
    // Drawing stays inside the axis-aligned box around the transformed rectangle and inside any
    // clip already pushed.
    virtual void pushClipRect(const Rect& rect, const AffineTransform& transform) = 0;
    virtual void popClipRect() = 0;

    // ---- stencil clipping ----
    // From here the drawing is the stencil's shape, whatever its colours. Textured pieces count
    // only where their picture's alpha is above `alphaThreshold` (0..1); at 1 or more the whole
    // piece counts.
    virtual void beginStencil(float alphaThreshold) = 0;
    // From here the drawing shows only inside the shape, or only outside it when inverted. A
    // stencil that drew nothing hides everything, or (inverted) nothing.
    virtual void beginClippedContent(bool inverted) = 0;
    virtual void endClipping() = 0;
    // True while a stencil's shape is being drawn: then even invisible pieces count.
    virtual bool isDrawingStencil() const { return false; }

    // ---- the target ----
    // Pixels of the target.
    virtual Size getTargetSize() const = 0;
    // The picture of the last finished frame; nothing when the target cannot be read.
    virtual std::optional<Image> readPixels() = 0;
    const RenderStats& getStats() const { return _stats; }

    // ---- off-screen renderers ----
    // Installed by the backend; draws into a picture of the given pixels with no display.
    using Factory = std::function<std::unique_ptr<Renderer>(int width, int height)>;
    static void setOffscreenFactory(Factory factory);
    // Null when no backend is installed or the size is not drawable.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);

protected:
    std::optional<Color4B> _clearColor = Color4B::BLACK;
    Color4B _barColor = Color4B::BLACK;
    RenderStats _stats;
};

}  // namespace engine
