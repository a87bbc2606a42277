// Pictures of the running scene: drawn afresh off-screen at the frame's pixel size, the same in a
// window and headless.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Image.h"

namespace host {

// Nothing when there is no scene, view or off-screen renderer.
std::optional<engine::Image> captureRunningScene();
// Writes a PNG (or a JPEG for ".jpg"/".jpeg") of the running scene; false, with a log line, on failure.
bool saveScreenshot(const std::string& path);
// Writes a picture to a file path as its extension asks; false, with a log line, on failure.
bool saveImage(const engine::Image& image, const std::string& path);

}  // namespace host
