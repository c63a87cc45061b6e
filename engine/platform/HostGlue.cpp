/*
 * Static entry points turn the platform's events into calls on the engine's shared objects: the
 * director, its view, the application, the file utilities and the renderer. The one piece of state
 * is the EGL surface held behind surface(), set by createSurface and released by destroySurface.
 * Resizing, context loss, buffer swaps and frame capture go through it and allow for its absence.
 */
#include "engine/platform/HostGlue.h"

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

}  // namespace engine
