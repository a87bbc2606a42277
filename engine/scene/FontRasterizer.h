// Turning text into pictures with TrueType fonts, done by the backend the host installs at start-up.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Image.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    // A system family name ("Arial") or a font file under the asset folders ("fonts/x.ttf").
    std::string fontName = "Arial";
    float fontSize = 12;
    TextHAlignment alignment = TextHAlignment::LEFT;
    // Lines break at this width in points; 0 breaks only at newlines.
    int wrapWidth = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // White text on transparent (coverage in alpha), one point per pixel; lines stacked and aligned
    // within the widest. Empty text gives an empty picture; nothing when no font can be found.
    virtual std::optional<Image> render(const std::string& text, const TextStyle& style) = 0;

    static FontRasterizer* get();
    static void install(std::unique_ptr<FontRasterizer> rasterizer);
};

}  // namespace engine
