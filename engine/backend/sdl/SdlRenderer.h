// The renderer over SDL's 2D renderer, for a window (hardware-accelerated where there is one) or
// off-screen (SDL's software renderer, no display). Included only by the SDL backend.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Renderer.h"
#include "engine/scene/Texture2D.h"

namespace engine::sdl {

// The frame is drawn into a canvas texture and copied to the window at its end, so that stencil
// clips can read what is under them: a clip draws its content into a copy of the target, then
// copies pixels back inside (or, inverted, outside) the stencil's triangles. SDL's software
// renderer cannot copy through triangles pixel for pixel, so there the stencil is drawn as a mask
// and the copy is made on the CPU. Only SDL's standard blend modes are used, so the software
// renderer gives the same pictures as a window.
class SdlRenderer : public Renderer, public Texture2D::Observer {
public:
    // Draws into the window's renderer, which the caller owns and keeps alive longer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Renderer* renderer);
    // A software renderer drawing into a picture of the given pixels.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(const Size& designSize) override;
    void endFrame() override;
    void drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                       const Texture2D* texture, const AffineTransform& transform, BlendMode blend) override;
    void pushClipRect(const Rect& rect, const AffineTransform& transform) override;
    void popClipRect() override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClipping() override;
    bool isDrawingStencil() const override;
    Size getTargetSize() const override;
    std::optional<Image> readPixels() override;

    void textureReleased(uint64_t id) override;
    // Window only: copies the last frame drawn to the window and shows it; false before the first.
    bool presentToWindow();

private:
    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        unsigned int version = 0;
        int width = 0;
        int height = 0;
        bool smooth = true;
    };
    // One stencil clip being drawn.
    struct ClipLevel {
        float alphaThreshold = 1;
        bool recording = true;  // the stencil's drawing
        bool inverted = false;
        bool hidden = false;     // an empty stencil, not inverted: nothing shows
        bool direct = false;     // an empty stencil, inverted: everything shows, no layer needed
        bool needsMask = false;  // pieces tested by their picture's alpha
        bool offTarget = false;  // a piece reaches past the target, where no texture point lies
        bool passive = false;    // inside another stencil: only adds to that stencil's shape
        SDL_Texture* layer = nullptr;
        SDL_Texture* below = nullptr;
        std::vector<float> xy;  // triangles in target pixels
        struct Piece {
            const Texture2D* texture;  // only when tested by alpha
            size_t first;
            size_t count;
        };
        std::vector<Piece> pieces;
        std::vector<float> uv;  // texture coordinates of alpha-tested pieces, by vertex
    };

    SdlRenderer(SDL_Renderer* renderer, bool owned, SDL_Surface* base);
    bool ensureCanvas();
    void setTarget(SDL_Texture* target);
    void applyClip();
    SDL_Texture* textureFor(const Texture2D* texture);
    SDL_Texture* alphaMaskFor(const Texture2D* texture, float threshold);
    SDL_Texture* upload(const Image& image, SDL_Texture* reuse, bool smooth);
    SDL_Texture* pooledTarget(std::vector<SDL_Texture*>& pool, size_t index);
    void copyWhole(SDL_Texture* from, SDL_Texture* to);
    void drawPieces(const ClipLevel& level, SDL_Texture* source);
    void composeWithMask(ClipLevel& level);
    static void coverTriangle(const float* xy, const SDL_Rect& box, uint8_t* covered);
    bool readTarget(SDL_Texture* target, const SDL_Rect& box, uint32_t* out);
    void releaseTargets();
    void keepOffTheRectanglePath(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                                 bool textured, BlendMode blend);

    SDL_Renderer* _sdl;
    bool _owned;
    bool _software = false;
    SDL_Surface* _base;
    SDL_Texture* _canvas = nullptr;
    SDL_Texture* _target = nullptr;
    int _width = 0;
    int _height = 0;
    // Where the frame's design area lies on the target, and the pixel of its origin.
    SDL_Rect _viewport{0, 0, 0, 0};
    bool _barred = false;
    float _originX = 0;
    float _originY = 0;
    float _scaleX = 1;
    float _scaleY = 1;
    bool _inFrame = false;
    std::unordered_map<uint64_t, TextureEntry> _textures;
    std::unordered_map<uint64_t, std::unordered_map<int, TextureEntry>> _alphaMasks;
    std::vector<SDL_Rect> _clips;
    std::vector<ClipLevel> _levels;
    size_t _depth = 0;  // levels in use; the vector keeps the rest for reuse
    std::vector<SDL_Texture*> _layerPool;
    std::vector<SDL_Texture*> _maskPool;
    std::vector<float> _xy;
    std::vector<uint8_t> _uploadScratch;
    std::vector<uint32_t> _readA, _readB, _readC;
    std::vector<SDL_Rect> _boxes;
    std::vector<SDL_Rect> _boxOfPiece;
    std::vector<uint8_t> _covered;
};

}  // namespace engine::sdl
