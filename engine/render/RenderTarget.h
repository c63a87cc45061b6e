#pragma once

#include <GLES2/gl2.h>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

// An offscreen framebuffer drawing into its own RGBA texture (premultiplied,
// as drawing with premultiplied blending produces). Between begin() and end()
// everything drawn lands in the texture, with a projection of the target's
// size in points and (0, 0) at its bottom left. Texture row 0 (t = 0) holds
// the bottom of what was drawn, so a sprite showing the texture upright is
// flipped vertically.
class RenderTarget : public Ref {
public:
    RenderTarget() = default;
    ~RenderTarget() override;

    // Scheduled for deferred release; null (logged) when the size is refused.
    static RenderTarget* create(int pixelsWide, int pixelsHigh);
    bool initWithSize(int pixelsWide, int pixelsHigh);

    Texture2D* getTexture() const { return texture_; }
    int getPixelsWide() const;
    int getPixelsHigh() const;
    bool isActive() const { return active_; }

    // Binds the framebuffer and sets viewport, projection (pushed) and an
    // identity model-view (pushed). A second begin() without end() is ignored.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Clears the colour buffer; only while active.
    void clear(float r, float g, float b, float a);
    // Restores the previous framebuffer, viewport and matrices.
    void end();

    // A new image (count 1, owned by the caller) of the texture's content in
    // texture order: first row = t = 0 = the bottom of what was drawn, so
    // Texture2D::initWithImage reproduces the texture exactly. With
    // `flipRows` the rows are reversed (picture order). Null when not ready.
    Image* newImage(bool flipRows = false);

    // Used by TextureReloadRegistry once the texture has its new name.
    void rebuildFramebuffer();

private:
    // `clearTexture`: a new target starts transparent; a rebuilt one keeps
    // what its texture was refilled with.
    bool createFramebuffer(bool clearTexture);

    Texture2D* texture_ = nullptr;
    GLuint framebuffer_ = 0;
    unsigned contextGeneration_ = 0;
    bool active_ = false;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
    bool hadCullRect_ = false;
    float previousCull_[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

}  // namespace engine
