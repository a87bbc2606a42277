// The SDL renderer: canvas, textures, rectangular clips and stencil clips.
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::sdl {

namespace {
// Draws a scene's triangles through SDL into a canvas texture the size of the target. beginFrame
// prepares the canvas and the mapping from design coordinates, drawTriangles submits geometry to
// the current target, and after endFrame the canvas can be shown by presentToWindow or read by
// readPixels. A stencil clip runs through beginStencil, beginClippedContent and endClipping: its
// triangles are recorded, its content goes into a layer copied from the picture below, and the two
// are then combined. The methods share _target, which mirrors SDL's render target, and the stacks
// of clip rectangles and stencil levels, which must be closed in the reverse order of opening.
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Normal:
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

const SDL_Color kWhite{255, 255, 255, 255};

// Which side of the edge from a to b the point p lies on (positive, negative or on it): exactly
// the opposite number for the edge from b to a, so that two triangles sharing an edge split the
// points along it between them and leave none out.
double sideOf(const double* a, const double* b, double px, double py) {
    // The ends are put in one fixed order first, so both directions of an edge run the same
    // floating-point sum and differ only in sign. For a = (4,0), b = (0,0) and p = (1,2) the ends
    // are swapped, the sum is 4 * 2 - 0 = 8 and the result is -8; from b to a it is 8.
    const bool swapped = b[0] < a[0] || (b[0] == a[0] && b[1] < a[1]);
    const double* from = swapped ? b : a;
    const double* to = swapped ? a : b;
    const double side = (to[0] - from[0]) * (py - from[1]) - (to[1] - from[1]) * (px - from[0]);
    return swapped ? -side : side;
}

// A point on the edge itself belongs to one of the two triangles beside it only: the one to
// which the edge runs down the target (or rightwards, when it is level).
bool insideEdge(const double* a, const double* b, double px, double py) {
    const double side = sideOf(a, b, px, py);
    if (side != 0) return side > 0;
    // With y growing downwards, an edge running down has its triangle on the left and a level edge
    // running right has it below. The neighbouring triangle meets the same edge the other way
    // round, so this test fails there and the pixel is taken once.
    return b[1] > a[1] || (b[1] == a[1] && b[0] > a[0]);
}
}  // namespace

// Marks the pixels of `box` whose centre the triangle (three x, y pairs in target pixels) covers.
void SdlRenderer::coverTriangle(const float* xy, const SDL_Rect& box, uint8_t* covered) {
    double p[3][2] = {{xy[0], xy[1]}, {xy[2], xy[3]}, {xy[4], xy[5]}};
    const double area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    // Triangles without area cover nothing. The negated comparison also turns away an area that is
    // not a number, which would pass a plain test for zero.
    if (!(std::fabs(area) > 0)) return;
    // insideEdge takes the positive side as inside, so both windings are brought to a positive
    // area. The points (0,0), (0,4), (4,0) give -16, and swapping the last two gives 16.
    if (area < 0) std::swap(p[1], p[2]);
    const double minX = std::min({p[0][0], p[1][0], p[2][0]}), maxX = std::max({p[0][0], p[1][0], p[2][0]});
    const double minY = std::min({p[0][1], p[1][1], p[2][1]}), maxY = std::max({p[0][1], p[1][1], p[2][1]});
    // The pixels whose centre lies within the triangle's bounds and the box (bounds far off the
    // target are held to the box before they become whole numbers).
    auto within = [](double v, int low, int high) {
        return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
    };
    // The centre of pixel x is x + 0.5, hence the halves: bounds from 1.2 to 3.6 give ceil(0.7) =
    // 1 and floor(3.1) = 3, the pixels with centres 1.5 to 3.5. The limits for the two ends are
    // one apart, so a triangle wholly beside the box ends up with right below left and the loop
    // does not run.
    const int left = within(std::ceil(minX - 0.5), box.x, box.x + box.w);
    const int right = within(std::floor(maxX - 0.5), box.x - 1, box.x + box.w - 1);
    const int top = within(std::ceil(minY - 0.5), box.y, box.y + box.h);
    const int bottom = within(std::floor(maxY - 0.5), box.y - 1, box.y + box.h - 1);
    for (int y = top; y <= bottom; ++y) {
        const double py = y + 0.5;
        // The coverage array is laid out by the box, row after row, not by the target. Bytes are
        // only ever set here, so repeated calls gather the union of several triangles; the caller
        // clears the array beforehand.
        uint8_t* row = covered + static_cast<size_t>(y - box.y) * box.w;
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5;
            if (insideEdge(p[0], p[1], px, py) && insideEdge(p[1], p[2], px, py) && insideEdge(p[2], p[0], px, py)) {
                row[x - box.x] = 1;
            }
        }
    }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owned, SDL_Surface* base)
    : _sdl(renderer), _owned(owned), _base(base) {
    // Registered so that textureReleased can drop the SDL copies of a texture that goes away; the
    // destructor takes the registration back.
    Texture2D::addObserver(this);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    // Drawing into textures is required even without stencils, because the frame itself is drawn
    // into the canvas texture.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        log("SdlRenderer: the window's renderer cannot draw into textures");
        return nullptr;
    }
    // The missing base surface is what marks a window renderer later on: ensureCanvas then follows
    // the window's size and presentToWindow is allowed. The canvas itself is first made in
    // beginFrame.
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(renderer, false, nullptr));
    out->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("SdlRenderer: no off-screen picture of %d x %d pixels", width, height);
        return nullptr;
    }
    // One pixel is enough: the software renderer needs a surface to be created on, but the picture
    // is drawn into the canvas texture, which has the full size.
    SDL_Surface* base = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kPixelFormat);
    SDL_Renderer* renderer = base ? SDL_CreateSoftwareRenderer(base) : nullptr;
    if (!renderer) {
        log("SdlRenderer: cannot make a software renderer: %s", SDL_GetError());
        if (base) SDL_FreeSurface(base);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(renderer, true, base));
    out->_software = true;
    out->_width = width;
    out->_height = height;
    // On failure the destructor of `out` frees the renderer and the surface, which it owns by now.
    if (!out->ensureCanvas()) return nullptr;
    return out;
}

