// Capturing the running scene.
#include "hosts/desktop/script/SceneCapture.h"

#include <cmath>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Renderer.h"

namespace host {

// Draws the running scene once more into an off-screen renderer of the frame's size, reads the
// pixels back, and writes pictures to disk in the format their file name asks for. A screenshot is
// the capture followed by the save, and an empty capture stops it before any file is opened.
std::optional<engine::Image> captureRunningScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    if (!view || !director->getRunningScene()) return std::nullopt;
    const engine::Size frame = view->getFrameSize();
    // Frame sizes are floating point and are rounded to the nearest pixel, so 639.6 becomes 640
    // where a plain cast would give 639.
    auto renderer = engine::Renderer::createOffscreen(static_cast<int>(std::lround(frame.width)),
                                                      static_cast<int>(std::lround(frame.height)));
    if (!renderer) return std::nullopt;
    engine::Renderer* previous = director->getRenderer();
    // The director draws through whichever renderer it holds, so it is lent the off-screen one for
    // a single draw. The previous one must be put back before this function returns, since the
    // off-screen renderer is destroyed then.
    director->setRenderer(renderer.get());
    director->drawScene();
    director->setRenderer(previous);
    return renderer->readPixels();
}

bool saveImage(const engine::Image& image, const std::string& path) {
    engine::ImageCodec* codec = engine::ImageCodec::get();
    const auto format = engine::ImageCodec::formatForFileName(path);
    if (!codec || !format) {
        engine::log("cannot save %s: only .png and .jpg pictures are written", path.c_str());
        return false;
    }
    const auto bytes = codec->encode(image, *format, 90);
    if (!bytes) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // This one test also covers a file that could not be opened, because writing to a failed
    // stream leaves it failed.
    if (!out) {
        engine::log("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool saveScreenshot(const std::string& path) {
    const auto image = captureRunningScene();
    if (!image) {
        engine::log("cannot take a screenshot: nothing to draw, or no off-screen renderer");
        return false;
    }
    return saveImage(*image, path);
}

}  // namespace host
