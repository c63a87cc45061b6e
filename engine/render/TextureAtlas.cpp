#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "engine/platform/Log.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "TextureAtlas";
}

struct TextureAtlasPage {
    explicit TextureAtlasPage(int edge)
        : size(edge),
          packer(edge, edge, TextureAtlas::kGranularity),
          pixels(static_cast<std::size_t>(edge) * edge * 4, 0) {}

    int size;
    GLuint name = 0;
    unsigned generation = 0;
    AtlasPacker packer;
    std::vector<std::uint8_t> pixels;  // level 0, rows top first
    std::map<Texture2D*, AtlasPacker::Rect> cells;
    // Rows [dirtyTop, dirtyBottom) changed since the last upload.
    int dirtyTop = 0;
    int dirtyBottom = 0;

    void markDirty(int top, int bottom) {
        if (dirtyTop == dirtyBottom) {
            dirtyTop = top;
            dirtyBottom = bottom;
        } else {
            dirtyTop = std::min(dirtyTop, top);
            dirtyBottom = std::max(dirtyBottom, bottom);
        }
    }
    bool isCurrent() const { return name != 0 && generation == Renderer::getInstance().getContextGeneration(); }
};

TextureAtlas& TextureAtlas::getInstance() {
    // Never destroyed: textures released during static destruction report here.
    static TextureAtlas* instance = new TextureAtlas();
    return *instance;
}

void TextureAtlas::setPageSize(int size) {
    int edge = 64;
    while (edge * 2 <= size) edge *= 2;
    pageSize_ = edge;
}

TextureAtlasPage* TextureAtlas::newPage() {
    int edge = pageSize_;
    const int maxSize = Renderer::getInstance().getMaxTextureSize();
    while (edge > 64 && edge > maxSize) edge /= 2;
    auto* page = new TextureAtlasPage(edge);
    pages_.push_back(page);
    return page;
}

void TextureAtlas::deletePage(TextureAtlasPage* page) {
    if (page->isCurrent() && Renderer::hasCurrentContext()) GLStateCache::deleteTexture(page->name);
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    delete page;
}

void TextureAtlas::place(TextureAtlasPage* page, Texture2D* texture, const void* rgba, int x, int y, int w, int h) {
    const AtlasPacker::Rect cell{x, y, 0, 0};
    const AtlasPacker::Rect size = page->packer.roundedSize(w + kGranularity, h + kGranularity);
    const std::size_t stride = static_cast<std::size_t>(page->size) * 4;
    // The whole cell: a reused place still holds its last picture.
    for (int row = 0; row < size.h; ++row) {
        std::memset(&page->pixels[(y + row) * stride + static_cast<std::size_t>(x) * 4], 0,
                    static_cast<std::size_t>(size.w) * 4);
    }
    const auto* source = static_cast<const std::uint8_t*>(rgba);
    for (int row = 0; row < h; ++row) {
        std::memcpy(&page->pixels[(y + row) * stride + static_cast<std::size_t>(x) * 4],
                    source + static_cast<std::size_t>(row) * w * 4, static_cast<std::size_t>(w) * 4);
    }
    page->cells[texture] = {cell.x, cell.y, size.w, size.h};
    page->markDirty(y, y + size.h);
    texture->atlasPage_ = page;
    texture->atlasX_ = x;
    texture->atlasY_ = y;
}

bool TextureAtlas::compactInto(TextureAtlasPage* page, Texture2D* texture, int w, int h, int& x, int& y) {
    std::vector<Texture2D*> members;
    std::vector<AtlasPacker::Rect> sizes;
    for (const auto& entry : page->cells) {
        members.push_back(entry.first);
        sizes.push_back({0, 0, entry.second.w, entry.second.h});
    }
    sizes.push_back(page->packer.roundedSize(w + kGranularity, h + kGranularity));
    std::vector<AtlasPacker::Rect> placed;
    if (!page->packer.repack(sizes, placed)) return false;
    // Quads already queued hold the old places.
    QuadRenderQueue::getInstance().flush();
    std::vector<std::uint8_t> old(static_cast<std::size_t>(page->size) * page->size * 4, 0);
    old.swap(page->pixels);
    const std::size_t stride = static_cast<std::size_t>(page->size) * 4;
    for (std::size_t i = 0; i < members.size(); ++i) {
        Texture2D* member = members[i];
        const int mw = member->getPixelsWide();
        const int mh = member->getPixelsHigh();
        for (int row = 0; row < mh; ++row) {
            std::memcpy(&page->pixels[(placed[i].y + row) * stride + static_cast<std::size_t>(placed[i].x) * 4],
                        &old[(member->atlasY_ + row) * stride + static_cast<std::size_t>(member->atlasX_) * 4],
                        static_cast<std::size_t>(mw) * 4);
        }
        member->atlasX_ = placed[i].x;
        member->atlasY_ = placed[i].y;
        page->cells[member] = placed[i];
    }
    x = placed.back().x;
    y = placed.back().y;
    page->markDirty(0, page->size);
    ++compactions_;
    (void)texture;
    return true;
}