SdlRenderer::~SdlRenderer() {
    Texture2D::removeObserver(this);
    // Textures go before the renderer they were made with. A window's renderer is not destroyed
    // here, so its textures have to be given back one by one; the base surface goes last, after
    // the renderer that draws on it.
    for (auto& [id, entry] : _textures) SDL_DestroyTexture(entry.texture);
    for (auto& [id, masks] : _alphaMasks) {
        for (auto& [threshold, entry] : masks) SDL_DestroyTexture(entry.texture);
    }
    releaseTargets();
    if (_owned) SDL_DestroyRenderer(_sdl);
    if (_base) SDL_FreeSurface(_base);
}

void SdlRenderer::releaseTargets() {
    if (_canvas) SDL_DestroyTexture(_canvas);
    _canvas = nullptr;
    for (SDL_Texture* t : _layerPool) {
        if (t) SDL_DestroyTexture(t);
    }
    for (SDL_Texture* t : _maskPool) {
        if (t) SDL_DestroyTexture(t);
    }
    _layerPool.clear();
    _maskPool.clear();
    // Forgotten together with the textures: a new texture could get the address of an old one, and
    // setTarget would then take it for the current target and skip the switch.
    _target = nullptr;
}

bool SdlRenderer::ensureCanvas() {
    // A window's size is asked for at each call. The canvas, layers and masks have the size of the
    // target, so a change drops them together; off-screen the size given at creation stays. An
    // output without area returns false, and beginFrame then skips the frame.
    if (!_base) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(_sdl, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        if (w != _width || h != _height) {
            releaseTargets();
            SDL_SetRenderTarget(_sdl, nullptr);
            _width = w;
            _height = h;
        }
    }
    if (!_canvas) {
        _canvas = SDL_CreateTexture(_sdl, kPixelFormat, SDL_TEXTUREACCESS_TARGET, _width, _height);
        if (!_canvas) {
            log("SdlRenderer: cannot make a %d x %d canvas: %s", _width, _height, SDL_GetError());
            return false;
        }
        // The canvas replaces what is in the window, whatever alpha its pixels have, and is never
        // blended over it.
        SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_canvas, SDL_ScaleModeNearest);
    }
    return true;
}

SDL_Texture* SdlRenderer::pooledTarget(std::vector<SDL_Texture*>& pool, size_t index) {
    // The index is the nesting level, so nested stencils never share a texture. Textures are made
    // at first need and kept until releaseTargets; one that could not be made stays null and is
    // tried again at the next call.
    if (pool.size() <= index) pool.resize(index + 1, nullptr);
    if (!pool[index]) {
        pool[index] = SDL_CreateTexture(_sdl, kPixelFormat, SDL_TEXTUREACCESS_TARGET, _width, _height);
        if (pool[index]) SDL_SetTextureScaleMode(pool[index], SDL_ScaleModeNearest);
    }
    return pool[index];
}

Size SdlRenderer::getTargetSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }

// ---- frames ----

