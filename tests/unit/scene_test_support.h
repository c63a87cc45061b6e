#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/Clock.h"

namespace scene_test {

// A 320 x 480 window without a graphics context, a manual clock, and a
// director emptied after each test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = engine::GLView::getInstance();
        view_->setFrameSize(320, 480);
        view_->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::NoBorder);
        engine::Director::getInstance()->setOpenGLView(view_);
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
    }
    void TearDown() override {
        view_->cancelAllTouches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
    void advance(double seconds) { clock_.clock().advance(seconds); }
    // Advances the clock, then runs one frame.
    void frame(double seconds = 0.0) {
        advance(seconds);
        engine::Director::getInstance()->mainLoop();
    }
    engine::Director* director() { return engine::Director::getInstance(); }

    engine::ScopedManualClock clock_;
    engine::GLView* view_ = nullptr;
};

}  // namespace scene_test
