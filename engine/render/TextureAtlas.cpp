#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <mutex>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/platform/SharedGLContext.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/MipChain.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "TextureAtlas";
}

// Past this many changed rectangles, or a quarter of the page, one upload of
// every level is cheaper than many small ones.
constexpr std::size_t kMaxDirtyRects = 64;

namespace {

void setPageParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Every level of the bound texture, `edge` texels wide at level 0 down to
// 1 x 1, allocated without texels.
void allocateLevels(int edge) {
    for (int level = 0;; ++level, edge /= 2) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (edge == 1) break;
    }
}

// One level's changed texels and one more on every side into the bound
// texture; returns the texels sent.
long long sendRegion(const MipChain& mips, int level, const MipChain::Region& changed,
                     std::vector<std::uint8_t>& packed) {
    const int edge = mips.getEdge(level);
    MipChain::Region r;
    r.x = std::max(0, changed.x - 1);
    r.y = std::max(0, changed.y - 1);
    r.w = std::min(edge, changed.x + changed.w + 1) - r.x;
    r.h = std::min(edge, changed.y + changed.h + 1) - r.y;
    if (r.empty()) return 0;
    if (r.x == 0 && r.w == edge) {
        // Whole rows lie one after the other in the level already.
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                        mips.data(level) + static_cast<std::size_t>(r.y) * edge * 4);
    } else {
        mips.copyRegion(level, r, packed);
        glTexSubImage2D(GL_TEXTURE_2D, level, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, packed.data());
    }
    return static_cast<long long>(r.w) * r.h;
}

// Sends the levels of `touched` (their regions, one per level, from
// MipChain::update) into the bound texture of the page's size. `allocated`:
// the texture has every level already; `mostly`: the page is mostly touched,
// so every level goes whole (allocating it where not allocated). Otherwise
// each level's region and one texel more on every side: a bilinear sample at
// a picture's edge reads one texel beyond what it covers. Returns the texels
// sent.
long long sendLevels(const MipChain& mips, const std::vector<MipChain::Region>& regions, bool allocated, bool mostly,
                     std::vector<std::uint8_t>& packed) {
    long long texels = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mostly) {
        for (int level = 0; level < mips.getLevelCount(); ++level) {
            const int edge = mips.getEdge(level);
            if (allocated) {
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, edge, edge, GL_RGBA, GL_UNSIGNED_BYTE, mips.data(level));
            } else {
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             mips.data(level));
            }
            texels += static_cast<long long>(edge) * edge;
        }
        return texels;
    }
    if (!allocated) allocateLevels(mips.getEdge(0));
    for (std::size_t level = 0; level < regions.size(); ++level) {
        texels += sendRegion(mips, static_cast<int>(level), regions[level], packed);
    }
    return texels;
}

}  // namespace

// A GL texture of a page's size, every level allocated and the page's
// parameters set, made on a thread with the shared allocation context: for
// a page made with no deleted page's texture to take, or ahead of the page
// the pictures made in a sequence will need next. The upload takes it,
// waiting for it if need be.
struct PageTextureJob {
    int edge = 0;
    std::thread worker;
    std::atomic<bool> done{false};
    GLuint name = 0;
    unsigned generation = 0;

