// Installing the SDL backend.
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlImageCodec.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"

namespace engine::sdl {

// Starts SDL without subsystems if none is running yet, then installs the image codec, the font
// rasterizer and the factory for off-screen renderers; if SDL fails to start it returns before
// installing anything.
bool installBackend() {
    if (SDL_WasInit(0) == 0 && SDL_Init(0) != 0) {
        log("SDL does not start: %s", SDL_GetError());
        return false;
    }
    // SDL reads this hint when a renderer is created, so it is set before the factory is
    // installed.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    ImageCodec::install(std::make_unique<SdlImageCodec>());
    FontRasterizer::install(std::make_unique<SdlFontRasterizer>());
    Renderer::setOffscreenFactory(
        [](int width, int height) -> std::unique_ptr<Renderer> { return SdlRenderer::createOffscreen(width, height); });
    return true;
}

}  // namespace engine::sdl