void SdlRenderer::beginFrame(const Size& designSize) {
    // When there is no canvas, _inFrame stays false and the drawing calls up to the next frame do
    // nothing.
    _inFrame = ensureCanvas();
    if (!_inFrame) return;
    const Rect fit = fitCentred(designSize, getTargetSize());
    _viewport = SDL_Rect{static_cast<int>(fit.origin.x), static_cast<int>(fit.origin.y),
                         static_cast<int>(fit.size.width), static_cast<int>(fit.size.height)};
    _barred = _viewport.x != 0 || _viewport.y != 0 || _viewport.w != _width || _viewport.h != _height;
    // The scale comes from the viewport in whole pixels, so the design area fills it exactly. A
    // design size of zero falls back to 1 instead of a division by zero.
    _scaleX = designSize.width > 0 ? _viewport.w / designSize.width : 1;
    _scaleY = designSize.height > 0 ? _viewport.h / designSize.height : 1;
    _originX = static_cast<float>(_viewport.x);
    // Design y grows upwards and target y downwards, so the origin is the viewport's bottom edge.
    // With a viewport at y 100, 400 pixels high, for a design 200 high, the origin is 500 and the
    // scale 2: design y 50 lands on 500 - 50 * 2 = 400.
    _originY = static_cast<float>(_viewport.y + _viewport.h);
    _clips.clear();
    _depth = 0;
    setTarget(_canvas);
    // setTarget has just limited drawing to the viewport when there are bars, and they could not
    // be painted under that clip. The applyClip further down sets it again.
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    // Without a clear colour the canvas keeps the previous frame's picture inside the viewport.
    if (_clearColor) {
        SDL_SetRenderDrawColor(_sdl, _clearColor->r, _clearColor->g, _clearColor->b, _clearColor->a);
        SDL_RenderFillRect(_sdl, &_viewport);
    }
    if (_barred) {
        const int right = _viewport.x + _viewport.w, bottom = _viewport.y + _viewport.h;
        // The side bars take the full height, the other two only the width between them, so none
        // overlap. On an 800 x 600 target with the viewport {0, 100, 800, 400} the sides have no
        // width and are skipped, leaving 100 rows above and 100 rows from y 500.
        const SDL_Rect bars[4] = {{0, 0, _viewport.x, _height},
                                  {right, 0, _width - right, _height},
                                  {_viewport.x, 0, _viewport.w, _viewport.y},
                                  {_viewport.x, bottom, _viewport.w, _height - bottom}};
        SDL_SetRenderDrawColor(_sdl, _barColor.r, _barColor.g, _barColor.b, _barColor.a);
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(_sdl, &bar);
        }
    }
    applyClip();
    ++_stats.frames;
}

void SdlRenderer::endFrame() {
    if (!_inFrame) return;
    // Levels left open are dropped without being combined, so the content in their layers does not
    // reach the canvas.
    if (_depth > 0 || !_clips.empty()) logOnce("renderer-balance", "SdlRenderer: a clip was not closed in a frame");
    _depth = 0;
    _clips.clear();
    setTarget(_canvas);
    _inFrame = false;
}

bool SdlRenderer::presentToWindow() {
    if (!_canvas || _base) return false;
    // The canvas is copied without a clip so that the bars reach the window too. Clearing _target
    // records that SDL now draws to the window, so that the next setTarget really switches.
    SDL_SetRenderTarget(_sdl, nullptr);
    _target = nullptr;
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_RenderCopy(_sdl, _canvas, nullptr, nullptr);
    SDL_RenderPresent(_sdl);
    return true;
}

void SdlRenderer::setTarget(SDL_Texture* target) {
    if (target != _target) {
        SDL_SetRenderTarget(_sdl, target);
        _target = target;
    }
    // Done even when the target stays the same. SDL does not carry a clip rectangle over to
    // another target, so one set earlier cannot be relied on after a switch.
    applyClip();
}

void SdlRenderer::applyClip() {
    if (_clips.empty()) {
        // Nothing is drawn on the bars.
        SDL_RenderSetClipRect(_sdl, _barred ? &_viewport : nullptr);
    } else {
        SDL_RenderSetClipRect(_sdl, &_clips.back());
    }
}

// ---- textures ----

