#pragma once

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/Clock.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/render/HeadlessGL.h"

namespace scene_render_test {

// The headless context as the director's 64 x 64 window, a manual clock, and
// a running scene to add nodes to.
class SceneRenderTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        engine::GLView* view = engine::GLView::getInstance();
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view);
        director()->setContentScaleFactor(1.0f);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    void TearDown() override {
        director()->reset();
        RenderTest::TearDown();
    }
    engine::Director* director() { return engine::Director::getInstance(); }
    // One frame: ticks, draws the scene, drains the pool.
    void frame(double seconds = 0.0) {
        clock_.clock().advance(seconds);
        director()->mainLoop();
    }
    // A texture of the given pixels (rows top first), nearest filtering so
    // texels do not bleed into each other when scaled up.
    static engine::Texture2D* texture(const std::vector<engine::Color4B>& pixels, int wide, int high) {
        engine::Texture2D* t = engine::Texture2D::createWithData(pixels.data(), wide, high, true);
        if (t) t->setAliasTexParameters();
        return t;
    }

    engine::ScopedManualClock clock_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace scene_render_test
