// Drawing primitives, matrices, blending and the state cache, checked by the
// pixels they leave in a 64 x 64 frame.
#include <GLES2/gl2.h>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Renderer.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::Color4B;
using engine::Color4F;
using engine::DrawPrimitives;
using engine::Point;
using engine::Renderer;
using render_test::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlank(0, 0, 0, 0);

class PrimitivesTest : public render_test::RenderTest {};

TEST_F(PrimitivesTest, BuiltInProgramHasTheNamedUniforms) {
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance().getProgram(engine::GLProgram::kShaderPosition_uColor);
    // ASSERT stops the test here, since the lines below dereference the program.
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(engine::GLProgram::kShaderPosition_uColor, "ShaderPosition_uColor");
    // GL answers -1 for a uniform that the linked program does not have, so any other value proves
    // the name is in use.
    EXPECT_NE(program->getUniformLocation("u_color"), -1);
    EXPECT_NE(program->getUniformLocation("u_pointSize"), -1);
    EXPECT_NE(program->getMVPMatrixLocation(), -1);
    EXPECT_NE(engine::GLProgramCache::getInstance().getProgram(engine::GLProgram::kShaderPositionTextureColor),
              nullptr);
}

TEST_F(PrimitivesTest, FilledShapesCoverTheirInsideOnly) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. A lambda
        // with a capture would not convert to it.
        void (*draw)();
        Point inside[2];
        Point outside[2];
    };
    const Case cases[] = {
        {"solid rect",
         [] { DrawPrimitives::drawSolidRect(Point(10, 10), Point(30, 20), Color4F(1, 0, 0, 1)); },
         {Point(11, 11), Point(29, 19)},
         {Point(31, 15), Point(20, 21)}},
        {"solid poly (fan)",
         [] {
             // The long side is the line x + y = 40. (15, 20) adds up to 35 and is inside, (30,
             // 30) adds up to 60 and is outside, and (45, 2) is past the right corner.
             const Point triangle[] = {Point(0, 0), Point(40, 0), Point(0, 40)};
             DrawPrimitives::drawSolidPoly(triangle, 3, Color4F(1, 0, 0, 1));
         },
         {Point(5, 5), Point(15, 20)},
         {Point(30, 30), Point(45, 2)}},
        {"solid strip",
         [] {
             // A band from (10, 40) to (50, 50) as one strip.
             const Point strip[] = {Point(10, 50), Point(10, 40), Point(50, 50), Point(50, 40)};
             // The points alternate between top and bottom, so triangles 0-1-2 and 1-2-3 share a
             // diagonal and fill the whole band. Listed around the outline instead, they would
             // leave part of it empty.
             DrawPrimitives::drawSolidStrip(strip, 4, Color4F(1, 0, 0, 1));
         },
         {Point(12, 42), Point(48, 48)},
         {Point(30, 38), Point(52, 45)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(0, 0, 0, 0);
        // The counter is cleared for each case, so the check for one draw call measures this shape
        // alone.
        Renderer::getInstance().resetCounters();
        c.draw();
        EXPECT_EQ(Renderer::getInstance().getDrawCalls(), 1u);
        for (const Point& p : c.inside) EXPECT_TRUE(colorNear(pixel(int(p.x), int(p.y)), kRed)) << p.x << "," << p.y;
        for (const Point& p : c.outside) EXPECT_TRUE(colorNear(pixel(int(p.x), int(p.y)), kBlank)) << p.x << "," << p.y;
    }
}

TEST_F(PrimitivesTest, OutlinesLinesAndPointsUseTheDrawColourAndSizes) {
    DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
    // The half coordinates run through pixel centres, so a one-pixel line falls clearly on row 10
    // or column 10 and does not sit on the border between two.
    const Point square[] = {Point(10.5f, 10.5f), Point(40.5f, 10.5f), Point(40.5f, 40.5f), Point(10.5f, 40.5f)};
    // The last argument closes the outline from (10.5, 40.5) back to (10.5, 10.5). The pixel at
    // (10, 25) lies on that edge and would stay blank without it.
    DrawPrimitives::drawPoly(square, 4, true);
    const Color4B green(0, 255, 0, 255);
    EXPECT_TRUE(colorNear(pixel(25, 10), green));   // bottom edge
    EXPECT_TRUE(colorNear(pixel(10, 25), green));   // closing edge
    EXPECT_TRUE(colorNear(pixel(25, 25), kBlank));  // not filled

    clear(0, 0, 0, 0);
    // Five pixels centred on y = 32 reach from 29.5 to 34.5, so rows 30 and 33 are covered and row
    // 37 is not.
    DrawPrimitives::setLineWidth(5.0f);
    // Each two points make one separate segment: a horizontal line across the frame and a short
    // vertical one that ends at y = 10.
    const Point segments[] = {Point(0, 32), Point(64, 32), Point(32, 0), Point(32, 10)};
    DrawPrimitives::drawLines(segments, 4);
    // The width is kept between calls, so it goes back to 1 before anything else is drawn.
    DrawPrimitives::setLineWidth(1.0f);
    EXPECT_TRUE(colorNear(pixel(5, 30), green));  // within the 5-pixel width
    EXPECT_TRUE(colorNear(pixel(5, 33), green));
    EXPECT_TRUE(colorNear(pixel(5, 37), kBlank));
    EXPECT_TRUE(colorNear(pixel(32, 5), green));    // second pair
    EXPECT_TRUE(colorNear(pixel(32, 20), kBlank));  // pairs are not joined

    clear(0, 0, 0, 0);
    // A point of size 8 centred on (20, 20) covers 16 to 24 on both axes. Pixel 17 is therefore
    // inside and pixel 26 outside.
    DrawPrimitives::setPointSize(8.0f);
    DrawPrimitives::drawPoint(Point(20, 20));
    EXPECT_TRUE(colorNear(pixel(17, 17), green));
    EXPECT_TRUE(colorNear(pixel(26, 26), kBlank));
}

TEST_F(PrimitivesTest, ReinitRestoresDefaults) {
    DrawPrimitives::setDrawColor4F(0.2f, 0.3f, 0.4f, 0.5f);
    DrawPrimitives::setPointSize(9.0f);
    DrawPrimitives::reinit();
    EXPECT_EQ(DrawPrimitives::getDrawColor(), Color4F(1, 1, 1, 1));
    EXPECT_EQ(DrawPrimitives::getPointSize(), 1.0f);
    // Drawing after the reset checks that shapes still reach the frame, not just that the stored
    // values went back.
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(8, 8), Color4F(0, 0, 1, 1));
    EXPECT_TRUE(colorNear(pixel(4, 4), Color4B(0, 0, 255, 255)));
}

