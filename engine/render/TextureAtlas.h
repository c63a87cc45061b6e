#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

namespace engine {

class Image;
class Texture2D;
struct TextureAtlasPage;
struct PageTextureJob;

// Shared pages for small textures made from raw RGBA (host bitmaps: dots,
// stars, halos, line segments), so that sprites of many small pictures draw
// from one GL texture and batch into one draw call.
//
// A texture made into the atlas stays an ordinary Texture2D to its users: its
// pixel size, content size and texture rectangles are its own, and a sprite
// on it shows just its picture. Inside, it carries its page and its place in
// it: getName() is the page's GL texture, getTexelOrigin() and
// getStorageSizeInPixels() map its texels into the page (Sprite does this).
// Filtering belongs to the page (the texture's filter setters do nothing).
//
// Pages are square, a power of two a side (getPageSize(), 2048 by default,
// never above the driver's largest texture), mipmapped and sampled
// trilinearly, so pictures shown far below their size (8x pictures at 1/8
// scale) neither shimmer nor alias. Each picture sits at a multiple of
// kGranularity texels with at least kGranularity transparent texels to its
// right and below it before the next one, so that no mip level up to
// log2(kGranularity) (scales down to 1/16) mixes two pictures, with bilinear
// filtering included; smaller levels do mix neighbours' edges.
//
// The atlas keeps each page's pixels and mip levels in memory (MipChain): it
// uploads what changed, with just the texels of each level that the change
// reaches, once before the next draw (everything pictures ever touched when
// much changed), rebuilds pages after a context loss (TextureReloadRegistry
// calls reloadAllPages) and moves pictures when it compacts a page. A new
// page's GL texture is allocated without texels and gets only the part its
// pictures touched, so the first upload costs what the page holds; texels
// outside it are never sampled. A new page's mip levels are made on a
// thread of their own as soon as the pictures made in a sequence move on to
// the next page (while the host draws those), and again at the upload only
// if a picture came back to it meanwhile. A deleted page is kept until the
// next frame's upload for a page of its size made meanwhile (the next
// puzzle's pages, a rebuild's): its pixels and levels, made transparent on a
// thread of their own, spare the new page the allocation and the system's
// first touch of every texel; its GL texture spares it the driver's
// allocation, which costs more than filling it, and is filled as a fresh
// one (texels outside what its pictures touched keep what the old
// page held, never sampled either). Without such a texture, a new page's
// GL texture is allocated on a thread of its own, with a context sharing the
// drawing context's objects, while the pictures go into the page; and once
// a page made so is a quarter full, the texture of the page the sequence
// will likely need next is allocated the same way (taken by that page, or
// deleted at the frame if none came), so the page a sequence ends in costs
// no allocation at the end either. A texture placed from the image
// registered for it in TextureReloadRegistry has that registration dropped,
// since the page now holds its pixels.
//
// Space: a new picture goes into the page that took the last one while it
// fits, so that pictures made in a sequence share pages in long runs (and
// the sprites showing them draw in few calls); otherwise into another page
// with a quarter or more of it free (emptiest first), reusing a destroyed
// texture's rectangle (best fit, split); failing that, the page with the
// most freed space is compacted if that makes room, otherwise a new page is
// made. An emptied page is deleted. Pictures too big for a shared page
// (wider or higher than the page, or above a quarter of its area) are
// refused and stay standalone.
class TextureAtlas {
public:
    static constexpr int kGranularity = 16;
    static constexpr int kDefaultPageSize = 2048;

    static TextureAtlas& getInstance();

    // Moves the texture into a page, from `rgba` (its own pixel size, rows top
    // first) or, without it, from the image registered for it. True when it
    // is in a page (also when it already was); false, with the texture left
    // as it was, when it is too big, has no pixels to copy, belongs to a live
    // render target (see addTextureWhenPossible), or there is no graphics
    // context.
    // With `argb`, the texels given are in alpha, red, green, blue order and
    // are put into the page's order as they are copied.
    bool addTexture(Texture2D* texture, const void* rgba = nullptr, bool argb = false);

    // addTexture() now, or, for the texture of a render target that is still
    // alive (a strip drawn into a render texture, whose target goes with the
    // frame's deferred releases), at the start of the first frame after the
    // target is gone. The texture is retained while it waits; sprites on it
    // draw from its own GL texture until then and from the page after, with
    // nothing for their owners to do. A texture that cannot go into a page
    // for another reason stays standalone.
    void addTextureWhenPossible(Texture2D* texture);
    std::size_t getWaitingTextureCount() const { return waiting_.size(); }

