// The texture cache.
#include "engine/scene/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageCodec.h"

namespace engine {

// Finds or decodes textures and keeps them in one map, which holds a reference to each. addImage
// turns a name into a full path, returns the texture stored there, or decodes the file and stores
// the result. Removal drops only the map's reference, so a texture retained elsewhere lives on.
TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    // Keyed by the file found, so two spellings of one file share a texture.
    const std::string* found = FileUtils::getInstance().findFullPath(fileName);
    // When no file is found the name itself is the key, which lets addImage return a texture
    // stored by addTexture.
    const std::string& key = found ? *found : fileName;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    auto image = ImageCodec::loadContent(fileName);
    if (!image) return nullptr;
    ++_loads;
    Texture2D* texture = Texture2D::createWithImage(std::move(*image));
    _textures[key] = texture;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture) _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    // The key is tried as given first, for textures added by name, then as the path under which
    // addImage stores files.
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance().fullPathForFilename(key));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The scan goes on after a match because addTexture can put one texture under several
        // keys.
        it = it->second.get() == texture ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) == 0) _textures.erase(FileUtils::getInstance().fullPathForFilename(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        it = it->second->getReferenceCount() == 1 ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace engine
