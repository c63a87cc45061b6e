/*
 * Maps each live texture to an owned record of where its pixels come from, and refills them from
 * these records after a context loss. A null record marks a texture that is known but has no
 * source. Textures and render targets are held as plain pointers without a reference, so each must
 * report its destruction before its memory goes. A reload runs in a fixed order: standalone
 * textures, atlas pages, then the framebuffers built around textures.
 */
#include "engine/render/TextureReloadRegistry.h"

#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

namespace {
const char* kTag = "TextureReloadRegistry";
}

struct TextureReloadRegistry::Source {
    // The kind decides which fields count: the image for kImage, the path for kFile, the path
    // (holding the text) and the font for kText.
    enum Kind { kNone, kImage, kFile, kText } kind = kNone;
    Image* image = nullptr;  // retained
    std::string path;        // file, or the text
    FontDefinition font;

    ~Source() { releaseAndClear(image); }
};

TextureReloadRegistry& TextureReloadRegistry::getInstance() {
    // Never destroyed: textures released during static destruction still
    // report to it.
    static TextureReloadRegistry* instance = new TextureReloadRegistry();
    return *instance;
}

void TextureReloadRegistry::textureCreated(Texture2D* texture) {
    // A second report leaves the entry alone, so it cannot overwrite and leak a source registered
    // in between.
    if (texture && !textures_.count(texture)) textures_[texture] = nullptr;
}

void TextureReloadRegistry::textureDestroyed(Texture2D* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    Source* source = it->second;
    // The entry goes before its source is deleted, so the map never holds a dangling source while
    // the image is released.
    textures_.erase(it);
    delete source;
}

void TextureReloadRegistry::renderTargetCreated(RenderTarget* target) {
    if (target) renderTargets_[target] = true;
}

void TextureReloadRegistry::renderTargetDestroyed(RenderTarget* target) {
    renderTargets_.erase(target);
}

namespace {
TextureReloadRegistry::Source* replaceSource(std::map<Texture2D*, TextureReloadRegistry::Source*>& textures,
                                             Texture2D* texture) {
    // Indexing adds a null slot for a texture not yet known, and deleting null does nothing, so
    // first and repeated registrations take the same path. The caller fills in the new, empty
    // source.
    TextureReloadRegistry::Source*& slot = textures[texture];
    delete slot;
    slot = new TextureReloadRegistry::Source();
    return slot;
}
}  // namespace

void TextureReloadRegistry::registerImage(Texture2D* texture, Image* image) {
    if (!texture || !image) return;
    // Its page keeps its pixels.
    if (texture->isInAtlas()) return;
    // Retained before the old source goes, in case it held the same image.
    image->retain();
    Source* source = replaceSource(textures_, texture);
    source->kind = Source::kImage;
    source->image = image;
}

void TextureReloadRegistry::registerFile(Texture2D* texture, const std::string& path) {
    if (!texture) return;
    Source* source = replaceSource(textures_, texture);
    source->kind = Source::kFile;
    source->path = path;
}

void TextureReloadRegistry::registerText(Texture2D* texture, const std::string& text,
                                         const FontDefinition& definition) {
    if (!texture) return;
    Source* source = replaceSource(textures_, texture);
    source->kind = Source::kText;
    source->path = text;
    source->font = definition;
}

void TextureReloadRegistry::unregister(Texture2D* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    delete it->second;
    // The key stays, so a reload still reaches this texture, only without pixels.
    it->second = nullptr;
}

// The pointer is borrowed: it holds until the texture is registered again, unregistered or
// destroyed. The cast only serves the lookup, as the map's keys are not const.
Image* TextureReloadRegistry::getImage(const Texture2D* texture) const {
    auto it = textures_.find(const_cast<Texture2D*>(texture));
    if (it == textures_.end() || !it->second || it->second->kind != Source::kImage) return nullptr;
    return it->second->image;
}

bool TextureReloadRegistry::hasSource(const Texture2D* texture) const {
    auto it = textures_.find(const_cast<Texture2D*>(texture));
    return it != textures_.end() && it->second != nullptr;
}

bool TextureReloadRegistry::isRenderTargetTexture(const Texture2D* texture) const {
    if (!texture) return false;
    for (const auto& entry : renderTargets_) {
        if (entry.first->getTexture() == texture) return true;
    }
    return false;
}

// Counts only textures that got pixels back: with 10 standalone textures, 8 of them refilled from
// a source, and 5 more refilled in pages, the result is 13.
std::size_t TextureReloadRegistry::reloadAllTextures() {
    std::size_t refilled = 0;
    for (auto& entry : textures_) {
        Texture2D* texture = entry.first;
        const Source* source = entry.second;
        if (texture->isInAtlas()) continue;
        Image* loaded = nullptr;
        const Image* pixels = nullptr;
        if (source && source->kind == Source::kImage) {
            pixels = source->image;
        } else if (source && source->kind == Source::kFile) {
            loaded = new Image();
            if (loaded->initWithPngFile(source->path)) {
                // The same step as in TextureCache::addImage, so the refilled pixels have the form
                // of the first load.
                loaded->premultiplyAlpha();
                pixels = loaded;
            }
        } else if (source && source->kind == Source::kText) {
            loaded = TextRenderer::getInstance().newImageForText(source->path, source->font);
            pixels = loaded;
        }
        // A source whose size no longer matches is ignored rather than let it
        // change the texture's geometry behind the sprites that use it.
        if (pixels &&
            (pixels->getWidth() != texture->getPixelsWide() || pixels->getHeight() != texture->getPixelsHigh())) {
            // For instance, a text laid out at 124 x 40 for a texture of 120 x 40 is dropped here,
            // and the texture goes on without pixels.
            logPrint(kLogWarn, kTag, "reload source of %d x %d does not match its texture of %d x %d",
                     pixels->getWidth(), pixels->getHeight(), texture->getPixelsWide(), texture->getPixelsHigh());
            pixels = nullptr;
        }
        // The call stands first in the condition so that it runs without pixels too; such a
        // texture is reloaded but not counted.
        if (texture->reloadWithData(pixels ? pixels->getData() : nullptr) && pixels) ++refilled;
        // Only what this loop made is released; a registered image still belongs to its source.
        if (loaded) loaded->release();
    }
    // Atlas pages keep their pixels themselves.
    refilled += TextureAtlas::getInstance().reloadAllPages();
    // Last, because the framebuffers are rebuilt around textures that have just been reloaded.
    for (auto& entry : renderTargets_) entry.first->rebuildFramebuffer();
    return refilled;
}

}  // namespace engine