SDL_Texture* SdlRenderer::upload(const Image& image, SDL_Texture* reuse, bool smooth) {
    // A reused texture must have the image's size, since the whole of it is overwritten. Rows are
    // taken as width * 4 bytes without padding, both in the image and in the scratch buffer.
    SDL_Texture* texture = reuse;
    if (!texture) texture = SDL_CreateTexture(_sdl, kPixelFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        logOnce("texture-size", "SdlRenderer: cannot make a texture: " + std::string(SDL_GetError()));
        return nullptr;
    }
    _uploadScratch.resize(image.pixels.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                      kPixelFormat, _uploadScratch.data(), image.width * 4);
    SDL_UpdateTexture(texture, nullptr, _uploadScratch.data(), image.width * 4);
    SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    ++_stats.textureUploads;
    return texture;
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    // The entry is made on first use and found again by the texture's id. A new version of the
    // same size is written into the existing SDL texture, another size needs a new one, and a
    // change of smoothing alone only switches the scale mode. If the upload fails the entry keeps
    // a null texture, so the next call tries again.
    TextureEntry& e = _textures[texture->getId()];
    const Image& image = texture->getImage();
    if (e.texture && e.version == texture->getVersion()) {
        if (e.smooth != texture->isSmooth()) {
            e.smooth = texture->isSmooth();
            SDL_SetTextureScaleMode(e.texture, e.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        return e.texture;
    }
    if (e.texture && (e.width != image.width || e.height != image.height)) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    e.texture = upload(image, e.texture, texture->isSmooth());
    e.version = texture->getVersion();
    e.width = image.width;
    e.height = image.height;
    e.smooth = texture->isSmooth();
    return e.texture;
}

SDL_Texture* SdlRenderer::alphaMaskFor(const Texture2D* texture, float threshold) {
    // The threshold becomes a whole alpha value, which is also the key, so a picture used with
    // several thresholds keeps a mask for each. 0.5 gives lround(127.5) = 128, and a pixel passes
    // from alpha 129 upwards.
    const int limit = static_cast<int>(std::lround(std::clamp(threshold, 0.f, 1.f) * 255));
    TextureEntry& e = _alphaMasks[texture->getId()][limit];
    if (e.texture && e.version == texture->getVersion()) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    const Image& image = texture->getImage();
    Image mask(image.width, image.height);
    // Starts at the first alpha byte and steps by pixel; i - 3 is the pixel's first byte. Passing
    // pixels become opaque white, whatever their own colour and partial alpha were.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] > limit) std::fill_n(&mask.pixels[i - 3], 4, uint8_t{255});
    }
    // Uploaded without smoothing, so that the mask's edge keeps to the pixels that passed.
    e.texture = upload(mask, nullptr, false);
    e.version = texture->getVersion();
    e.width = image.width;
    e.height = image.height;
    return e.texture;
}

void SdlRenderer::textureReleased(uint64_t id) {
    auto it = _textures.find(id);
    if (it != _textures.end()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        _textures.erase(it);
    }
    auto masks = _alphaMasks.find(id);
    if (masks != _alphaMasks.end()) {
        for (auto& [threshold, entry] : masks->second) {
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        }
        _alphaMasks.erase(masks);
    }
}

// ---- drawing ----

void SdlRenderer::drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                                const Texture2D* texture, const AffineTransform& t, BlendMode blend) {
    if (!_inFrame || !vertices || vertexCount == 0) return;
    if (!indices) {
        // Points that do not complete a triangle are left out: 7 become 6, and 2 draw nothing.
        vertexCount -= vertexCount % 3;
        if (vertexCount == 0) return;
    } else {
        indexCount -= indexCount % 3;
        if (indexCount == 0) return;
    }
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return;

    // Inside a stencil the drawing is the stencil's shape; inside hidden content it is nothing.
    for (size_t k = _depth; k > 0; --k) {
        ClipLevel& level = _levels[k - 1];
        if (level.hidden) return;
        if (level.passive) {
            if (level.recording) return;
            continue;
        }
        if (!level.recording) break;
        // Only a textured piece with a threshold below 1 is tested by alpha; otherwise the whole
        // triangle counts as the stencil's shape.
        const bool tested = texture && level.alphaThreshold < 1;
        level.needsMask = level.needsMask || tested;
        const size_t first = level.xy.size() / 2;
        auto emit = [&](const Vertex& v) {
            // Points are turned into target pixels at once, because the transform and the vertex
            // array belong to this call while the shape is used later, in endClipping.
            const Vec2 p = t.apply(v.position);
            const float x = _originX + p.x * _scaleX, y = _originY - p.y * _scaleY;
            level.offTarget = level.offTarget || x < 0 || y < 0 || x > _width || y > _height;
            level.xy.push_back(x);
            level.xy.push_back(y);
            level.uv.push_back(tested ? v.texCoord.x : 0);
            level.uv.push_back(tested ? v.texCoord.y : 0);
        };
        if (indices) {
            for (size_t i = 0; i < indexCount; i += 3) {
                // A triangle with an index out of range is left out as a whole, so the recorded
                // points stay in groups of three.
                if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
                    continue;
                for (size_t j = 0; j < 3; ++j) emit(vertices[indices[i + j]]);
            }
        } else {
            for (size_t i = 0; i < vertexCount; ++i) emit(vertices[i]);
        }
        // first and count are in vertices, two floats each: with 12 floats before and 18 after one
        // triangle, the piece starts at 6 and has 3. The texture pointer is used again in
        // endClipping, so a tested texture has to live until then.
        level.pieces.push_back({tested ? texture : nullptr, first, level.xy.size() / 2 - first});
        return;
    }

    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    // A texture that could not be made draws nothing, rather than plain coloured triangles in its
    // place.
    if (texture && !sdlTexture) return;
    _xy.resize(vertexCount * 2);
    // The transform and the mapping to target pixels are folded into one matrix, so each vertex
    // costs a single multiplication by it. The y row is negated because the target's y runs down.
    const float a = t.a * _scaleX, c = t.c * _scaleX, tx = _originX + t.tx * _scaleX;
    const float b = -t.b * _scaleY, d = -t.d * _scaleY, ty = _originY - t.ty * _scaleY;
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec2& p = vertices[i].position;
        _xy[2 * i] = a * p.x + c * p.y + tx;
        _xy[2 * i + 1] = b * p.x + d * p.y + ty;
    }
    if (_software) {
        // SDL's software renderer cuts a fill's points to whole pixels its own way and takes pixels
        // whose centre lies outside it, where a stencil cut by the pixel-centre rule does not
        // reach. Points rounded to the nearest whole pixel give each edge the pixels whose centre
        // it covers.
        if (!sdlTexture) {
            // Adding a half and taking the floor rounds halves in the same direction on both sides
            // of zero: 2.5 becomes 3 and -2.5 becomes -2.
            for (float& v : _xy) v = std::floor(v + 0.5f);
        }
        keepOffTheRectanglePath(vertices, vertexCount, indices, indexCount, sdlTexture != nullptr, blend);
    }
    // SDL keeps the mode for textures on the texture and for plain triangles on the renderer. It
    // is set at each call because the last use may have asked for another one.
    const SDL_BlendMode mode = toSdl(blend);
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, mode);
    }
    // Positions come from _xy, while colours and texture points are read straight out of the
    // caller's vertices, with the size of Vertex as the stride. Indices are two bytes wide.
    SDL_RenderGeometryRaw(_sdl, sdlTexture, _xy.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), sizeof(Vertex),
                          sdlTexture ? &vertices[0].texCoord.x : nullptr, sizeof(Vertex), static_cast<int>(vertexCount),
                          indices, indices ? static_cast<int>(indexCount) : 0, indices ? 2 : 0);
    ++_stats.drawCalls;
}

