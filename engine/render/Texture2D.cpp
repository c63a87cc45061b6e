#include "engine/render/Texture2D.h"

#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "Texture2D";
}

Texture2D::Texture2D() {
    TextureReloadRegistry::getInstance().textureCreated(this);
}

// The atlas cell is given back first, while the texture is still whole, since the atlas looks it
// up by this pointer. A GL name is deleted only if it was made in the present context: after a
// loss the same number may belong to another object.
Texture2D::~Texture2D() {
    leaveAtlas();
    TextureReloadRegistry::getInstance().textureDestroyed(this);
    if (name_ != 0 && contextGeneration_ == Renderer::getInstance().getContextGeneration() &&
        Renderer::hasCurrentContext()) {
        GLStateCache::deleteTexture(name_);
    }
}

Texture2D* Texture2D::createWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithData(rgba, pixelsWide, pixelsHigh, premultiplied)) {
        texture->release();
        return nullptr;
    }
    return autoreleased(texture);
}

Texture2D* Texture2D::createWithImage(const Image* image) {
    Texture2D* texture = new Texture2D();
    if (image && !image->isEmpty() && TextureAtlas::getInstance().isPlacingNewImages() &&
        texture->initInAtlas(image->getData(), image->getWidth(), image->getHeight(), image->isPremultipliedAlpha())) {
        return autoreleased(texture);
    }
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (TextureAtlas::getInstance().isPlacingNewImages()) texture->mipmapIfPossible();
    return autoreleased(texture);
}

Texture2D* Texture2D::createWithString(const std::string& text, const FontDefinition& definition) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithString(text, definition)) {
        texture->release();
        return nullptr;
    }
    return autoreleased(texture);
}

Texture2D* Texture2D::createWithDataInAtlas(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied) {
    Texture2D* texture = new Texture2D();
    if (texture->initInAtlas(rgba, pixelsWide, pixelsHigh, premultiplied)) return autoreleased(texture);
    if (!texture->initWithData(rgba, pixelsWide, pixelsHigh, premultiplied)) {
        texture->release();
        return nullptr;
    }
    texture->mipmapIfPossible();
    return autoreleased(texture);
}

void Texture2D::mipmapIfPossible() {
    // Meant for a page, so meant to be shown small: levels of its own instead.
    if (Renderer::getInstance().canMipmap(pixelsWide_, pixelsHigh_)) setMipmapTexParameters();
}

Texture2D* Texture2D::createWithImageInAtlas(Image* image) {
    if (!image || image->isEmpty()) {
        logPrint(kLogError, kTag, "texture from an empty image refused");
        return nullptr;
    }
    Texture2D* texture = new Texture2D();
    if (texture->initInAtlas(image->getData(), image->getWidth(), image->getHeight(), image->isPremultipliedAlpha())) {
        return autoreleased(texture);
    }
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->mipmapIfPossible();
    // Registered only on the standalone path: a page keeps its own pixels for a reload, while this
    // texture would have nothing to be refilled from.
    TextureReloadRegistry::getInstance().registerImage(texture, image);
    return autoreleased(texture);
}

Texture2D* Texture2D::createInAtlasFromArgb(const void* argb, int pixelsWide, int pixelsHigh, bool premultiplied) {
    Texture2D* texture = new Texture2D();
    if (texture->initInAtlas(argb, pixelsWide, pixelsHigh, premultiplied, true)) return autoreleased(texture);
    texture->release();
    return nullptr;
}

bool Texture2D::initInAtlas(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied, bool argb) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    leaveAtlas();
    const int oldWide = pixelsWide_, oldHigh = pixelsHigh_;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    if (!TextureAtlas::getInstance().addTexture(this, rgba, argb)) {
        pixelsWide_ = oldWide;
        pixelsHigh_ = oldHigh;
        return false;
    }
    premultiplied_ = premultiplied;
    const float scale = Renderer::getInstance().getContentScaleFactor();
    contentSize_ = Size(pixelsWide / scale, pixelsHigh / scale);
    return true;
}

// textureDestroyed() frees the cell and clears atlasPage_, and deletes the page if this was its
// last texture. The origin is then zeroed because getTexelOrigin() must give (0, 0) for a
// standalone texture.
void Texture2D::leaveAtlas() {
    if (!atlasPage_) return;
    TextureAtlas::getInstance().textureDestroyed(this);
    atlasX_ = atlasY_ = 0;
}

// Asking for the name of an atlas texture may upload its page and so change the bound texture:
// bind after this call, not before.
GLuint Texture2D::getName() const {
    if (atlasPage_) return TextureAtlas::getInstance().pageName(atlasPage_);
    return name_;
}

Size Texture2D::getStorageSizeInPixels() const {
    if (atlasPage_) {
        const auto edge = static_cast<float>(TextureAtlas::getInstance().pageSizeOf(atlasPage_));
        return Size(edge, edge);
    }
    return getContentSizeInPixels();
}

