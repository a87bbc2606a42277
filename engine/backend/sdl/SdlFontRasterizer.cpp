// SDL_ttf text and fontconfig lookups.
#include "engine/backend/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine::sdl {

namespace {
// Turns text into RGBA pictures with SDL_ttf. A render call resolves the font name to a file,
// opens that file at a whole pixel size, draws the text in white and copies the result into an
// Image. Both the name lookup and the open font are cached for the life of the object, failures
// included, so a font that was missing once stays missing under that name. If SDL_ttf did not
// start in the constructor, each render returns nullopt.
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Families the game's layouts name that Debian does not ship, and the installed family they mean.
std::string installedFamily(const std::string& name) {
    static const char* const kSans[] = {"",           "Arial",    "Helvetica",       "Helvetica Neue", "Marker Felt",
                                        "sans-serif", "Thonburi", "Microsoft YaHei", "SimHei"};
    for (const char* family : kSans) {
        if (name == family) return "DejaVu Sans";
    }
    // The ":bold" suffix is fontconfig pattern syntax, which FcNameParse turns into a style.
    if (name == "Arial Bold" || name == "Arial-BoldMT" || name == "Helvetica-Bold") return "DejaVu Sans:bold";
    return name;
}

std::string fontconfigFile(const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return "";
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions. It picks the closest
    // installed font, so an unknown family can still yield a file.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}
}  // namespace

SdlFontRasterizer::SdlFontRasterizer() {
    _ready = TTF_WasInit() || TTF_Init() == 0;
    if (!_ready) log("SdlFontRasterizer: SDL_ttf does not start: %s", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    for (auto& [key, font] : _fonts) {
        // A font that failed to open is cached as null.
        if (font) TTF_CloseFont(font);
    }
}

std::string SdlFontRasterizer::resolve(const std::string& name) {
    auto it = _paths.find(name);
    if (it != _paths.end()) return it->second;
    std::string path;
    // An absolute path must exist on disk, and a name with a dot must be found by FileUtils.
    // Whatever fails both tests, such as "Arial", is taken as a family name.
    if (name.find('/') != std::string::npos && name[0] == '/' && isFile(name)) {
        path = name;
    } else if (name.find('.') != std::string::npos && FileUtils::getInstance().isFileExist(name)) {
        path = FileUtils::getInstance().fullPathForFilename(name);
    } else {
        path = fontconfigFile(installedFamily(name));
    }
    if (path.empty()) logOnce("font:" + name, "missing font \"" + name + "\"");
    _paths.emplace(name, path);
    return path;
}

_TTF_Font* SdlFontRasterizer::open(const std::string& path, int pixels) {
    // An SDL_ttf font is opened at one size, so the same file at 20 and 24 pixels makes two
    // entries.
    const auto key = std::make_pair(path, pixels);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (!font) logOnce("font-open:" + path, "cannot open the font " + path + ": " + TTF_GetError());
    _fonts.emplace(key, font);
    return font;
}

std::optional<Image> SdlFontRasterizer::render(const std::string& text, const TextStyle& style) {
    if (!_ready) return std::nullopt;
    const std::string path = resolve(style.fontName);
    if (path.empty()) return std::nullopt;
    // Rounds to the nearest pixel and never below 1: 24.5 becomes 25, and 0.3 becomes 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* font = open(path, pixels);
    if (!font) return std::nullopt;
    // Empty text succeeds with an empty picture, but only after the font checks, so with a missing
    // font it still gives nullopt.
    if (text.empty()) return Image();
    // The alignment is stored in the cached font, which other styles share, so it is set again on
    // every call.
    switch (style.alignment) {
        case TextHAlignment::LEFT:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
            break;
        case TextHAlignment::CENTER:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
            break;
        case TextHAlignment::RIGHT:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
            break;
    }
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines. Negative widths are raised to 0 first, as
    // the unsigned cast would make them huge.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, style.wrapWidth)));
    if (!rendered) return Image();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row, because a surface row may be padded (`pitch` above four bytes per pixel)
    // while Image rows are packed.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image.pixels[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine::sdl
