#pragma once

#include "engine/platform/EglSurface.h"
#include "engine/render/Renderer.h"

// The one headless GL context of a host test program, made on first use and
// kept current for the rest of the process. Null when it cannot be made.
inline engine::EglSurface* hostGlSurface() {
    static engine::EglSurface* surface = [] {
        auto* made = new engine::EglSurface();
        if (!made->init(64, 64) || !engine::Renderer::getInstance().initGLState()) {
            delete made;
            return static_cast<engine::EglSurface*>(nullptr);
        }
        return made;
    }();
    return surface;
}
