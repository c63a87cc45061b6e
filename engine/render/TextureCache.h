#pragma once

#include <map>
#include <string>

namespace engine {

class Texture2D;

// Textures of image files, loaded once and kept by path (the cache holds one
// reference to each). Paths are resolved by Renderer::resolveResourcePath.
class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of a PNG file (premultiplied on loading), registered for
    // reloading. Null, with a log line, when the file is missing or unreadable
    // or its size is refused.
    Texture2D* addImage(const std::string& path);
    // Null when the path was never loaded.
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

    // Same as TextureReloadRegistry::getInstance().reloadAllTextures().
    void reloadAllTextures();

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace engine
