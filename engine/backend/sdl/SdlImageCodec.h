// Pictures decoded and encoded by SDL_image.
#pragma once

#include "engine/scene/ImageCodec.h"

namespace engine::sdl {

class SdlImageCodec : public ImageCodec {
public:
    SdlImageCodec();
    std::optional<Image> decode(const std::vector<uint8_t>& bytes) override;
    std::optional<std::vector<uint8_t>> encode(const Image& image, ImageFormat format, int quality) override;
};

}  // namespace engine::sdl