// SDL's software renderer draws two triangles that make an upright rectangle as one picture copy
// (or a fill), taking the texture rectangle from two opposite corners. That is wrong when the
// texture runs across the rectangle (a sprite turned a quarter, a frame stored turned), and a fill
// always blends: such triangles get a thousandth of a pixel of unevenness so they are drawn as
// triangles.
void SdlRenderer::keepOffTheRectanglePath(const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                                          size_t indexCount, bool textured, BlendMode blend) {
    const size_t count = indices ? indexCount : vertexCount;
    // Plain triangles need the unevenness only when they must not blend, and then without looking
    // at their shape. For textured ones the loop below decides, and one triangle running across is
    // enough for the whole batch.
    bool across = !textured && blend == BlendMode::None;
    if (!textured && !across) return;
    for (size_t i = 0; i + 2 < count && !across; i += 3) {
        const size_t k0 = indices ? indices[i] : i;
        const size_t k1 = indices ? indices[i + 1] : i + 1;
        const size_t k2 = indices ? indices[i + 2] : i + 2;
        if (k0 >= vertexCount || k1 >= vertexCount || k2 >= vertexCount) continue;
        const float ex1 = _xy[2 * k1] - _xy[2 * k0], ey1 = _xy[2 * k1 + 1] - _xy[2 * k0 + 1];
        const float ex2 = _xy[2 * k2] - _xy[2 * k0], ey2 = _xy[2 * k2 + 1] - _xy[2 * k0 + 1];
        const Vec2 f1 = vertices[k1].texCoord - vertices[k0].texCoord;
        const Vec2 f2 = vertices[k2].texCoord - vertices[k0].texCoord;
        const float det = ex1 * ey2 - ex2 * ey1;
        if (det == 0) continue;
        // The texture's change along screen x and y: u along y or v along x means it runs across.
        const float ux = f1.x * ey2 - f2.x * ey1, uy = f2.x * ex1 - f1.x * ex2;
        const float vx = f1.y * ey2 - f2.y * ey1, vy = f2.y * ex1 - f1.y * ex2;
        // The common factor det is left out on both sides, so nothing is divided. For edges (10,0)
        // and (0,10) with texture steps (1,0) and (0,1), uy and vx are 0 and the picture is
        // upright; with the steps exchanged uy and vx are 10 and ux and vy 0, so it runs across.
        across = std::fabs(uy) + std::fabs(vx) > 1e-3f * (std::fabs(ux) + std::fabs(vy));
    }
    if (!across) return;
    for (size_t i = 0; i < vertexCount; ++i) {
        // Neighbouring vertices get different shifts, 0 to 0.003 pixels, which tilts the edges.
        // The shift belongs to the vertex, so triangles sharing one through their indices still
        // meet.
        _xy[2 * i] += 0.001f * static_cast<float>(i % 4);
        _xy[2 * i + 1] += 0.001f * static_cast<float>((i + 1) % 4);
    }
}

