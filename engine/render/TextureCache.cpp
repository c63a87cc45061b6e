/*
 * Loads PNG files into textures and hands out the same texture for later requests of the same
 * path. The map's key is the path as the caller wrote it, so two spellings of one file give two
 * textures. The map owns the reference from creation and addImage adds none for the caller, who
 * must retain a texture to keep it past a removal.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "TextureCache";
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    // Only successes are stored, so a path that failed is tried again on the next call.
    if (it != textures_.end()) return it->second;
    const std::string resolved = Renderer::getInstance().resolveResourcePath(path);
    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithPngFile(resolved)) {
        image->premultiplyAlpha();
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            TextureReloadRegistry::getInstance().registerFile(texture, resolved);
            textures_[path] = texture;
        } else {
            releaseAndClear(texture);
        }
    }
    // The pixels need not be kept, since a reload reads the file at the resolved path again.
    image->release();
    if (!texture) logPrint(kLogError, kTag, "no texture for \"%s\"", path.c_str());
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that the map's own reference is the only one left.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> old;
    // Emptying the map first means that whatever a release sets off finds no entry for a texture
    // already released.
    old.swap(textures_);
    for (auto& entry : old) entry.second->release();
}

void TextureCache::reloadAllTextures() {
    TextureReloadRegistry::getInstance().reloadAllTextures();
}

}  // namespace engine
