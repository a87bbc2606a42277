// The installed picture codec and content loading through it.
#include "engine/scene/ImageCodec.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// Keeps the one picture codec for the whole program and loads content pictures through it.
// loadContent reads the file's bytes, decodes them and reports each kind of failure with its own
// message.
std::unique_ptr<ImageCodec>& installed() {
    static std::unique_ptr<ImageCodec> codec;
    return codec;
}

// The length test comes first, because the subtraction would wrap around for a text shorter than
// the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

ImageCodec* ImageCodec::get() { return installed().get(); }

void ImageCodec::install(std::unique_ptr<ImageCodec> codec) { installed() = std::move(codec); }

std::optional<Image> ImageCodec::loadContent(const std::string& name) {
    ImageCodec* codec = get();
    // Checked before the file is read, so nothing is read when no codec could decode it.
    if (!codec) {
        logOnce("codec", "ImageCodec: no picture codec installed; pictures are not loaded");
        return std::nullopt;
    }
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    if (!bytes) {
        logOnce("picture:" + name, "missing picture \"" + name + "\"");
        return std::nullopt;
    }
    auto image = codec->decode(*bytes);
    // A picture without pixels counts as broken, so callers that get an image can rely on a
    // positive width and height.
    if (!image || image->empty()) {
        logOnce("picture:" + name, "the picture \"" + name + "\" cannot be decoded");
        return std::nullopt;
    }
    return image;
}

std::optional<ImageFormat> ImageCodec::formatForFileName(const std::string& name) {
    // The comparison is exact, so ".PNG" gives no format.
    if (endsWith(name, ".png")) return ImageFormat::Png;
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return ImageFormat::Jpeg;
    return std::nullopt;
}

}  // namespace engine
