// Host-drawn pictures shown by the engine: a disc, a star and a line drawn
// by the reference host, shown through sprites in a headless GL context.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/host/HostGl.h"
#include "tests/host/HostJvm.h"

using engine::Color4B;
using engine::Color4F;
using engine::Point;
using engine::Size;
using engine::Texture2D;

namespace {

constexpr int kSide = 64;

class HostBitmapRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(bindBitmapCallbackToThisProgram(hostEnv())); }

    void SetUp() override {
        surface_ = hostGlSurface();
        ASSERT_NE(surface_, nullptr);
        ASSERT_TRUE(surface_->makeCurrent());
        if (surface_->getWidth() != kSide || surface_->getHeight() != kSide) {
            ASSERT_TRUE(surface_->resize(kSide, kSide));
        }
        prepareFrame();
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_TRUE(engine::Renderer::checkGLError("end of test"));
    }

    static void prepareFrame() {
        engine::GLStateCache::invalidate();
        ASSERT_TRUE(engine::Renderer::getInstance().initGLState());
        engine::Renderer::getInstance().setContentScaleFactor(1.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSide, kSide);
        engine::MatrixStack& matrices = engine::MatrixStack::getInstance();
        matrices.reset();
        matrices.setOrthographicProjection(kSide, kSide);
        engine::DrawPrimitives::reinit();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A sprite of the texture with its bottom left corner at (x, y), points.
    static void draw(Texture2D* texture, float x, float y) {
        engine::Sprite* sprite = engine::Sprite::create(texture);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(x, y);
        sprite->visit();
    }

    // (x, y) in GL coordinates: (0, 0) is the bottom left.
    static Color4B pixel(int x, int y) {
        unsigned char p[4] = {0, 0, 0, 0};
        // Visited sprites wait in the queue until something draws them.
        engine::QuadRenderQueue::getInstance().flush();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    static ::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance = 3) {
        const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a) << ")";
    }

    engine::EglSurface* surface_ = nullptr;
};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kNothing(0, 0, 0, 0);

}  // namespace

TEST_F(HostBitmapRenderTest, DiscStarAndLineShowWhereTheyAreDrawnAndSurviveAContextLoss) {
    Texture2D* disc = BrGenGuiUtils::textureCircleInRect(20, 20, 9, Color4F(1, 0, 0, 1), Color4F(0, 0, 0, 0), 0);
    Texture2D* star = BrGenGuiUtils::textureStarInRect(24, 24, Color4F(0, 1, 0, 1));
    // From the picture's top left to its bottom right (bitmap y runs down).
    Texture2D* line =
        BrGenGuiUtils::textureLineInRect(Size(26, 26), Point(0, 0), Point(20, 20), 4, Color4F(0, 0, 1, 1));
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(star, nullptr);
    ASSERT_NE(line, nullptr);
    disc->retain();
    star->retain();
    line->retain();

    auto drawAndCheck = [&](const char* when) {
        SCOPED_TRACE(when);
        draw(disc, 2, 2);
        draw(star, 30, 2);
        draw(line, 2, 34);
        EXPECT_TRUE(near(pixel(12, 12), kRed));
        EXPECT_TRUE(near(pixel(3, 3), kNothing));    // the disc's corner
        EXPECT_TRUE(near(pixel(42, 14), kGreen));    // the star's middle
        EXPECT_TRUE(near(pixel(31, 25), kNothing));  // its top left corner
        EXPECT_TRUE(near(pixel(15, 47), kBlue));     // the middle of the line
        EXPECT_TRUE(near(pixel(8, 53), kBlue, 40));  // near its upper left end
        EXPECT_TRUE(near(pixel(24, 56), kNothing));  // the picture's top right corner
        EXPECT_TRUE(near(pixel(60, 60), kNothing));
    };
    drawAndCheck("first context");

    // A lost context: the textures come back from their registered images.
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(engine::Renderer::getInstance().reloadAfterContextLoss());
    prepareFrame();
    drawAndCheck("after the context was re-created");

    disc->release();
    star->release();
    line->release();
}
