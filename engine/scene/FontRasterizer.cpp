// The installed font rasterizer.
#include "engine/scene/FontRasterizer.h"

namespace engine {

namespace {
// Keeps one rasterizer for the whole program; install destroys the previous one, so a pointer from
// get lasts only until then.
std::unique_ptr<FontRasterizer>& installed() {
    static std::unique_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

FontRasterizer* FontRasterizer::get() { return installed().get(); }

void FontRasterizer::install(std::unique_ptr<FontRasterizer> rasterizer) { installed() = std::move(rasterizer); }

}  // namespace engine
