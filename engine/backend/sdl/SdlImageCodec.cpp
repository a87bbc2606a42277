// PNG and JPEG through SDL_image.
#include "engine/backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine::sdl {

namespace {
// An SDL stream that writes into a growing byte vector.
struct MemoryOut {
    // Borrowed from encode, which must keep the vector alive until the stream is closed.
    std::vector<uint8_t>* bytes;
    // May lie past the end after a seek; the next write then fills the gap with zeros.
    size_t position;
};

Sint64 outSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes->size());
}

// RW_SEEK_SET keeps the base at 0. With 100 bytes written, an offset of -10 from the end moves to
// 90. A target below 0 returns -1 and leaves the position alone.
Sint64 outSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* out = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(out->position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(out->bytes->size());
    const Sint64 target = base + offset;
    if (target < 0) return -1;
    out->position = static_cast<size_t>(target);
    return target;
}

// The stream is for writing only, so a read reports zero objects.
size_t outRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites what is already there and grows the vector only for the rest: 20 bytes at position 90
// of 100 make it 110 long.
size_t outWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    const size_t n = size * count;
    if (out->position + n > out->bytes->size()) out->bytes->resize(out->position + n);
    std::memcpy(out->bytes->data() + out->position, data, n);
    out->position += n;
    return count;
}

// Frees only the stream; the bytes stay in the caller's vector.
int outClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

SdlImageCodec::SdlImageCodec() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

std::optional<Image> SdlImageCodec::decode(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close the stream, whether or not the load succeeds.
    SDL_Surface* loaded = in ? IMG_Load_RW(in, 1) : nullptr;
    if (!loaded) return std::nullopt;
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, whatever format the file
    // had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows go one at a time, since `pitch` may be larger than the packed row of the Image.
        std::memcpy(&image.pixels[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<std::vector<uint8_t>> SdlImageCodec::encode(const Image& image, ImageFormat format, int quality) {
    if (image.empty()) return std::nullopt;
    // The surface borrows the image's pixels without copying them, so `image` must outlive it and
    // freeing it leaves them alone. The const_cast is there because SDL takes a non-const pointer.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return std::nullopt;
    std::vector<uint8_t> bytes;
    MemoryOut state{&bytes, 0};
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(rgba);
        return std::nullopt;
    }
    out->size = outSize;
    out->seek = outSeek;
    out->read = outRead;
    out->write = outWrite;
    out->close = outClose;
    // Points at a local, so the stream must be closed before this method returns.
    out->hidden.unknown.data1 = &state;
    // Stays -1 if the JPEG conversion below fails, which leads to the error branch.
    int status = -1;
    if (format == ImageFormat::Png) {
        // The final 1 has SDL_image close the stream through outClose. Quality plays no part for
        // PNG.
        status = IMG_SavePNG_RW(rgba, out, 1);
    } else {
        // JPEG has no alpha: the colours are kept as they are.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
        if (rgb) {
            // Quality is held to 1 to 100, so 0 encodes as 1.
            status = IMG_SaveJPG_RW(rgb, out, 1, std::clamp(quality, 1, 100));
            SDL_FreeSurface(rgb);
        } else {
            // No save call took over the stream here, so it is freed by hand.
            SDL_FreeRW(out);
        }
    }
    SDL_FreeSurface(rgba);
    if (status != 0 || bytes.empty()) {
        log("SdlImageCodec: cannot encode a %d x %d picture: %s", image.width, image.height, IMG_GetError());
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine::sdl