// Makes a new GL texture and writes the members only once GL has accepted it. A failed call
// therefore leaves the stored size alone, which lets reloadWithData() be tried again later.
// Callers deal with the old name first, as it is overwritten here.
bool Texture2D::upload(const void* rgba, int pixelsWide, int pixelsHigh) {
    const int maxSize = Renderer::getInstance().getMaxTextureSize();
    if (maxSize <= 0) {
        logPrint(kLogError, kTag, "texture of %d x %d refused: no graphics context", pixelsWide, pixelsHigh);
        return false;
    }
    // Checked here so that GL never sees a size it would reject.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
        logPrint(kLogError, kTag, "texture of %d x %d refused (1 to %d texels a side)", pixelsWide, pixelsHigh,
                 maxSize);
        return false;
    }
    // Errors left by earlier calls must not be taken for this upload's.
    Renderer::checkGLError("before a texture upload");
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        logPrint(kLogError, kTag, "glGenTextures gave no name");
        return false;
    }
    // GL leaves a texture made without data undefined; ours start transparent.
    std::vector<std::uint8_t> zeros;
    if (!rgba) {
        zeros.assign(static_cast<std::size_t>(pixelsWide) * pixelsHigh * 4, 0);
        rgba = zeros.data();
    }
    GLStateCache::bindTexture2D(name);
    // The unpack alignment is shared GL state. Were it left at 8, a row of 3 texels (12 bytes)
    // would be read as 16 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // mipmapped_ is what was asked for and may not suit this size. A mipmapping filter on a
    // texture lacking its smaller levels makes it incomplete, and it would sample as black, so the
    // filter falls back to filter_.
    const bool mipmaps = mipmapped_ && Renderer::getInstance().canMipmap(pixelsWide, pixelsHigh);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : filter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logPrint(kLogError, kTag, "texture of %d x %d not created (GL error 0x%04x)", pixelsWide, pixelsHigh,
                 static_cast<unsigned>(error));
        GLStateCache::deleteTexture(name);
        return false;
    }
    name_ = name;
    contextGeneration_ = Renderer::getInstance().getContextGeneration();
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    return true;
}

bool Texture2D::initWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied) {
    leaveAtlas();
    if (name_ != 0 && contextGeneration_ == Renderer::getInstance().getContextGeneration()) {
        GLStateCache::deleteTexture(name_);
    }
    // Cleared before the upload, so a failed init leaves a texture with no name and no size, which
    // reloadWithData() then refuses.
    name_ = 0;
    pixelsWide_ = pixelsHigh_ = 0;
    contentSize_ = Size();
    if (!upload(rgba, pixelsWide, pixelsHigh)) return false;
    premultiplied_ = premultiplied;
    const float scale = Renderer::getInstance().getContentScaleFactor();
    contentSize_ = Size(pixelsWide / scale, pixelsHigh / scale);
    return true;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) {
        logPrint(kLogError, kTag, "texture from an empty image refused");
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), image->isPremultipliedAlpha());
}

bool Texture2D::initWithString(const std::string& text, const FontDefinition& definition) {
    Image* image = TextRenderer::getInstance().newImageForText(text, definition);
    if (!image) return false;
    const bool ok = initWithImage(image);
    image->release();
    if (ok) TextureReloadRegistry::getInstance().registerText(this, text, definition);
    return ok;
}

// Does nothing for a texture without a name or in a page, but filter_ and mipmapped_ stay set for
// the next upload(). Otherwise it leaves the texture bound, which setMipmapTexParameters() needs.
void Texture2D::applyFilter() {
    if (name_ == 0 || atlasPage_) return;
    GLStateCache::bindTexture2D(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped_ ? GL_LINEAR_MIPMAP_LINEAR : filter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_);
}

void Texture2D::setAntiAliasTexParameters() {
    filter_ = GL_LINEAR;
    mipmapped_ = false;
    applyFilter();
}

void Texture2D::setAliasTexParameters() {
    filter_ = GL_NEAREST;
    mipmapped_ = false;
    applyFilter();
}

bool Texture2D::setMipmapTexParameters() {
    if (atlasPage_) return true;
    if (name_ == 0 || contextGeneration_ != Renderer::getInstance().getContextGeneration()) {
        logPrint(kLogWarn, kTag, "mip levels asked for a texture without texels");
        return false;
    }
    if (!Renderer::getInstance().canMipmap(pixelsWide_, pixelsHigh_)) {
        logPrint(kLogWarn, kTag, "texture of %d x %d cannot have mip levels here: linear filtering kept", pixelsWide_,
                 pixelsHigh_);
        return false;
    }
    // filter_ also serves as the magnifying filter, which has no mipmapped form, so it is set to
    // linear apart from mipmapped_. glGenerateMipmap() works on the bound texture and so has to
    // follow applyFilter().
    filter_ = GL_LINEAR;
    mipmapped_ = true;
    applyFilter();
    glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

// Uses the size stored by the last good upload; a texture that never had one, or lost it in a
// failed init, is refused. mipmapped_ is kept, so upload() makes the levels again.
bool Texture2D::reloadWithData(const void* rgba) {
    // Its page is rebuilt by the atlas.
    if (atlasPage_) return false;
    if (pixelsWide_ <= 0 || pixelsHigh_ <= 0) return false;
    // The old name belongs to the lost context; deleting it here could hit a
    // new object with the same number.
    name_ = 0;
    const int wide = pixelsWide_;
    const int high = pixelsHigh_;
    return upload(rgba, wide, high);
}

}  // namespace engine
