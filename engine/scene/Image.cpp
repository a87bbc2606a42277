// Pictures in memory.
#include "engine/scene/Image.h"

namespace engine {

// Stores pixels in one gapless buffer sized from the clamped width and height, so a negative size
// gives an empty picture.
Image::Image(int w, int h, const Color4B& fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B::TRANSPARENT_BLACK;
    // Rows follow one another: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& color) {
    // Writes outside the picture are dropped, so callers may draw past its edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

}  // namespace engine