// ---- rectangular clipping ----

void SdlRenderer::pushClipRect(const Rect& rect, const AffineTransform& transform) {
    const Rect world = transform.applyToRect(rect);
    // Each edge is rounded by itself instead of a position and a size, so two clips that meet at
    // 10.4 both get 10, with no gap or overlap. Top comes from the greatest y because the axis is
    // turned over.
    const int left = static_cast<int>(std::lround(_originX + world.getMinX() * _scaleX));
    const int right = static_cast<int>(std::lround(_originX + world.getMaxX() * _scaleX));
    const int top = static_cast<int>(std::lround(_originY - world.getMaxY() * _scaleY));
    const int bottom = static_cast<int>(std::lround(_originY - world.getMinY() * _scaleY));
    SDL_Rect r{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    const SDL_Rect outer = _clips.empty() ? _viewport : _clips.back();
    SDL_Rect both{};
    // A clip wholly outside the one around it is still pushed, as an empty rectangle, so that
    // popClipRect stays paired; drawTriangles draws nothing while it is on top.
    if (!SDL_IntersectRect(&r, &outer, &both)) both = SDL_Rect{0, 0, 0, 0};
    _clips.push_back(both);
    if (_inFrame) applyClip();
}

void SdlRenderer::popClipRect() {
    if (!_clips.empty()) _clips.pop_back();
    if (_inFrame) applyClip();
}

// ---- stencil clipping ----

void SdlRenderer::beginStencil(float alphaThreshold) {
    // Levels are kept after use so that their vectors keep their memory. That is why every field
    // is reset by hand below, and a field added to ClipLevel has to be reset here too. Growing the
    // vector may move the levels, so the reference is taken only afterwards.
    if (_levels.size() == _depth) _levels.emplace_back();
    ClipLevel& level = _levels[_depth];
    level.alphaThreshold = alphaThreshold;
    level.recording = true;
    level.inverted = false;
    level.hidden = false;
    level.direct = false;
    level.needsMask = false;
    level.offTarget = false;
    level.passive = false;
    level.layer = nullptr;
    level.below = nullptr;
    level.xy.clear();
    level.uv.clear();
    level.pieces.clear();
    for (size_t k = 0; k < _depth; ++k) {
        // A clip inside a stencil only adds its content to that stencil's shape.
        if (_levels[k].recording) level.passive = true;
        if (_levels[k].hidden) level.hidden = true;
    }
    ++_depth;
}

void SdlRenderer::beginClippedContent(bool inverted) {
    if (_depth == 0 || !_inFrame) return;
    ClipLevel& level = _levels[_depth - 1];
    level.recording = false;
    level.inverted = inverted;
    if (level.passive || level.hidden) return;
    // With no shape recorded there is nothing to combine: inverted, the content is drawn straight
    // into the current target, otherwise drawTriangles drops it.
    if (level.pieces.empty()) {
        if (inverted) {
            level.direct = true;
        } else {
            level.hidden = true;
        }
        return;
    }
    // The target in use is the canvas or the layer of an outer stencil, so nested clips are
    // combined from the inside outwards.
    level.below = _target;
    level.layer = pooledTarget(_layerPool, _depth - 1);
    if (!level.layer) {
        // Without a layer the content is drawn unclipped into the target below instead of being
        // lost.
        level.direct = true;
        return;
    }
    // The layer starts as a copy of the picture below, so blended content mixes with the right
    // background. Pixels can then be taken over whole, without blending a second time.
    copyWhole(level.below, level.layer);
    setTarget(level.layer);
}

void SdlRenderer::endClipping() {
    if (_depth == 0) return;
    ClipLevel& level = _levels[_depth - 1];
    if (_inFrame && level.layer && !level.passive && !level.hidden && !level.direct && !level.recording) {
        // Copying through the triangles works only when the shape is the triangles alone, they
        // stay on the target and SDL places them exactly; the other cases take the mask path.
        if (level.needsMask || level.offTarget || _software) {
            composeWithMask(level);
        } else if (!level.inverted) {
            setTarget(level.below);
            drawPieces(level, level.layer);
        } else {
            // Inverted, the old picture is put back into the layer inside the stencil, and the
            // layer then replaces the picture below. The order matters, since the picture below is
            // the source of the first step.
            setTarget(level.layer);
            drawPieces(level, level.below);
            copyWhole(level.layer, level.below);
        }
        // composeWithMask leaves another target set, also when it gives up early, so drawing is
        // brought back to the level below here.
        setTarget(level.below);
    }
    --_depth;
}

bool SdlRenderer::isDrawingStencil() const {
    for (size_t k = 0; k < _depth; ++k) {
        if (_levels[k].recording) return true;
    }
    return false;
}

void SdlRenderer::copyWhole(SDL_Texture* from, SDL_Texture* to) {
    // The target is switched directly because setTarget would bring the clip back, and the copy
    // has to take the whole picture. Blending is off so that alpha is copied as it is; the clip
    // returns at the end.
    SDL_SetRenderTarget(_sdl, to);
    _target = to;
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_sdl, from, nullptr, nullptr);
    applyClip();
}

