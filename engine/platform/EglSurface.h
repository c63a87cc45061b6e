#pragma once

#include <string>

namespace engine {

class Image;

// A headless GL ES 2 drawing surface: an EGL pbuffer on Mesa's surfaceless
// platform (EGL_PLATFORM_SURFACELESS_MESA; llvmpipe without a GPU). Stands in
// for the host's window in tests, tools and the desktop host. One surface per
// process is the intended use.
class EglSurface {
public:
    EglSurface() = default;
    ~EglSurface();
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    // Display, RGBA8 config, ES 2 context and a width x height pbuffer, made
    // current. False, with a log line naming the failing step, otherwise.
    bool init(int width, int height);
    void destroy();
    bool isValid() const { return context_ != nullptr; }

    bool makeCurrent();
    // A new pbuffer of the size; the context (and every GL object) is kept.
    bool resize(int width, int height);
    // Destroys the context and makes a fresh one current: every GL object is
    // gone, as when a device loses its context. Follow with
    // Renderer::reloadAfterContextLoss().
    bool recreateContext();
    void swapBuffers();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // GL_RENDERER of the context ("" when none).
    std::string getRendererName() const;

    // The default framebuffer's pixels as a new image (count 1, owned by the
    // caller), top row first like a picture; null when there is no surface.
    Image* newImageFromFrame() const;
    // The pixels of a rectangle of the default framebuffer in GL's own order:
    // RGBA bytes, rows from the rectangle's bottom (x, y are GL's window
    // coordinates, origin bottom left). The rectangle must lie inside the
    // surface; false (logged) otherwise or without a surface.
    bool readPixels(int x, int y, int width, int height, unsigned char* rgba) const;
    // That image as a PNG, written atomically; false (logged) on failure.
    bool writeFramePng(const std::string& path) const;

private:
    bool createContext();
    bool createSurface(int width, int height);

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
