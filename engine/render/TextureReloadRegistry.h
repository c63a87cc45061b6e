#pragma once

#include <map>
#include <string>

#include "engine/render/FontDefinition.h"

namespace engine {

class Image;
class RenderTarget;
class Texture2D;

// Knows every live texture and what it can be rebuilt from, so that all of
// them survive the loss of the graphics context.
//
// Sources: an image registered with registerImage (retained until the texture
// is destroyed or registered again), an image file (TextureCache::addImage),
// or a text (Texture2D::initWithString). A texture without a source comes back
// with its size and filtering but transparent content. Render targets rebuild
// their framebuffers around their textures. Textures in atlas pages come back
// with their pages (TextureAtlas::reloadAllPages), from the pages' own pixels.
class TextureReloadRegistry {
public:
    static TextureReloadRegistry& getInstance();

    // Retains `image`; replaces an earlier registration of the texture.
    // Ignored for a texture in an atlas page, which keeps its own pixels.
    void registerImage(Texture2D* texture, Image* image);
    void registerFile(Texture2D* texture, const std::string& path);
    void registerText(Texture2D* texture, const std::string& text, const FontDefinition& definition);
    // Drops the source (the texture stays known); releases a registered image.
    void unregister(Texture2D* texture);

    // The registered image, or null.
    Image* getImage(const Texture2D* texture) const;
    bool hasSource(const Texture2D* texture) const;
    // True when a live render target draws into the texture.
    bool isRenderTargetTexture(const Texture2D* texture) const;
    std::size_t getLiveTextureCount() const { return textures_.size(); }

    // Call with the new context current, after Renderer has bumped the context
    // generation (Renderer::reloadAfterContextLoss does both): each live
    // texture gets a new name and its content back from its source; then each
    // render target rebuilds its framebuffer. Returns the number of textures
    // refilled from a source.
    std::size_t reloadAllTextures();

    // Called by Texture2D and RenderTarget themselves.
    void textureCreated(Texture2D* texture);
    void textureDestroyed(Texture2D* texture);
    void renderTargetCreated(RenderTarget* target);
    void renderTargetDestroyed(RenderTarget* target);

    struct Source;  // internal

private:
    TextureReloadRegistry() = default;
    std::map<Texture2D*, Source*> textures_;
    std::map<RenderTarget*, bool> renderTargets_;
};

}  // namespace engine