    // While one is alive, Texture2D::createWithImage puts what fits into a
    // page. Code that gets its textures from helpers it does not own (the
    // host-rendered images of a board, say) opts in around those calls:
    //     { TextureAtlas::ScopedPlacement inAtlas; disc = textureCircleInRect(...); }
    // Scopes nest.
    class ScopedPlacement {
    public:
        ScopedPlacement() { ++getInstance().placementScopes_; }
        ~ScopedPlacement() { --getInstance().placementScopes_; }
        ScopedPlacement(const ScopedPlacement&) = delete;
        ScopedPlacement& operator=(const ScopedPlacement&) = delete;
    };
    bool isPlacingNewImages() const { return placementScopes_ > 0; }

    // Places the waiting textures that can go now, then brings every page's
    // GL texture up to date; the director calls it before drawing a frame.
    // Needs the context current.
    void uploadPendingPages();
    // After a context loss (the new context current): new GL textures from
    // the kept pixels. Returns the number of textures refilled.
    std::size_t reloadAllPages();

    // Page edge for pages made from now on; rounded down to a power of two,
    // at least 64.
    void setPageSize(int size);
    int getPageSize() const { return pageSize_; }

    // Whether a new page's GL texture is allocated on a thread of its own
    // (with a context sharing the current one's objects) while pictures go
    // into the page; on by default. Off, its first upload allocates it.
    // On, the allocation starts once the page holds a sixteenth of its area
    // (the few pictures before are often followed by other textures made on
    // the drawing thread, which would wait for it; a page that never gets
    // that far is allocated at its upload), and a page left by the pictures
    // made in a sequence gets its levels and its texels on that thread too,
    // so that the frame's upload only takes the filled texture.
    void setBackgroundAllocation(bool on) { backgroundAllocation_ = on; }
    bool isBackgroundAllocation() const { return backgroundAllocation_; }

    struct PageInfo {
        int size = 0;
        GLuint name = 0;
        std::size_t textures = 0;
        long long usedTexels = 0;   // held by live pictures, padding included
        long long freedTexels = 0;  // freed and not yet reused
    };
    std::vector<PageInfo> getPages() const;
    std::size_t getPageCount() const { return pages_.size(); }
    // Compactions done since start (tests, statistics).
    std::size_t getCompactionCount() const { return compactions_; }
    // Texels sent to GL textures since start, every level counted.
    long long getUploadedTexelCount() const { return uploadedTexels_; }
    // Pages whose first texels were sent on the allocation thread, since start.
    std::size_t getBackgroundFillCount() const { return backgroundFills_; }

    // Called by Texture2D.
    void textureDestroyed(Texture2D* texture);
    GLuint pageName(TextureAtlasPage* page);
    int pageSizeOf(const TextureAtlasPage* page) const;

private:
    TextureAtlas();
    TextureAtlasPage* newPage();
    bool compactInto(TextureAtlasPage* page, Texture2D* texture, int w, int h, int& x, int& y);
    void place(TextureAtlasPage* page, Texture2D* texture, const void* rgba, bool argb, int x, int y, int w, int h);
    void deletePage(TextureAtlasPage* page);
    void upload(TextureAtlasPage* page);
    void adoptFilled(TextureAtlasPage* page);
    GLuint takeSpareTexture(int edge);
    void dropSpareTextures();
    void dropSparePages();

    std::vector<TextureAtlasPage*> pages_;
    int pageSize_ = kDefaultPageSize;
    std::size_t compactions_ = 0;
    long long uploadedTexels_ = 0;
    std::size_t backgroundFills_ = 0;
    int placementScopes_ = 0;
    bool backgroundAllocation_ = true;
    // The texture being made for the page a sequence will need next.
    PageTextureJob* ahead_;
    // The memory of the page a sequence will need next, made (and made
    // resident) on a thread of its own with the texture made ahead.
    struct AheadPage;
    AheadPage* aheadPage_;
    void dropAheadPage();
    TextureAtlasPage* filling_ = nullptr;  // took the last picture
    std::vector<Texture2D*> waiting_;      // retained
    // GL textures of pages deleted since the last frame's upload, every
    // level allocated: a page made in the meantime (the next puzzle's, a
    // rebuild's) takes one instead of allocating its own, which costs the
    // driver far more than filling it. Deleted after that upload.
    struct SpareTexture {
        GLuint name = 0;
        int edge = 0;
        unsigned generation = 0;
    };
    std::vector<SpareTexture> spareTextures_;
    // The spare texture a page of this edge can take in this context, or end().
    std::vector<SpareTexture>::iterator spareTextureFor(int edge);
    // Deleted pages' pixels and levels, the same while: cleared, empty.
    std::vector<TextureAtlasPage*> sparePages_;
};

}  // namespace engine
