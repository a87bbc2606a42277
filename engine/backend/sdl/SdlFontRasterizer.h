// Text rasterised by SDL_ttf, with system font names resolved through fontconfig.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/scene/FontRasterizer.h"

struct _TTF_Font;

namespace engine::sdl {

class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    std::optional<Image> render(const std::string& text, const TextStyle& style) override;

    // The font file a name stands for: a file on disk or under the asset folders, else the
    // installed font fontconfig finds for the family (the game's "Arial" and other common
    // families resolve to DejaVu Sans, so sizes are the same on every machine). Empty when none.
    std::string resolve(const std::string& name);

private:
    _TTF_Font* open(const std::string& path, int pixels);
    std::unordered_map<std::string, std::string> _paths;
    std::map<std::pair<std::string, int>, _TTF_Font*> _fonts;
    bool _ready = false;
};

}  // namespace engine::sdl
