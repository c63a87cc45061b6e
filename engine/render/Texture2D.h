#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/FontDefinition.h"

namespace engine {

class Image;
class TextureAtlas;
struct TextureAtlasPage;

// A GL texture of 8-bit RGBA texels. Rows are uploaded top first, so texture
// coordinate t = 0 is the top row of the image it came from.
//
// Sizes: 1 to Renderer::getMaxTextureSize() texels on each side; any other
// size is refused with a log line before GL is touched, so no GL error is left.
// The content size is the pixel size divided by Renderer's content scale
// factor at creation (points).
//
// Every live texture is known to TextureReloadRegistry, which gives it a new GL
// name and refills it after the context is lost (see there).
//
// A texture may live in a shared atlas page instead of a GL texture of its
// own (TextureAtlas, createWithDataInAtlas): its sizes stay its own, getName()
// is the page's texture, and getTexelOrigin() / getStorageSizeInPixels() say
// where its texels lie in it. Code that maps texture rectangles to texture
// coordinates goes through those two, so both kinds draw the same.
class Texture2D : public Ref {
public:
    Texture2D();
    // Deletes the GL name (when it belongs to the current context) and leaves
    // the reload registry, which releases a registered image.
    ~Texture2D() override;

    // Scheduled for deferred release; null when the init fails.
    static Texture2D* createWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied = true);
    // In an atlas page instead while a TextureAtlas::ScopedPlacement is alive
    // and the image fits one; one too big for a page then gets mip levels of
    // its own where the driver can mipmap its size.
    static Texture2D* createWithImage(const Image* image);
    static Texture2D* createWithString(const std::string& text, const FontDefinition& definition);
    // In a shared, mipmapped atlas page when it fits one, else standalone as
    // createWithData / createWithImage make it (the image then registered for
    // reloading), with mip levels of its own where the driver can mipmap its
    // size. The atlas keeps its own copy of the pixels.
    static Texture2D* createWithDataInAtlas(const void* rgba, int pixelsWide, int pixelsHigh,
                                            bool premultiplied = true);
    static Texture2D* createWithImageInAtlas(Image* image);
    // Only in a page, from texels in alpha, red, green, blue order (as a
    // host hands its bitmaps over), put into the page's order as they are
    // copied there; null when it cannot go into a page.
    static Texture2D* createInAtlasFromArgb(const void* argb, int pixelsWide, int pixelsHigh,
                                            bool premultiplied = true);

    // pixelsWide * pixelsHigh * 4 bytes, rows top first; `rgba` may be null for
    // transparent black. Linear filtering, clamped to the edges.
    bool initWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied = true);
    // The image's pixels and premultiplied flag. The image is not kept; to
    // survive a context loss register it with TextureReloadRegistry.
    bool initWithImage(const Image* image);
    // Rasterised by TextRenderer (premultiplied); re-rasterised after a
    // context loss. False for an empty text without a box or a missing font.
    bool initWithString(const std::string& text, const FontDefinition& definition);

    // The GL texture to bind: its own, or its atlas page's (brought up to
    // date first); 0 when there is none.
    GLuint getName() const;
    bool isInAtlas() const { return atlasPage_ != nullptr; }
    // The page it lives in (null when standalone): textures of one page
    // batch into one draw call. Only to compare; nothing is uploaded.
    const TextureAtlasPage* getAtlasPage() const { return atlasPage_; }
    // Its top left texel in the GL texture of getName(): (0, 0) unless in an atlas page.
    Point getTexelOrigin() const { return Point(static_cast<float>(atlasX_), static_cast<float>(atlasY_)); }
    // The pixel size of the GL texture of getName(): its own, or its page's.
    Size getStorageSizeInPixels() const;
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    Size getContentSize() const { return contentSize_; }

    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool premultiplied) { premultiplied_ = premultiplied; }

    // Linear (anti-aliased) filtering, the default. None of the three setters
    // changes an atlas texture: its page is always sampled trilinearly.
    void setAntiAliasTexParameters();
    // Nearest-texel filtering.
    void setAliasTexParameters();
    // Mip levels and trilinear filtering, for a texture shown well below its
    // size (a picture drawn at 8x and shown at 1/8 would otherwise shimmer
    // and alias). The levels are made again whenever the texels are (a
    // reload after a context loss included). False, with linear filtering
    // kept and a log line, when the driver cannot mipmap its size (sides not
    // powers of two without GL_OES_texture_npot) or there is no texture.
    bool setMipmapTexParameters();
    bool isMipmapped() const { return mipmapped_ || atlasPage_ != nullptr; }
    bool isAntiAliased() const { return filter_ == GL_LINEAR; }

    // Used by the reload machinery: a new GL name filled from `rgba` (null:
    // transparent) of the texture's own size, with its filtering. The old name
    // is dropped without deleting it (it died with the old context).
    bool reloadWithData(const void* rgba);

private:
    friend class TextureAtlas;
    bool initInAtlas(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied, bool argb = false);
    void leaveAtlas();
    void mipmapIfPossible();
    bool upload(const void* rgba, int pixelsWide, int pixelsHigh);
    void applyFilter();

    GLuint name_ = 0;
    unsigned contextGeneration_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    Size contentSize_;
    bool premultiplied_ = true;
    GLint filter_ = GL_LINEAR;
    bool mipmapped_ = false;
    TextureAtlasPage* atlasPage_ = nullptr;
    int atlasX_ = 0;
    int atlasY_ = 0;
};

}  // namespace engine