    bool started() const { return worker.joinable() || name != 0; }
    void start(int size) {
        edge = size;
        done = false;
        try {
            worker = std::thread([this] {
                SharedGLContext& context = SharedGLContext::getInstance();
                std::lock_guard<std::mutex> lock(context.mutex());
                GLuint made = 0;
                if (context.bind()) {
                    glGenTextures(1, &made);
                    if (made != 0) {
                        glBindTexture(GL_TEXTURE_2D, made);
                        setPageParameters();
                        allocateLevels(edge);
                        glBindTexture(GL_TEXTURE_2D, 0);
                        if (glGetError() != GL_NO_ERROR) {
                            glDeleteTextures(1, &made);
                            made = 0;
                        }
                        // Complete before the drawing thread uses it.
                        glFinish();
                    }
                    context.unbind();
                }
                name = made;
                // The context's objects are those of its generation's.
                generation = context.generation();
                done = true;
            });
        } catch (const std::system_error&) {
            // No thread to be had: the upload allocates it.
        }
    }
    // On a page's mip worker: the texture made and the context generation
    // it belongs to, whatever the renderer's is now.
    GLuint takeMade(unsigned& madeFor) {
        if (worker.joinable()) worker.join();
        const GLuint made = name;
        name = 0;
        madeFor = generation;
        return made;
    }
    // A texture taken by takeMade() and not used: the next take() has it.
    void giveBack(GLuint made, unsigned madeFor) {
        name = made;
        generation = madeFor;
    }
    // The texture, if one was made for the current context.
    GLuint take() {
        unsigned madeFor = 0;
        const GLuint made = takeMade(madeFor);
        return madeFor == Renderer::getInstance().getContextGeneration() ? made : 0;
    }
    void drop() {
        const GLuint made = take();
        if (made != 0 && Renderer::hasCurrentContext()) GLStateCache::deleteTexture(made);
    }
};

struct TextureAtlasPage {
    explicit TextureAtlasPage(int edge) : size(edge), packer(edge, edge, TextureAtlas::kGranularity), mips(edge) {}
    ~TextureAtlasPage() {
        finishMips();
        dropFilled();
        texture->drop();
    }
    TextureAtlasPage(const TextureAtlasPage&) = delete;
    TextureAtlasPage& operator=(const TextureAtlasPage&) = delete;

    int size;
    GLuint name = 0;
    unsigned generation = 0;
    AtlasPacker packer;
    MipChain mips;  // level 0 is the page, rows top first
    std::map<Texture2D*, AtlasPacker::Rect> cells;
    // Level-0 rectangles changed since the last upload, or the whole page.
    std::vector<MipChain::Region> dirty;
    long long dirtyArea = 0;
    bool allDirty = false;

    // Level-0 texels any picture has held since the page was made: outside
    // it every level is transparent, in memory and, where ever sampled, in
    // the GL texture.
    MipChain::Region touched;