bool TextureAtlas::addTexture(Texture2D* texture, const void* rgba) {
    if (!texture) return false;
    if (texture->atlasPage_) return true;
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return false;
    if (Renderer::getInstance().getMaxTextureSize() <= 0) {
        logPrint(kLogWarn, kTag, "no graphics context: texture of %d x %d stays standalone", w, h);
        return false;
    }
    TextureReloadRegistry& registry = TextureReloadRegistry::getInstance();
    // A framebuffer draws into its own GL texture.
    if (registry.isRenderTargetTexture(texture)) {
        logPrint(kLogWarn, kTag, "texture of a live render target stays standalone");
        return false;
    }
    const Image* image = nullptr;
    if (!rgba) {
        image = registry.getImage(texture);
        if (!image || image->getWidth() != w || image->getHeight() != h) {
            logPrint(kLogWarn, kTag, "texture of %d x %d has no image of its size: it stays standalone", w, h);
            return false;
        }
        rgba = image->getData();
    }
    // Too big to share a page: it keeps its own texture.
    int edge = pageSize_;
    const int maxSize = Renderer::getInstance().getMaxTextureSize();
    while (edge > 64 && edge > maxSize) edge /= 2;
    const long long cellW = (w + 2LL * kGranularity - 1) / kGranularity * kGranularity;
    const long long cellH = (h + 2LL * kGranularity - 1) / kGranularity * kGranularity;
    if (cellW > edge || cellH > edge || cellW * cellH > static_cast<long long>(edge) * edge / 4) return false;

    TextureAtlasPage* target = nullptr;
    AtlasPacker::Rect cell;
    for (TextureAtlasPage* page : pages_) {
        if (page->size == edge && page->packer.insert(w + kGranularity, h + kGranularity, cell)) {
            target = page;
            break;
        }
    }
    if (!target) {
        // The page with the most freed space, if compacting it makes room.
        TextureAtlasPage* best = nullptr;
        for (TextureAtlasPage* page : pages_) {
            if (page->size != edge) continue;
            if (!best || page->packer.getFreedArea() > best->packer.getFreedArea()) best = page;
        }
        const long long pageArea = static_cast<long long>(edge) * edge;
        if (best && best->packer.getFreedArea() >= pageArea / 8 &&
            best->packer.getUsedArea() + cellW * cellH <= pageArea * 7 / 8 &&
            compactInto(best, texture, w, h, cell.x, cell.y)) {
            target = best;
        }
    }
    if (!target) {
        target = newPage();
        if (!target->packer.insert(w + kGranularity, h + kGranularity, cell)) {
            deletePage(target);
            return false;
        }
    }
    place(target, texture, rgba, cell.x, cell.y, w, h);
    // The standalone GL texture is no longer needed.
    if (texture->name_ != 0 && texture->contextGeneration_ == Renderer::getInstance().getContextGeneration() &&
        Renderer::hasCurrentContext()) {
        GLStateCache::deleteTexture(texture->name_);
    }
    texture->name_ = 0;
    // The page holds the pixels now.
    if (image) registry.unregister(texture);
    return true;
}

void TextureAtlas::textureDestroyed(Texture2D* texture) {
    TextureAtlasPage* page = texture ? texture->atlasPage_ : nullptr;
    if (!page) return;
    auto it = page->cells.find(texture);
    if (it != page->cells.end()) {
        page->packer.remove(it->second);
        page->cells.erase(it);
    }
    texture->atlasPage_ = nullptr;
    if (page->cells.empty()) deletePage(page);
}

void TextureAtlas::upload(TextureAtlasPage* page) {
    const bool fresh = !page->isCurrent();
    if (!fresh && page->dirtyTop == page->dirtyBottom) return;
    if (!Renderer::hasCurrentContext()) return;
    if (fresh) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) {
            logPrint(kLogError, kTag, "glGenTextures gave no name for a page");
            return;
        }
        page->name = name;
        page->generation = Renderer::getInstance().getContextGeneration();
        GLStateCache::bindTexture2D(name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page->size, page->size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     page->pixels.data());
    } else {
        // Whole rows: GLES2 has no row length for partial-width uploads.
        GLStateCache::bindTexture2D(page->name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const std::size_t stride = static_cast<std::size_t>(page->size) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page->dirtyTop, page->size, page->dirtyBottom - page->dirtyTop, GL_RGBA,
                        GL_UNSIGNED_BYTE, &page->pixels[page->dirtyTop * stride]);
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    page->dirtyTop = page->dirtyBottom = 0;
}

GLuint TextureAtlas::pageName(TextureAtlasPage* page) {
    if (!page) return 0;
    upload(page);
    return page->isCurrent() ? page->name : 0;
}

int TextureAtlas::pageSizeOf(const TextureAtlasPage* page) const {
    return page ? page->size : 0;
}

void TextureAtlas::uploadPendingPages() {
    for (TextureAtlasPage* page : pages_) upload(page);
}

std::size_t TextureAtlas::reloadAllPages() {
    std::size_t refilled = 0;
    for (TextureAtlasPage* page : pages_) {
        // The old name died with its context.
        page->name = 0;
        page->dirtyTop = page->dirtyBottom = 0;
        upload(page);
        if (page->isCurrent()) refilled += page->cells.size();
    }
    return refilled;
}

std::vector<TextureAtlas::PageInfo> TextureAtlas::getPages() const {
    std::vector<PageInfo> out;
    for (const TextureAtlasPage* page : pages_) {
        PageInfo info;
        info.size = page->size;
        info.name = page->isCurrent() ? page->name : 0;
        info.textures = page->cells.size();
        info.usedTexels = page->packer.getUsedArea();
        info.freedTexels = page->packer.getFreedArea();
        out.push_back(info);
    }
    return out;
}

}  // namespace engine
