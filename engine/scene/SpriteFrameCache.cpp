// The sprite-frame cache and the sprite-sheet reader.
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// The numbers of a text such as "{{1,2},{30,40}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // A lone sign or dot, as in "-,5", is no number and strtod does not move; stepping
            // over it keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(static_cast<float>(v));
            // Scanning resumes right after the number, so an exponent such as "1e3" is taken whole
            // as 1000.
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool readRect(const PropertyList& dict, const std::string& key, Rect& out) {
    const auto n = numbersIn(dict.getString(key));
    // Anything but exactly four numbers is refused, and `out` then keeps its old value.
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const PropertyList& dict, const std::string& key, float& a, float& b) {
    const auto n = numbersIn(dict.getString(key));
    // On failure neither `a` nor `b` has been touched, so callers can fill in their own defaults.
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

std::string withPngExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // A dot counts as an extension only after the last slash: "ui.v2/hero" becomes
    // "ui.v2/hero.png", while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".png";
    return name.substr(0, dot) + ".png";
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSpriteFramesWithFile(plist, ""); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A sheet is known by its plist name exactly as passed. Once it is recorded, a later call
    // returns here without looking at `textureFile`.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto root = PropertyList::load(plist);
    if (!root) return false;
    const PropertyList* frames = root->find("frames");
    if (!root->isDictionary() || !frames || !frames->isDictionary()) {
        log("%s: a sprite sheet needs a \"frames\" dictionary", plist.c_str());
        return false;
    }
    std::string picture = textureFile;
    // A picture passed in is used as given, without the sheet's folder. Otherwise the metadata
    // decides, with realTextureFileName preferred to textureFileName, and the sheet's own name is
    // the last resort.
    if (picture.empty()) {
        if (const PropertyList* meta = root->find("metadata")) {
            picture = meta->getString("realTextureFileName", meta->getString("textureFileName"));
            if (!picture.empty()) picture = FileUtils::directoryOf(plist) + picture;
        }
    }
    if (picture.empty()) picture = withPngExtension(plist);
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        log("%s: the sheet's picture \"%s\" cannot be loaded", plist.c_str(), picture.c_str());
        return false;
    }

    // The record is made only once the texture is there, so a failed load can be tried again. From
    // here on the sheet counts as loaded, even if every frame below is skipped.
    std::vector<std::string>& names = _framesOfFile[plist];
    for (const auto& [name, f] : frames->entries()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = f.isDictionary();
        // Three sheet layouts are told apart by the key that holds the rectangle. This one needs
        // all three of its texts: a missing or malformed offset or source size rejects the frame.
        if (ok && f.find("textureRect")) {
            ok = readRect(f, "textureRect", rect) && readPair(f, "spriteOffset", offset.x, offset.y) &&
                 readPair(f, "spriteSourceSize", original.width, original.height);
            rotated = f.getBool("textureRotated");
        } else if (ok && f.find("frame")) {
            ok = readRect(f, "frame", rect);
            // In this layout only the rectangle is required. Without an offset the piece is
            // centred, and without a source size it counts as untrimmed, so a 30 x 40 piece gets
            // an original size of 30 x 40.
            if (!readPair(f, "offset", offset.x, offset.y)) offset = Vec2::ZERO;
            if (!readPair(f, "sourceSize", original.width, original.height)) original = rect.size;
            rotated = f.getBool("rotated");
        } else if (ok && f.find("x")) {
            // Here the values are separate numbers rather than one text. The layout has no
            // rotation key, so `rotated` stays false.
            rect = Rect(static_cast<float>(f.getNumber("x")), static_cast<float>(f.getNumber("y")),
                        static_cast<float>(f.getNumber("width")), static_cast<float>(f.getNumber("height")));
            offset = Vec2(static_cast<float>(f.getNumber("offsetX")), static_cast<float>(f.getNumber("offsetY")));
            original = Size(static_cast<float>(f.getNumber("originalWidth", rect.size.width)),
                            static_cast<float>(f.getNumber("originalHeight", rect.size.height)));
        } else {
            ok = false;
        }
        // One bad frame costs only itself: the rest of the sheet still loads and the call still
        // returns true.
        if (!ok || rect.size.width <= 0 || rect.size.height <= 0) {
            log("%s: frame \"%s\" has no usable rectangle; skipped", plist.c_str(), name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        // A name already in the map is taken over by the newer frame, whichever sheet it came
        // from.
        _frames[name] = frame;
        names.push_back(name);
        if (const PropertyList* aliases = f.find("aliases")) {
            for (const auto& alias : aliases->items()) {
                // An alias is a second name for the same frame object, not a copy. It is also
                // listed under the sheet, so removing the sheet's frames takes its aliases too.
                _frames[alias.asString()] = frame;
                names.push_back(alias.asString());
            }
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesOfFile.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second.get();
    // Plain picture files stand in for frames no sheet provides.
    if (!FileUtils::getInstance().isFileExist(name)) {
        logOnce("frame:" + name, "missing sprite frame \"" + name + "\"");
        return nullptr;
    }
    // This frame is made anew on each call and not stored, so hasSpriteFrame stays false for the
    // name; the texture behind it does come from the texture cache.
    return SpriteFrame::create(name);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    // The record goes last because the loop reads its names. With it gone, the sheet can be loaded
    // again.
    _framesOfFile.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one means the map holds the only reference. erase returns the next entry,
        // which keeps the loop valid while it removes.
        it = it->second->getReferenceCount() == 1 ? _frames.erase(it) : std::next(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps must go together: with the sheet records left behind, loading a sheet again would
    // return true and add nothing.
    _frames.clear();
    _framesOfFile.clear();
}

}  // namespace engine
