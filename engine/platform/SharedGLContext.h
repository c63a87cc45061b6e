#pragma once

#include <EGL/egl.h>

#include <mutex>

namespace engine {

// A second EGL context that shares the objects (textures, buffers) of the
// context current on the drawing thread, for another thread to make GL
// objects on while the drawing thread goes on: a driver's allocation of a
// large texture can cost several times filling it.
//
// The drawing thread calls prepare() with the renderer's context generation;
// the context is made once per generation (surfaceless where EGL offers it,
// else on a 1 x 1 pbuffer) and made again after a lost context. The worker
// holds mutex() around bind() ... unbind(), so one worker at a time uses it;
// what it makes must be finished (glFinish) before the drawing thread uses
// it, and belongs to generation(). Where no shared context can be had (no
// EGL context current, no configuration, no surface), prepare() says so and
// callers do the work on the drawing thread.
class SharedGLContext {
public:
    // The one of the process, never destroyed (like the atlas it serves).
    static SharedGLContext& getInstance();

    // On the drawing thread: for its current context of this generation;
    // false when none can be had (not tried again until the generation
    // changes).
    bool prepare(unsigned generation);

    // On a worker thread, holding mutex() throughout.
    std::mutex& mutex() { return mutex_; }
    // The generation the context was made for (0 before the first prepare).
    unsigned generation() const { return generation_; }
    // Makes the context current on the calling thread; false without one.
    bool bind() const;
    // Leaves it and releases the thread's EGL state (the thread is ending).
    void unbind() const;

private:
    SharedGLContext() = default;
    void destroy();

    std::mutex mutex_;
    unsigned generation_ = 0;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace engine