    // The levels below 0 of `touched`, made on a thread of their own once
    // the pictures of a sequence have moved on to another page (the page is
    // then likely complete), while the host draws the next ones. Whatever
    // reads or writes the page's pixels waits for it first.
    std::thread mipWorker;
    bool mipsReady = false;  // levels match level 0 over `touched`
    std::vector<MipChain::Region> mipRegions;
    void finishMips() {
        if (mipWorker.joinable()) mipWorker.join();
    }
    // With `fill`, for a fresh page whose texture is made in the background:
    // the same thread then fills that texture with the levels, through the
    // shared allocation context, and the frame's upload adopts it. Changes
    // made so far are in it; those made later are the upload's.
    void startMips(bool fill) {
        if (mipWorker.joinable() || mipsReady || touched.empty()) return;
        if (fill) clearChanges();
        try {
            mipWorker = std::thread([this, fill] {
                mipRegions = mips.update(touched);
                mipsReady = true;
                if (fill) fillInBackground();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the upload makes them.
        }
    }

    bool isMostlyTouched() const {
        return static_cast<long long>(touched.w) * touched.h * 2 >= static_cast<long long>(size) * size;
    }

    // Filled on the mip worker (see startMips), waiting to be adopted.
    GLuint filledName = 0;
    unsigned filledGeneration = 0;
    long long filledTexels = 0;
    void fillInBackground() {
        unsigned madeFor = 0;
        const GLuint made = texture->takeMade(madeFor);
        if (made == 0) return;
        SharedGLContext& context = SharedGLContext::getInstance();
        std::lock_guard<std::mutex> lock(context.mutex());
        bool filled = false;
        if (context.generation() == madeFor && context.bind()) {
            glBindTexture(GL_TEXTURE_2D, made);
            std::vector<std::uint8_t> packed;
            filledTexels = sendLevels(mips, mipRegions, true, isMostlyTouched(), packed);
            glBindTexture(GL_TEXTURE_2D, 0);
            filled = glGetError() == GL_NO_ERROR;
            // Complete before the drawing thread uses it.
            glFinish();
            context.unbind();
        }
        if (filled) {
            filledName = made;
            filledGeneration = madeFor;
        } else {
            // The upload fills it, as one made in the background and not filled.
            texture->giveBack(made, madeFor);
        }
    }
    // After finishMips(), on the drawing thread: a texture filled in the
    // background becomes the page's, unless its context has gone since.
    bool adoptFilled() {
        if (filledName == 0) return false;
        const GLuint made = filledName;
        filledName = 0;
        if (filledGeneration != Renderer::getInstance().getContextGeneration()) return false;
        name = made;
        generation = filledGeneration;
        return true;
    }
    void dropFilled() {
        const GLuint made = filledName;
        filledName = 0;
        if (made != 0 && filledGeneration == Renderer::getInstance().getContextGeneration() &&
            Renderer::hasCurrentContext()) {
            GLStateCache::deleteTexture(made);
        }
    }

    // Its GL texture made on a thread of its own (see PageTextureJob); its
    // own job, or the one made ahead, handed on whole (the thread writes
    // into the job it was started for).
    std::unique_ptr<PageTextureJob> texture{new PageTextureJob()};

    std::uint8_t* pixels() { return mips.data(0); }
    void touch(int x, int y, int w, int h) {
        if (touched.empty()) {
            touched = {x, y, w, h};
            return;
        }
        const int x1 = std::max(touched.x + touched.w, x + w);
        const int y1 = std::max(touched.y + touched.h, y + h);
        touched.x = std::min(touched.x, x);
        touched.y = std::min(touched.y, y);
        touched.w = x1 - touched.x;
        touched.h = y1 - touched.y;
    }
    void markDirty(int x, int y, int w, int h) {
        touch(x, y, w, h);
        if (allDirty) return;
        dirty.push_back({x, y, w, h});
        dirtyArea += static_cast<long long>(w) * h;
        if (dirty.size() > kMaxDirtyRects || dirtyArea > static_cast<long long>(size) * size / 4) markAllDirty();
    }
    void markAllDirty() {
        allDirty = true;
        dirty.clear();
        dirtyArea = 0;
    }
    bool hasChanges() const { return allDirty || !dirty.empty(); }
    void clearChanges() {
        allDirty = false;
        dirty.clear();
        dirtyArea = 0;
    }
    bool isCurrent() const { return name != 0 && generation == Renderer::getInstance().getContextGeneration(); }
};

struct TextureAtlas::AheadPage {
    std::thread worker;
    TextureAtlasPage* page = nullptr;  // read once the worker is joined
    std::atomic<bool> done{false};
    int edge = 0;
    bool started() const { return worker.joinable() || page != nullptr; }
    void start(int size) {
        edge = size;
        done = false;
        try {
            worker = std::thread([this] {
                try {
                    auto* made = new TextureAtlasPage(edge);
                    // Every texel written once here, so that the pictures placed
                    // into it take no first-touch faults on the drawing thread.
                    made->mips.makeResident();
                    page = made;
                } catch (const std::bad_alloc&) {
                    // The page is made when needed, or fails then.
                }
                done = true;
            });
        } catch (const std::system_error&) {
            // No thread to be had: the page is made when needed.
        }
    }
    TextureAtlasPage* take() {
        if (worker.joinable()) worker.join();
        TextureAtlasPage* made = page;
        page = nullptr;
        return made;
    }
};

TextureAtlas::TextureAtlas() : ahead_(new PageTextureJob()), aheadPage_(new AheadPage()) {}

void TextureAtlas::dropAheadPage() {
    // One still being made goes at a later frame.
    if (aheadPage_->started() && aheadPage_->done) delete aheadPage_->take();
}

TextureAtlas& TextureAtlas::getInstance() {
    // Never destroyed: textures released during static destruction report here.
    static TextureAtlas* instance = new TextureAtlas();
    return *instance;
}

// Rounds down to a power of two, at least 64: 1000 gives 512 and 10 gives 64. Existing pages keep
// their edge and take no new pictures while it differs from the one in use.
void TextureAtlas::setPageSize(int size) {
    int edge = 64;
    while (edge * 2 <= size) edge *= 2;
    pageSize_ = edge;
}

TextureAtlasPage* TextureAtlas::newPage() {
    int edge = pageSize_;
    const int maxSize = Renderer::getInstance().getMaxTextureSize();
    while (edge > 64 && edge > maxSize) edge /= 2;
    TextureAtlasPage* page = nullptr;
    const auto spare = std::find_if(sparePages_.begin(), sparePages_.end(),
                                    [edge](const TextureAtlasPage* p) { return p->size == edge; });
    if (spare != sparePages_.end()) {
        page = *spare;
        sparePages_.erase(spare);
        // Its clearing done.
        page->finishMips();
    } else if (aheadPage_->started() && aheadPage_->edge == edge && (page = aheadPage_->take()) != nullptr) {
        // Made ahead.
    } else {
        page = new TextureAtlasPage(edge);
    }
    // A deleted page's GL texture, or the one made ahead; otherwise it is
    // allocated on a thread of its own once the page holds enough (see
    // addTexture), or at its upload.
    if (spareTextureFor(edge) != spareTextures_.end()) {
        // The upload takes it.
    } else if (ahead_->started() && ahead_->edge == edge) {
        // The job made ahead becomes the page's, its unstarted one the next.
        PageTextureJob* own = page->texture.release();
        page->texture.reset(ahead_);
        ahead_ = own;
    }
    pages_.push_back(page);
    return page;
}

void TextureAtlas::deletePage(TextureAtlasPage* page) {
    adoptFilled(page);
    // Its GL texture waits for a page made before the next frame's upload.
    if (page->isCurrent()) spareTextures_.push_back({page->name, page->size, page->generation});
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (filling_ == page) filling_ = nullptr;
    // Its pixels and levels wait for a page made before the next frame's
    // upload too, made transparent again on a thread of their own meanwhile:
    // memory in use already costs a new page neither its allocation nor the
    // system's first touch of every texel.
    page->finishMips();
    page->texture->drop();
    const MipChain::Region touched = page->touched;
    page->name = 0;
    page->generation = 0;
    page->cells.clear();
    page->clearChanges();
    page->touched = MipChain::Region();
    page->mipsReady = false;
    page->mipRegions.clear();
    if (page->packer.getLiveCount() != 0 || touched.empty()) {
        delete page;
        return;
    }
    try {
        page->mipWorker = std::thread([page, touched] { page->mips.clear(touched); });
    } catch (const std::system_error&) {
        page->mips.clear(touched);
    }
    sparePages_.push_back(page);
}

void TextureAtlas::dropSparePages() {
    for (TextureAtlasPage* page : sparePages_) delete page;
    sparePages_.clear();
}

namespace {

// A row of texels from alpha, red, green, blue order into red, green, blue,
// alpha: each texel's bytes turned one place, a rotation of its 32 bits read
// little-endian.
void copyArgbRow(std::uint8_t* to, const std::uint8_t* from, std::size_t texels) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (std::size_t i = 0; i < texels; ++i, to += 4, from += 4) {
        to[0] = from[1];
        to[1] = from[2];
        to[2] = from[3];
        to[3] = from[0];
    }
#else
    for (std::size_t i = 0; i < texels; ++i) {
        std::uint32_t v;
        std::memcpy(&v, from + i * 4, 4);
        v = (v >> 8) | (v << 24);
        std::memcpy(to + i * 4, &v, 4);
    }
#endif
}

}  // namespace

void TextureAtlas::place(TextureAtlasPage* page, Texture2D* texture, const void* rgba, bool argb, int x, int y, int w,
                         int h) {
    const AtlasPacker::Rect cell{x, y, 0, 0};
    const AtlasPacker::Rect size = page->packer.roundedSize(w + kGranularity, h + kGranularity);
    page->finishMips();
    page->mipsReady = false;
    const std::size_t stride = static_cast<std::size_t>(page->size) * 4;
    // The whole cell, each texel written once: the picture's rows, the clear
    // space to their right and the rows below (a reused place still holds
    // its last picture).
    const auto* source = static_cast<const std::uint8_t*>(rgba);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const std::size_t cellBytes = static_cast<std::size_t>(size.w) * 4;
    std::uint8_t* cellRow = &page->pixels()[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4];
    for (int row = 0; row < size.h; ++row, cellRow += stride) {
        if (row < h) {
            if (argb) {
                copyArgbRow(cellRow, source + static_cast<std::size_t>(row) * rowBytes, static_cast<std::size_t>(w));
            } else {
                std::memcpy(cellRow, source + static_cast<std::size_t>(row) * rowBytes, rowBytes);
            }
            std::memset(cellRow + rowBytes, 0, cellBytes - rowBytes);
        } else {
            std::memset(cellRow, 0, cellBytes);
        }
    }
    page->cells[texture] = {cell.x, cell.y, size.w, size.h};
    page->markDirty(x, y, size.w, size.h);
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
    page->finishMips();
    page->mipsReady = false;
    const std::size_t bytes = static_cast<std::size_t>(page->size) * page->size * 4;
    std::vector<std::uint8_t> old(page->pixels(), page->pixels() + bytes);
    std::memset(page->pixels(), 0, bytes);
    const std::size_t stride = static_cast<std::size_t>(page->size) * 4;
    for (std::size_t i = 0; i < members.size(); ++i) {
        Texture2D* member = members[i];
        const int mw = member->getPixelsWide();
        const int mh = member->getPixelsHigh();
        for (int row = 0; row < mh; ++row) {
            std::memcpy(&page->pixels()[(placed[i].y + row) * stride + static_cast<std::size_t>(placed[i].x) * 4],
                        &old[(member->atlasY_ + row) * stride + static_cast<std::size_t>(member->atlasX_) * 4],
                        static_cast<std::size_t>(mw) * 4);
        }
        member->atlasX_ = placed[i].x;
        member->atlasY_ = placed[i].y;
        page->cells[member] = placed[i];
        page->touch(placed[i].x, placed[i].y, placed[i].w, placed[i].h);
    }
    page->touch(placed.back().x, placed.back().y, placed.back().w, placed.back().h);
    x = placed.back().x;
    y = placed.back().y;
    page->markAllDirty();
    ++compactions_;
    (void)texture;
    return true;
}

bool TextureAtlas::addTexture(Texture2D* texture, const void* rgba, bool argb) {
    if (!texture) return false;
    if (texture->atlasPage_) return true;
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return false;
    // Without a context the standalone path fails too, and says so.
    if (Renderer::getInstance().getMaxTextureSize() <= 0) return false;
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
        argb = false;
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
    const long long pageArea = static_cast<long long>(edge) * edge;
    // The page that took the last picture goes first: pictures made one after
    // another (a board's lines) then fill their pages in long runs, and the
    // sprites showing them draw in as few calls.
    if (filling_ && filling_->size == edge && filling_->packer.insert(w + kGranularity, h + kGranularity, cell)) {
        target = filling_;
    }
    if (!target) {
        // Other pages only where removals left real room, emptiest first:
        // squeezing into the last gaps of full pages would scatter a sequence
        // over all of them.
        std::vector<TextureAtlasPage*> roomy;
        for (TextureAtlasPage* page : pages_) {
            if (page != filling_ && page->size == edge && pageArea - page->packer.getUsedArea() >= pageArea / 4)
                roomy.push_back(page);
        }
        std::stable_sort(roomy.begin(), roomy.end(), [](const TextureAtlasPage* a, const TextureAtlasPage* b) {
            return a->packer.getUsedArea() < b->packer.getUsedArea();
        });
        for (TextureAtlasPage* page : roomy) {
            if (page->packer.insert(w + kGranularity, h + kGranularity, cell)) {
                target = page;
                break;
            }
        }
    }
    if (!target) {
        // The page with the most freed space, if compacting it makes room.
        TextureAtlasPage* best = nullptr;
        for (TextureAtlasPage* page : pages_) {
            if (page->size != edge) continue;
            if (!best || page->packer.getFreedArea() > best->packer.getFreedArea()) best = page;
        }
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
    place(target, texture, rgba, argb, cell.x, cell.y, w, h);
    // The sequence moved on: the page it leaves is probably complete, and
    // its whole levels are needed for its first upload; a fresh one with its
    // texture made in the background is filled there too.
    if (filling_ && filling_ != target && (!filling_->isCurrent() || filling_->allDirty)) {
        filling_->startMips(backgroundAllocation_ && !filling_->isCurrent() && filling_->texture->started());
    }
    filling_ = target;
    // A fresh page's texture is made on a thread of its own once the page
    // holds a sixteenth of its area: the pictures before are few, and other
    // textures made on this thread right after them would wait for the
    // allocation (the driver locks its textures meanwhile).
    if (backgroundAllocation_ && !target->isCurrent() && !target->texture->started() && target->filledName == 0 &&
        target->packer.getUsedArea() * 16 >= pageArea && Renderer::hasCurrentContext()) {
        if (spareTextureFor(edge) == spareTextures_.end() &&
            SharedGLContext::getInstance().prepare(Renderer::getInstance().getContextGeneration())) {
            target->texture->start(edge);
        }
    }
    // A sequence that has filled a quarter of a new page will likely need
    // another: its texture is made meanwhile, so that the page the sequence
    // ends in costs no allocation at the end either.
    if (!ahead_->started() && backgroundAllocation_ && !target->isCurrent() && target->texture->started() &&
        target->packer.getUsedArea() * 4 >= pageArea && Renderer::hasCurrentContext()) {
        ahead_->start(edge);
        if (!aheadPage_->started()) aheadPage_->start(edge);
    }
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

// Also called for a texture that leaves its page but lives on. Its texels stay in the page until
// the place is reused. The page goes with its last texture, so do not keep a page pointer across
// this call.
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

void TextureAtlas::adoptFilled(TextureAtlasPage* page) {
    page->finishMips();
    if (!page->adoptFilled()) return;
    uploadedTexels_ += page->filledTexels;
    ++backgroundFills_;
}

void TextureAtlas::upload(TextureAtlasPage* page) {
    adoptFilled(page);
    const bool fresh = !page->isCurrent();
    if (!fresh && !page->hasChanges()) return;
    if (!Renderer::hasCurrentContext()) return;
    // A deleted page's texture of this size has every level allocated and
    // the page's parameters already.
    bool allocated = false;
    if (fresh) {
        GLuint name = page->texture->take();
        if (name == 0) name = takeSpareTexture(page->size);
        allocated = name != 0;
        if (!allocated) glGenTextures(1, &name);
        if (name == 0) {
            logPrint(kLogError, kTag, "glGenTextures gave no name for a page");
            return;
        }
        page->name = name;
        page->generation = Renderer::getInstance().getContextGeneration();
        GLStateCache::bindTexture2D(name);
        if (!allocated) setPageParameters();
    } else {
        GLStateCache::bindTexture2D(page->name);
    }
    MipChain& mips = page->mips;
    std::vector<std::uint8_t> packed;
    if (fresh || page->allDirty) {
        // The levels of what pictures have touched, from the kept pixels. A
        // fresh page that is not mostly touched is allocated without texels
        // and gets just that part: the rest is never sampled (every quad
        // samples inside its picture, one texel beyond at most, and a
        // picture placed there later brings its own texels), so its cost
        // follows what the page holds, not its size.
        if (!page->mipsReady) {
            page->mipRegions = mips.update(page->touched);
            page->mipsReady = true;
        }
        uploadedTexels_ += sendLevels(mips, page->mipRegions, allocated || !fresh, fresh && page->isMostlyTouched(),
                                      packed);
    } else {
        // Only what the changed rectangles reach, level by level.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const MipChain::Region& changed : page->dirty) {
            const std::vector<MipChain::Region> regions = mips.update(changed);
            for (std::size_t level = 0; level < regions.size(); ++level) {
                uploadedTexels_ += sendRegion(mips, static_cast<int>(level), regions[level], packed);
            }
        }
    }
    page->clearChanges();
}

std::vector<TextureAtlas::SpareTexture>::iterator TextureAtlas::spareTextureFor(int edge) {
    const unsigned generation = Renderer::getInstance().getContextGeneration();
    return std::find_if(spareTextures_.begin(), spareTextures_.end(),
                        [&](const SpareTexture& t) { return t.edge == edge && t.generation == generation; });
}

GLuint TextureAtlas::takeSpareTexture(int edge) {
    const auto spare = spareTextureFor(edge);
    if (spare == spareTextures_.end()) return 0;
    const GLuint name = spare->name;
    spareTextures_.erase(spare);
    return name;
}

void TextureAtlas::dropSpareTextures() {
    if (spareTextures_.empty() || !Renderer::hasCurrentContext()) return;
    const unsigned generation = Renderer::getInstance().getContextGeneration();
    for (const SpareTexture& spare : spareTextures_) {
        // A name of a lost context died with it.
        if (spare.generation == generation) GLStateCache::deleteTexture(spare.name);
    }
    spareTextures_.clear();
}

GLuint TextureAtlas::pageName(TextureAtlasPage* page) {
    if (!page) return 0;
    upload(page);
    return page->isCurrent() ? page->name : 0;
}

int TextureAtlas::pageSizeOf(const TextureAtlasPage* page) const {
    return page ? page->size : 0;
}

// The waiting list holds a reference to a render target's texture until uploadPendingPages() can
// place it; the search above keeps it from being listed twice. Others are placed at once, and a
// refused one stays standalone.
void TextureAtlas::addTextureWhenPossible(Texture2D* texture) {
    if (!texture || texture->atlasPage_) return;
    if (std::find(waiting_.begin(), waiting_.end(), texture) != waiting_.end()) return;
    if (TextureReloadRegistry::getInstance().isRenderTargetTexture(texture)) {
        texture->retain();
        waiting_.push_back(texture);
        return;
    }
    addTexture(texture);
}

void TextureAtlas::uploadPendingPages() {
    if (!waiting_.empty()) {
        std::vector<Texture2D*> still;
        std::vector<Texture2D*> done;
        for (Texture2D* texture : waiting_) {
            if (TextureReloadRegistry::getInstance().isRenderTargetTexture(texture)) {
                still.push_back(texture);
            } else {
                addTexture(texture);
                done.push_back(texture);
            }
        }
        waiting_.swap(still);
        for (Texture2D* texture : done) texture->release();
    }
    for (TextureAtlasPage* page : pages_) upload(page);
    // A texture made ahead that no page took by this frame goes (once made:
    // the frame does not wait for it).
    if (ahead_->started() && ahead_->done) ahead_->drop();
    // So does the memory made ahead for a page.
    dropAheadPage();
    dropSpareTextures();
    dropSparePages();
}

std::size_t TextureAtlas::reloadAllPages() {
    // Their names died with the old context.
    spareTextures_.clear();
    // The allocation context shares the new one's objects from now on (the
    // old one, and the old objects it kept alive, go).
    // Allocations still under way for the old one are dropped.
    for (TextureAtlasPage* page : pages_) {
        page->finishMips();
        page->filledName = 0;
        page->texture->take();
    }
    ahead_->take();
    if (backgroundAllocation_) SharedGLContext::getInstance().prepare(Renderer::getInstance().getContextGeneration());
    std::size_t refilled = 0;
    for (TextureAtlasPage* page : pages_) {
        // The old name died with its context.
        page->name = 0;
        page->clearChanges();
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
        // Unlike pageName(), this uploads nothing, so a page not yet uploaded in this context
        // shows name 0.
        info.name = page->isCurrent() ? page->name : 0;
        info.textures = page->cells.size();
        info.usedTexels = page->packer.getUsedArea();
        info.freedTexels = page->packer.getFreedArea();
        out.push_back(info);
    }
    return out;
}

}  // namespace engine
