#include "engine/platform/HostGlue.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/EglSurface.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const char* kTag = "HostGlue";

EglSurface*& surface() {
    static EglSurface* owned = nullptr;
    return owned;
}

GLView* touchView() {
    // Touches go to the view the director draws in; before the first
    // surface there is none and the event is dropped.
    return Director::getInstance()->getOpenGLView();
}
}  // namespace

void HostGlue::frame() {
    Director::getInstance()->mainLoop();
    if (surface()) surface()->swapBuffers();
}

void HostGlue::touchBegan(int id, float x, float y) {
    if (GLView* view = touchView()) view->handleTouchBegin(id, x, y);
}

void HostGlue::touchMoved(int id, float x, float y) {
    if (GLView* view = touchView()) view->handleTouchMove(id, x, y);
}

void HostGlue::touchEnded(int id, float x, float y) {
    if (GLView* view = touchView()) view->handleTouchEnd(id, x, y);
}

void HostGlue::touchCancelled(int id, float x, float y) {
    if (GLView* view = touchView()) view->handleTouchCancel(id, x, y);
}

void HostGlue::enterBackground() {
    if (Application* app = Application::getInstance()) app->enterBackground();
}

void HostGlue::enterForeground() {
    if (Application* app = Application::getInstance()) app->enterForeground();
}

bool HostGlue::setWritableDirectory(const std::string& path) {
    if (path.empty()) {
        logPrint(kLogError, kTag, "empty writable directory refused");
        return false;
    }
    FileUtils::getInstance().setWritablePath(path);
    return true;
}

bool HostGlue::setAssetsDirectory(const std::string& path) {
    if (path.empty()) {
        logPrint(kLogError, kTag, "empty assets directory refused");
        return false;
    }
    const std::string root = path.back() == '/' ? path : path + "/";
    Renderer& renderer = Renderer::getInstance();
    renderer.addResourceDirectory(root);
    renderer.addResourceDirectory(root + "fonts/");
    if (!FileUtils::getInstance().isDirectoryExist(root + "fonts")) {
        logPrint(kLogWarn, kTag, "no fonts under %s: labels will be blank", root.c_str());
    }
    return true;
}

bool HostGlue::createSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        logPrint(kLogError, kTag, "surface of %d x %d refused", width, height);
        return false;
    }
    destroySurface();
    auto* made = new EglSurface();
    if (!made->init(width, height)) {
        delete made;
        return false;
    }
    surface() = made;
    return true;
}

bool HostGlue::resizeSurface(int width, int height) {
    if (!surface() || width <= 0 || height <= 0) return false;
    if (surface()->getWidth() == width && surface()->getHeight() == height) return true;
    return surface()->resize(width, height);
}

bool HostGlue::loseSurface() {
    if (GLView* view = touchView()) view->cancelAllTouches();
    if (!surface()) return false;
    return surface()->recreateContext();
}

void HostGlue::destroySurface() {
    delete surface();
    surface() = nullptr;
}

EglSurface* HostGlue::getSurface() {
    return surface();
}

Image* HostGlue::newImageFromFrame() {
    return surface() ? surface()->newImageFromFrame() : nullptr;
}

bool HostGlue::readFrame(int x, int y, int width, int height, std::uint32_t* argb) {
    EglSurface* shown = surface();
    if (!shown || !argb) {
        logPrint(kLogError, kTag, "no surface to read a frame from");
        return false;
    }
    // GL counts rows from the bottom; the rectangle's bottom row in GL is the
    // view's row y + height - 1.
    const long long glY = static_cast<long long>(shown->getHeight()) - y - height;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > shown->getWidth() - width || glY < 0) {
        logPrint(kLogError, kTag, "read of %d x %d at (%d, %d) is outside the %d x %d surface", width, height, x, y,
                 shown->getWidth(), shown->getHeight());
        return false;
    }
    // Kept between reads: a host reading every frame allocates nothing.
    static std::vector<unsigned char> rgba;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (!shown->readPixels(x, static_cast<int>(glY), width, height, rgba.data())) return false;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const unsigned char* in = rgba.data() + (static_cast<std::size_t>(height) - 1 - row) * stride;
        std::uint32_t* out = argb + static_cast<std::size_t>(row) * width;
        for (int column = 0; column < width; ++column, in += 4) {
            out[column] = (static_cast<std::uint32_t>(in[3]) << 24) | (static_cast<std::uint32_t>(in[0]) << 16) |
                          (static_cast<std::uint32_t>(in[1]) << 8) | in[2];
        }
    }
    return true;
}

}  // namespace engine
