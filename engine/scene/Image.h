// A picture in memory: RGBA bytes with straight (not premultiplied) alpha, rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a

    Image() = default;
    Image(int w, int h, const Color4B& fill = Color4B::TRANSPARENT_BLACK);

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y counted from the top; transparent black outside the picture.
    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
};

}  // namespace engine
