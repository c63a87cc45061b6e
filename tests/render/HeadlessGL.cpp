/*
 * Gives rendering tests one shared headless GL surface and a known GL state at the start of each
 * test. SetUp rebuilds that state step by step, the test draws and reads pixels back, and TearDown
 * releases pooled objects before looking for GL errors. Colours are compared with a tolerance per
 * channel.
 */
#include "tests/render/HeadlessGL.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"

namespace render_test {

// The initialiser runs once, and its result is kept even when it is null, so after a failed init
// every later test stops at the assertion in SetUp without another try.
engine::EglSurface* sharedSurface() {
    // Deliberately never destroyed: objects released at exit may still call GL.
    static engine::EglSurface* surface = [] {
        auto* s = new engine::EglSurface();
        if (!s->init(RenderTest::kWidth, RenderTest::kHeight)) {
            delete s;
            return static_cast<engine::EglSurface*>(nullptr);
        }
        engine::Renderer::getInstance().initGLState();
        return s;
    }();
    return surface;
}

std::string findTestFont() {
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
    };
    for (const char* path : candidates) {
        if (engine::FileUtils::getInstance().isFileExist(path)) return path;
    }
    // An empty result tells the caller that none of the listed fonts is installed.
    return std::string();
}

void RenderTest::SetUp() {
    surface_ = sharedSurface();
    ASSERT_NE(surface_, nullptr) << "no headless EGL context (surfaceless Mesa)";
    ASSERT_TRUE(surface_->makeCurrent());
    // The surface is shared, so a size left by an earlier test is put back before the viewport and
    // projection are set from the same constants.
    if (surface_->getWidth() != kWidth || surface_->getHeight() != kHeight) {
        ASSERT_TRUE(surface_->resize(kWidth, kHeight));
    }
    // The cache must forget what it recorded before initGLState sets the state again, or calls
    // could be skipped as already done.
    engine::GLStateCache::invalidate();
    ASSERT_TRUE(engine::Renderer::getInstance().initGLState());
    engine::Renderer::getInstance().setContentScaleFactor(1.0f);
    // An earlier test may have left its own framebuffer bound, and the clear below would then go
    // there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    engine::MatrixStack& matrices = engine::MatrixStack::getInstance();
    matrices.reset();
    matrices.setOrthographicProjection(static_cast<float>(kWidth), static_cast<float>(kHeight));
    engine::DrawPrimitives::reinit();
    engine::Renderer::getInstance().resetCounters();
    clear(0, 0, 0, 0);
}

void RenderTest::TearDown() {
    // Draining first lets GL calls made by released objects count in the error check below.
    engine::AutoreleasePool::getInstance().drain();
    // The surface is null when SetUp failed, and TearDown still runs then.
    if (surface_) {
        EXPECT_TRUE(engine::Renderer::checkGLError("end of test")) << "a GL error was left behind";
    }
}

void RenderTest::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The origin is the bottom left corner, as glReadPixels counts rows upwards.
engine::Color4B RenderTest::pixel(int x, int y) const {
    unsigned char p[4] = {0, 0, 0, 0};
    // Sprites visited by the test wait in the queue until something draws them.
    engine::QuadRenderQueue::getInstance().flush();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance) {
    // With a tolerance of 2, 250 against 252 passes and 250 against 253 fails. Alpha is held to
    // the same limit.
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream text;
    text << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ", "
         << int(expected.a) << ") within " << tolerance;
    return ::testing::AssertionFailure() << text.str();
}

}  // namespace render_test