TEST_F(PrimitivesTest, ModelViewStackMovesDrawingAndPopsBack) {
    engine::MatrixStack& matrices = engine::MatrixStack::getInstance();
    matrices.pushModelView();
    matrices.translateModelView(32, 32);
    // The scale applies to the shape before the translation does, so corner 5 lands on 32 + 2 * 5
    // = 42. In the opposite order corner 0 would land on (0 + 32) * 2 = 64, outside the frame.
    matrices.scaleModelView(2, 2);
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(5, 5), Color4F(1, 0, 0, 1));  // lands on 32..42
    matrices.popModelView();
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(5, 5), Color4F(0, 0, 1, 1));  // identity again
    EXPECT_TRUE(colorNear(pixel(40, 40), kRed));
    // This pixel is just below the moved square, whose lower edge is at y = 32.
    EXPECT_TRUE(colorNear(pixel(36, 30), kBlank));
    EXPECT_TRUE(colorNear(pixel(2, 2), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(matrices.getModelViewDepth(), 0u);

    testing_support::LogCapture log;
    // The push and pop above are balanced, so this pop has nothing to remove. It must log and
    // leave the identity in place.
    matrices.popModelView();
    EXPECT_TRUE(log.contains("empty stack"));
    EXPECT_TRUE(matrices.getModelView() == engine::Mat4::identity());
}

TEST_F(PrimitivesTest, BlendFunctionsMixAsTheirFactorsSay) {
    struct Case {
        engine::BlendFunc blend;
        Color4F source;
        Color4B expected;  // over opaque blue
    };
    // Each result is source * src + destination * dst, with blue (0, 0, 1, 1) below. In the
    // non-premultiplied case alpha is 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191. In the last case the
    // factor is 1 minus the destination, (1, 1, 0, 0), so white comes out yellow with zero alpha.
    const Case cases[] = {
        {engine::BlendFunc::DISABLE, Color4F(1, 0, 0, 0.5f), Color4B(255, 0, 0, 128)},
        // Premultiplied half-transparent red: (0.5, 0, 0, 0.5).
        {engine::BlendFunc::ALPHA_PREMULTIPLIED, Color4F(0.5f, 0, 0, 0.5f), Color4B(128, 0, 128, 255)},
        {engine::BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4F(1, 0, 0, 0.5f), Color4B(128, 0, 128, 191)},
        {engine::BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO), Color4F(1, 1, 1, 1), Color4B(255, 255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << c.blend.src << "/" << c.blend.dst);
        clear(0, 0, 1, 1);
        engine::GLStateCache::blendFunc(c.blend);
        DrawPrimitives::drawSolidRect(Point(0, 0), Point(16, 16), c.source);
        // Half of 255 is 127.5, which may round either way, and blending can round again. The
        // tolerance of 3 absorbs that.
        EXPECT_TRUE(colorNear(pixel(8, 8), c.expected, 3));
    }
}

TEST_F(PrimitivesTest, StateCacheSkipsRepeatsUntilInvalidated) {
    // This puts DISABLE into the cache, so the same request further down counts as a repeat.
    engine::GLStateCache::blendFunc(engine::BlendFunc::DISABLE);
    // Someone sets GL behind the cache's back.
    glEnable(GL_BLEND);
    // These factors drop the source and keep the destination. Red drawn this way leaves the blue
    // untouched, which makes it visible whether the cached call reached GL.
    glBlendFunc(GL_ZERO, GL_ONE);
    engine::GLStateCache::blendFunc(engine::BlendFunc::DISABLE);  // cached: no GL call
    clear(0, 0, 1, 1);
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(8, 8), Color4F(1, 0, 0, 1));
    EXPECT_TRUE(colorNear(pixel(4, 4), Color4B(0, 0, 255, 255))) << "the stale cache should have kept GL's setting";

    // The cache must be told to forget after outside GL calls. Only then does the same request go
    // through to GL and the red appear.
    engine::GLStateCache::invalidate();
    engine::GLStateCache::blendFunc(engine::BlendFunc::DISABLE);
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(8, 8), Color4F(1, 0, 0, 1));
    EXPECT_TRUE(colorNear(pixel(4, 4), kRed));
}

TEST_F(PrimitivesTest, CountersFollowFrames) {
    Renderer& renderer = Renderer::getInstance();
    DrawPrimitives::drawPoint(Point(1, 1));
    DrawPrimitives::drawLine(Point(1, 1), Point(5, 5));
    // Starting a frame moves the running count into the last-frame count and sets the running one
    // to zero. The expected 2 is the point and the line above.
    renderer.beginFrame();
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 2u);
    EXPECT_EQ(renderer.getDrawCalls(), 0u);
    // Empty input draws nothing and counts nothing.
    DrawPrimitives::drawPoly(nullptr, 0, true);
    // A count of 3 with no points must also draw nothing, so the pointer is tested as well as the
    // count.
    DrawPrimitives::drawSolidPoly(nullptr, 3, Color4F(1, 1, 1, 1));
    EXPECT_EQ(renderer.getDrawCalls(), 0u);
}

}  // namespace
