/*
 * Redirects drawing into a texture by attaching it to a framebuffer object. initWithSize() makes
 * the texture first and then the framebuffer around it; begin() saves the current framebuffer,
 * viewport, matrices and culling and installs its own, and end() puts them back. The quad queue is
 * flushed before the destination is switched, cleared or read, because queued quads belong to the
 * framebuffer that was bound when they arrived. The saved state lives in the object and on the
 * matrix stack, so nested targets must end in the reverse order of their begin() calls.
 */
#include "engine/render/RenderTarget.h"

#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "RenderTarget";
}

RenderTarget::~RenderTarget() {
    TextureReloadRegistry::getInstance().renderTargetDestroyed(this);
    // Ending first restores what begin() saved while this framebuffer and its texture still exist.
    if (active_) end();
    if (framebuffer_ != 0 && contextGeneration_ == Renderer::getInstance().getContextGeneration() &&
        Renderer::hasCurrentContext()) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    releaseAndClear(texture_);
}

RenderTarget* RenderTarget::create(int pixelsWide, int pixelsHigh) {
    RenderTarget* target = new RenderTarget();
    if (!target->initWithSize(pixelsWide, pixelsHigh)) {
        target->release();
        return nullptr;
    }
    return autoreleased(target);
}

int RenderTarget::getPixelsWide() const {
    return texture_ ? texture_->getPixelsWide() : 0;
}
int RenderTarget::getPixelsHigh() const {
    return texture_ ? texture_->getPixelsHigh() : 0;
}

bool RenderTarget::initWithSize(int pixelsWide, int pixelsHigh) {
    if (texture_) {
        logPrint(kLogError, kTag, "render target initialised twice");
        return false;
    }
    Texture2D* texture = new Texture2D();
    // No pixels are passed, so the transparent start comes from the clear in
    // createFramebuffer(true).
    if (!texture->initWithData(nullptr, pixelsWide, pixelsHigh, true)) {
        texture->release();
        logPrint(kLogError, kTag, "render target of %d x %d refused", pixelsWide, pixelsHigh);
        return false;
    }
    texture_ = texture;
    if (!createFramebuffer(true)) {
        // With texture_ back at null the size getters report 0, and a later initWithSize() is not
        // refused as a second one.
        releaseAndClear(texture_);
        return false;
    }
    TextureReloadRegistry::getInstance().renderTargetCreated(this);
    return true;
}

bool RenderTarget::createFramebuffer(bool clearTexture) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // GL raises an error when an incomplete framebuffer is cleared. The clear colour is
    // context-wide state, so it is read first and put back.
    if (status == GL_FRAMEBUFFER_COMPLETE && clearTexture) {
        GLfloat previousClear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, previousClear);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(previousClear[0], previousClear[1], previousClear[2], previousClear[3]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logPrint(kLogError, kTag, "framebuffer incomplete (0x%04x)", static_cast<unsigned>(status));
        // The previous binding is already restored here; deleting a framebuffer that is still
        // bound makes GL fall back to framebuffer 0.
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer_ = 0;
        return false;
    }
    framebuffer_ = framebuffer;
    contextGeneration_ = Renderer::getInstance().getContextGeneration();
    return true;
}

void RenderTarget::rebuildFramebuffer() {
    // The old framebuffer died with its context.
    framebuffer_ = 0;
    active_ = false;
    // Without a texture name framebuffer_ stays 0, which makes begin() return at once and
    // newImage() return null.
    if (texture_ && texture_->getName() != 0) createFramebuffer(false);
}

void RenderTarget::begin() {
    if (active_ || framebuffer_ == 0) return;
    // Quads queued for the previous target belong there.
    QuadRenderQueue::getInstance().flush();
    active_ = true;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport counts pixels, while the projection below spans the texture's content size.
    glViewport(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh());
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.pushProjection();
    const Size size = texture_->getContentSize();
    matrices.setOrthographicProjection(size.width, size.height);
    matrices.pushModelView();
    matrices.loadModelViewIdentity();
    // Its own bounds while it is active; the previous ones come back at end().
    QuadRenderQueue& queue = QuadRenderQueue::getInstance();
    hadCullRect_ = queue.isCulling();
    // The rectangle is copied even when culling is off; hadCullRect_ decides at end() whether it
    // is used.
    queue.getCullRect(previousCull_[0], previousCull_[1], previousCull_[2], previousCull_[3]);
    queue.setCullRect(0.0f, 0.0f, size.width, size.height);
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
    // On a target that is already active begin() does nothing but the clear still happens; without
    // a framebuffer neither has an effect.
    begin();
    clear(r, g, b, a);
}

void RenderTarget::clear(float r, float g, float b, float a) {
    if (!active_) return;
    // Quads queued earlier must be drawn before the clear, or they would appear on top of the
    // cleared surface.
    QuadRenderQueue::getInstance().flush();
    GLfloat previous[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

void RenderTarget::end() {
    if (!active_) return;
    QuadRenderQueue& queue = QuadRenderQueue::getInstance();
    // Draws what was queued for this target while its framebuffer, viewport and projection are
    // still in force.
    queue.flush();
    if (hadCullRect_) {
        queue.setCullRect(previousCull_[0], previousCull_[1], previousCull_[2], previousCull_[3]);
    } else {
        queue.clearCullRect();
    }
    active_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    MatrixStack& matrices = MatrixStack::getInstance();
    // One pop for each push in begin(); the early return above keeps the stacks balanced when
    // end() is called twice.
    matrices.popModelView();
    matrices.popProjection();
}

Image* RenderTarget::newImage(bool flipRows) {
    if (!texture_ || framebuffer_ == 0) return nullptr;
    // Pending quads go to whichever framebuffer is bound now. If it is this one, they belong to
    // the picture read below.
    QuadRenderQueue::getInstance().flush();
    const int wide = texture_->getPixelsWide();
    const int high = texture_->getPixelsHigh();
    Image* image = new Image();
    if (!image->initWithSize(wide, high)) {
        image->release();
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows are written without padding. Under an alignment of 8, a width of 3 (12 bytes a row)
    // would put rows 16 bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, wide, high, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    image->setPremultipliedAlpha(texture_->hasPremultipliedAlpha());
    if (flipRows) image->flipVertically();
    return image;
}

}  // namespace engine
