// Decoding and encoding pictures (PNG, JPEG), done by the backend the host installs at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Image.h"

namespace engine {

enum class ImageFormat { Png, Jpeg };

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Any format the backend reads (PNG and JPEG at least); nothing when the bytes are not a picture.
    virtual std::optional<Image> decode(const std::vector<uint8_t>& bytes) = 0;
    // JPEG drops the alpha channel; `quality` (1..100) applies to JPEG only.
    virtual std::optional<std::vector<uint8_t>> encode(const Image& image, ImageFormat format, int quality) = 0;

    // The codec in use; null until a backend installs one.
    static ImageCodec* get();
    static void install(std::unique_ptr<ImageCodec> codec);

    // A picture from the asset folders by content name; nothing (and one log line) when it is
    // missing or broken.
    static std::optional<Image> loadContent(const std::string& name);
    // The format a file name asks for by its extension (".png", ".jpg", ".jpeg"), if any.
    static std::optional<ImageFormat> formatForFileName(const std::string& name);
};

}  // namespace engine
