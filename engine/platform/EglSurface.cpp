#include "engine/platform/EglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderQueue.h"

namespace engine {

namespace {
const char* kTag = "EglSurface";

EGLDisplay display(void* d) {
    return static_cast<EGLDisplay>(d);
}
}  // namespace

EglSurface::~EglSurface() {
    destroy();
}

bool EglSurface::init(int width, int height) {
    // A second init starts from nothing: the old objects go first, even when the new size is then
    // refused.
    destroy();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logPrint(kLogError, kTag, "surface of %d x %d refused", width, height);
        return false;
    }
    // The surfaceless platform needs neither a window system nor a GPU; Mesa
    // falls back to llvmpipe.
    EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        logPrint(kLogError, kTag, "no surfaceless EGL display (EGL error 0x%04x)", eglGetError());
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        logPrint(kLogError, kTag, "eglInitialize failed (0x%04x)", eglGetError());
        return false;
    }
    // Stored only after initialization succeeded, because destroy() takes a non-null display_ as
    // the sign that there is something to tear down.
    display_ = dpy;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is checked as well.
    if (!eglChooseConfig(dpy, attributes, &config, 1, &count) || count < 1) {
        logPrint(kLogError, kTag, "no RGBA8 pbuffer config for GL ES 2");
        destroy();
        return false;
    }
    config_ = config;
    // eglCreateContext makes a context for the API bound to the thread, so this comes before
    // createContext().
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logPrint(kLogError, kTag, "GL ES API not available");
        destroy();
        return false;
    }
    if (!createSurface(width, height) || !createContext() || !makeCurrent()) {
        destroy();
        return false;
    }
    return true;
}

bool EglSurface::createSurface(int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display(display_), static_cast<EGLConfig>(config_), attributes);
    if (surface == EGL_NO_SURFACE) {
        logPrint(kLogError, kTag, "pbuffer of %d x %d not created (0x%04x)", width, height, eglGetError());
        return false;
    }
    // The members change only on success, so a failed call leaves the previous size in place.
    surface_ = surface;
    width_ = width;
    height_ = height;
    return true;
}

bool EglSurface::createContext() {
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context =
        eglCreateContext(display(display_), static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        logPrint(kLogError, kTag, "GL ES 2 context not created (0x%04x)", eglGetError());
        return false;
    }
    context_ = context;
    return true;
}

void EglSurface::destroy() {
    if (!display_) return;
    EGLDisplay dpy = display(display_);
    // Unbinding first matters: EGL defers the destruction of a context or surface that is still
    // current.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
    // The display is shared by the process (EGL hands out the same one to every
    // caller); terminating it would pull it from under other users.
    context_ = surface_ = config_ = nullptr;
    display_ = nullptr;
    width_ = height_ = 0;
}

bool EglSurface::makeCurrent() {
    if (!display_ || !context_ || !surface_) return false;
    if (!eglMakeCurrent(display(display_), static_cast<EGLSurface>(surface_), static_cast<EGLSurface>(surface_),
                        static_cast<EGLContext>(context_))) {
        logPrint(kLogError, kTag, "eglMakeCurrent failed (0x%04x)", eglGetError());
        return false;
    }
    return true;
}

bool EglSurface::resize(int width, int height) {
    if (!isValid()) return false;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logPrint(kLogError, kTag, "surface of %d x %d refused", width, height);
        return false;
    }
    EGLDisplay dpy = display(display_);
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The old pbuffer is kept until its replacement exists; on failure it is put back, made
    // current again and the call returns false.
    void* old = surface_;
    const int oldWidth = width_, oldHeight = height_;
    surface_ = nullptr;
    if (!createSurface(width, height)) {
        surface_ = old;
        width_ = oldWidth;
        height_ = oldHeight;
        makeCurrent();
        return false;
    }
    eglDestroySurface(dpy, static_cast<EGLSurface>(old));
    return makeCurrent();
}

bool EglSurface::recreateContext() {
    if (!isValid()) return false;
    EGLDisplay dpy = display(display_);
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    context_ = nullptr;
    // If createContext() fails, context_ stays null and isValid() turns false, though display_ and
    // surface_ are still held for destroy().
    return createContext() && makeCurrent();
}

void EglSurface::swapBuffers() {
    if (isValid()) eglSwapBuffers(display(display_), static_cast<EGLSurface>(surface_));
}

std::string EglSurface::getRendererName() const {
    if (!isValid()) return std::string();
    // glGetString answers for the context current on the calling thread and may return null, which
    // becomes an empty string.
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

Image* EglSurface::newImageFromFrame() const {
    if (!isValid()) return nullptr;
    Image* image = new Image();
    if (!image->initWithSize(width_, height_) || !readPixels(0, 0, width_, height_, image->getData())) {
        image->release();
        return nullptr;
    }
    // GL's rows start at the bottom.
    image->flipVertically();
    // Blending with premultiplied factors leaves premultiplied colours.
    image->setPremultipliedAlpha(true);
    return image;
}

bool EglSurface::readPixels(int x, int y, int width, int height, unsigned char* rgba) const {
    if (!isValid() || !rgba) return false;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > width_ - width || y > height_ - height) {
        logPrint(kLogError, kTag, "read of %d x %d at (%d, %d) is outside the %d x %d surface", width, height, x, y,
                 width_, height_);
        return false;
    }
    QuadRenderQueue::getInstance().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes are the format every GL ES implementation reads without conversion.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

bool EglSurface::writeFramePng(const std::string& path) const {
    Image* image = newImageFromFrame();
    if (!image) {
        logPrint(kLogError, kTag, "no frame to write to \"%s\"", path.c_str());
        return false;
    }
    const bool ok = image->saveToPngFile(path);
    image->release();
    return ok;
}

}  // namespace engine
