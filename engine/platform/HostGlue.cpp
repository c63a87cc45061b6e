#include "engine/platform/HostGlue.h"

#include <cstddef>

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

// Returns a reference, so that createSurface and destroySurface can assign the pointer through it;
// null means the glue owns no surface.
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
    // The swap follows the director's frame, so what is shown is the frame just run.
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
    // back() needs a non-empty string, which the check above ensures. "game" becomes "game/",
    // while "game/" stays as it is.
    const std::string root = path.back() == '/' ? path : path + "/";
    Renderer& renderer = Renderer::getInstance();
    renderer.addResourceDirectory(root);
    renderer.addResourceDirectory(root + "fonts/");
    // A missing folder only warns: both directories are registered by now and the call still
    // succeeds.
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
    // A refused size leaves the old surface in place, but from here on it is gone: if init fails,
    // the glue has no surface.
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
    // Runs before the surface check, so touches are cancelled even when the glue owns no surface.
    if (GLView* view = touchView()) view->cancelAllTouches();
    if (!surface()) return false;
    return surface()->recreateContext();
}

void HostGlue::destroySurface() {
    delete surface();
    // Clearing the pointer keeps a later createSurface, which calls this first, from deleting the
    // same surface twice.
    surface() = nullptr;
}

EglSurface* HostGlue::getSurface() {
    return surface();
}

Image* HostGlue::newImageFromFrame() {
    return surface() ? surface()->newImageFromFrame() : nullptr;
}

bool HostGlue::canReadFrame(int x, int y, int width, int height) {
    EglSurface* shown = surface();
    if (!shown) {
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
    return true;
}

namespace {
// The pixel GL wrote as R, G, B, A bytes, as 0xAARRGGBB.
std::uint32_t argbOf(const std::uint32_t* rgba) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(rgba);
    return (static_cast<std::uint32_t>(bytes[3]) << 24) | (static_cast<std::uint32_t>(bytes[0]) << 16) |
           (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[2];
}
}  // namespace

bool HostGlue::readFrame(int x, int y, int width, int height, std::uint32_t* argb) {
    if (!argb) {
        logPrint(kLogError, kTag, "no buffer to read a frame into");
        return false;
    }
    if (!canReadFrame(x, y, width, height)) return false;
    EglSurface* shown = surface();
    const int glY = shown->getHeight() - y - height;
    // GL writes its RGBA bytes straight into argb (four bytes a pixel, as
    // many as argb holds), bottom row first; each pair of rows is then
    // swapped and converted in place. No buffer of the read's own size: a
    // host's first read of a whole frame touches no fresh memory but its own.
    if (!shown->readPixels(x, glY, width, height, reinterpret_cast<unsigned char*>(argb))) return false;
    for (int top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
        std::uint32_t* upper = argb + static_cast<std::size_t>(top) * width;
        std::uint32_t* lower = argb + static_cast<std::size_t>(bottom) * width;
        for (int column = 0; column < width; ++column) {
            const std::uint32_t fromLower = argbOf(lower + column);
            const std::uint32_t fromUpper = argbOf(upper + column);
            upper[column] = fromLower;
            lower[column] = fromUpper;
        }
    }
    return true;
}

}  // namespace engine