// Copies `source` into the current target inside the stencil's triangles, pixel for pixel.
void SdlRenderer::drawPieces(const ClipLevel& level, SDL_Texture* source) {
    const size_t n = level.xy.size() / 2;
    _xy.resize(level.xy.size());
    for (size_t i = 0; i < n; ++i) {
        // A point's place on the target is also its place in the source, which has the same size:
        // x 200 on a target 800 wide gives 0.25. _xy holds these texture points here, not
        // positions.
        _xy[2 * i] = level.xy[2 * i] / _width;
        _xy[2 * i + 1] = level.xy[2 * i + 1] / _height;
    }
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // A colour stride of 0 gives all vertices the one white, which leaves the source's colours
    // unchanged.
    SDL_RenderGeometryRaw(_sdl, source, level.xy.data(), 2 * sizeof(float), &kWhite, 0, _xy.data(), 2 * sizeof(float),
                          static_cast<int>(n), nullptr, 0, 0);
    ++_stats.drawCalls;
}

// The stencil's coverage, and the two pictures combined by it on the CPU inside the box of each
// of its pieces: for stencils tested by their pictures' alpha, for triangles that reach past the
// target (a copy takes its texture points from the target), and in the software renderer, whose
// textured triangles land up to a pixel off (what shows through a cut would be shifted). Plain
// triangles are filled here by the pixel-centre rule, alike for every piece: SDL's software
// rasteriser leaves out pixels along an edge two triangles share, seams across a cut.
void SdlRenderer::composeWithMask(ClipLevel& level) {
    _boxes.clear();
    // _boxOfPiece has an entry for each piece, empty if it lies off the target, while _boxes holds
    // just those with an area. The two cannot share an index.
    _boxOfPiece.assign(level.pieces.size(), SDL_Rect{0, 0, 0, 0});
    bool tested = false;
    for (size_t k = 0; k < level.pieces.size(); ++k) {
        const auto& piece = level.pieces[k];
        if (piece.count == 0) continue;
        tested = tested || piece.texture;
        const float* xy = &level.xy[2 * piece.first];
        float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
        for (size_t i = 1; i < piece.count; ++i) {
            minX = std::min(minX, xy[2 * i]);
            maxX = std::max(maxX, xy[2 * i]);
            minY = std::min(minY, xy[2 * i + 1]);
            maxY = std::max(maxY, xy[2 * i + 1]);
        }
        // Held to the target before becoming whole numbers, so far-off points do not overflow. The
        // extra 1 on the far side leaves room for pixels SDL may touch beyond the exact edge: 2.3
        // to 5.6 gives left 2 and right 7, pixels 2 to 6.
        const int left = static_cast<int>(std::clamp(std::floor(minX), 0.f, static_cast<float>(_width)));
        const int top = static_cast<int>(std::clamp(std::floor(minY), 0.f, static_cast<float>(_height)));
        const int right = static_cast<int>(std::clamp(std::ceil(maxX) + 1, 0.f, static_cast<float>(_width)));
        const int bottom = static_cast<int>(std::clamp(std::ceil(maxY) + 1, 0.f, static_cast<float>(_height)));
        if (right > left && bottom > top) {
            _boxOfPiece[k] = SDL_Rect{left, top, right - left, bottom - top};
            _boxes.push_back(_boxOfPiece[k]);
        }
    }
    // Pieces tested by their picture's alpha are drawn into a mask by SDL.
    SDL_Texture* mask = tested ? pooledTarget(_maskPool, _depth - 1) : nullptr;
    if (tested && !mask) return;
    if (mask) {
        SDL_SetRenderTarget(_sdl, mask);
        _target = mask;
        SDL_RenderSetClipRect(_sdl, nullptr);
        SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 0);
        // The mask is a pooled texture with an earlier stencil's picture in it. Only the boxes are
        // read back, so only they are cleared.
        for (const SDL_Rect& box : _boxes) SDL_RenderFillRect(_sdl, &box);
        for (const auto& piece : level.pieces) {
            if (!piece.texture || piece.count == 0) continue;
            SDL_Texture* texture = alphaMaskFor(piece.texture, level.alphaThreshold);
            if (!texture) continue;
            // Blended, so that the transparent parts of a later piece do not wipe out what an
            // earlier one marked.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometryRaw(_sdl, texture, &level.xy[2 * piece.first], 2 * sizeof(float), &kWhite, 0,
                                  &level.uv[2 * piece.first], 2 * sizeof(float), static_cast<int>(piece.count), nullptr,
                                  0, 0);
        }
    }
    // What lies under every box, and what the stencil covers there, before anything is copied:
    // boxes may overlap.
    size_t total = 0;
    // The boxes lie one after another in the buffers, and pixels in two boxes are held twice:
    // boxes of 10 x 4 and 5 x 2 need 50 entries, the second starting at 40.
    for (const SDL_Rect& box : _boxes) total += static_cast<size_t>(box.w) * box.h;
    _readA.resize(total);
    _readC.resize(total);
    _covered.assign(total, 0);
    size_t at = 0;
    for (const SDL_Rect& box : _boxes) {
        const size_t count = static_cast<size_t>(box.w) * box.h;
        // A failed read gives up before anything is written, so the picture below stays as it was,
        // without this clip's content.
        if ((mask && !readTarget(mask, box, &_readA[at])) || !readTarget(level.below, box, &_readC[at])) return;
        if (mask) {
            for (size_t i = 0; i < count; ++i) {
                // Alpha is the top byte of the pixel format; from 128 on the pixel counts as
                // covered.
                if ((_readA[at + i] >> 24) >= 128) _covered[at + i] = 1;
            }
        }
        // Each box gathers coverage from all plain pieces reaching into it, not just its own.
        // Where boxes overlap, the later one would otherwise put the old picture back over pixels
        // another piece had let through.
        for (size_t k = 0; k < level.pieces.size(); ++k) {
            const auto& piece = level.pieces[k];
            SDL_Rect both{};
            if (piece.texture || !SDL_IntersectRect(&box, &_boxOfPiece[k], &both)) continue;
            for (size_t i = 0; i + 2 < piece.count; i += 3) {
                coverTriangle(&level.xy[2 * (piece.first + i)], box, &_covered[at]);
            }
        }
        at += count;
    }
    // Inverted, the content shows everywhere but in the boxes' covered pixels.
    if (level.inverted) copyWhole(level.layer, level.below);
    at = 0;
    for (const SDL_Rect& box : _boxes) {
        const size_t count = static_cast<size_t>(box.w) * box.h;
        _readB.resize(count);
        if (!readTarget(level.layer, box, _readB.data())) return;
        for (size_t i = 0; i < count; ++i) {
            // _readB starts as the content, and the old pixel returns where the stencil hides it:
            // on uncovered pixels normally, on covered ones when inverted.
            if ((_covered[at + i] != 0) == level.inverted) _readB[i] = _readC[at + i];
        }
        // This write ignores the clip rectangle. Outside the clip that held while the content was
        // drawn, the layer is still the copy of the picture below, so the pixels stay the same
        // there.
        SDL_UpdateTexture(level.below, &box, _readB.data(), box.w * 4);
        at += count;
    }
}

bool SdlRenderer::readTarget(SDL_Texture* target, const SDL_Rect& box, uint32_t* out) {
    // The read texture stays as SDL's target, without the clip being set again, so a caller that
    // goes on drawing has to call setTarget. `out` needs room for box.w * box.h pixels.
    SDL_SetRenderTarget(_sdl, target);
    _target = target;
    return SDL_RenderReadPixels(_sdl, &box, kPixelFormat, out, box.w * 4) == 0;
}

std::optional<Image> SdlRenderer::readPixels() {
    // Refused inside a frame, where content may still lie in a stencil's layer and a change of
    // target would disturb the drawing.
    if (!_canvas || _inFrame) return std::nullopt;
    _readA.resize(static_cast<size_t>(_width) * _height);
    if (!readTarget(_canvas, SDL_Rect{0, 0, _width, _height}, _readA.data())) {
        log("SdlRenderer: cannot read the picture: %s", SDL_GetError());
        return std::nullopt;
    }
    Image image(_width, _height);
    SDL_ConvertPixels(_width, _height, kPixelFormat, _readA.data(), _width * 4, SDL_PIXELFORMAT_RGBA32,
                      image.pixels.data(), _width * 4);
    return image;
}

}  // namespace engine::sdl
