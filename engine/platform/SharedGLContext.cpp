#include "engine/platform/SharedGLContext.h"

#include <cstring>

#include "engine/platform/Log.h"

namespace engine {

namespace {
const char* kTag = "SharedGLContext";
}

SharedGLContext& SharedGLContext::getInstance() {
    static SharedGLContext* context = new SharedGLContext();
    return *context;
}

bool SharedGLContext::prepare(unsigned generation) {
    // Only the drawing thread changes what is read here.
    if (generation_ == generation) return context_ != EGL_NO_CONTEXT;
    // A worker under way finishes with the context it has.
    std::lock_guard<std::mutex> lock(mutex_);
    destroy();
    generation_ = generation;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext shared = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || shared == EGL_NO_CONTEXT) return false;
    EGLint configId = 0;
    if (!eglQueryContext(display, shared, EGL_CONFIG_ID, &configId)) return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1) return false;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, shared, attributes);
    if (context == EGL_NO_CONTEXT) {
        logPrint(kLogWarn, kTag, "no context sharing the current one (0x%04x)", eglGetError());
        return false;
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    EGLSurface surface = EGL_NO_SURFACE;
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {
            logPrint(kLogWarn, kTag, "no surface for the shared context (0x%04x)", eglGetError());
            eglDestroyContext(display, context);
            return false;
        }
    }
    display_ = display;
    context_ = context;
    surface_ = surface;
    return true;
}

bool SharedGLContext::bind() const {
    return context_ != EGL_NO_CONTEXT && eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void SharedGLContext::unbind() const {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglReleaseThread();
}

void SharedGLContext::destroy() {
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
    display_ = EGL_NO_DISPLAY;
}

}  // namespace engine
