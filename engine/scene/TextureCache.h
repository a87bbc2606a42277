// Every picture file loaded once: textures by content name, kept until purged.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file under the asset folders, loaded on first use; null (with one
    // log line) when the file is missing or broken.
    Texture2D* addImage(const std::string& fileName);
    // Keeps a texture made in memory under a name of its own.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // How many picture files were decoded since start-up.
    unsigned long getLoadCount() const { return _loads; }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> _textures;
    unsigned long _loads = 0;
};

}  // namespace engine
