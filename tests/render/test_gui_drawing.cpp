// The board views' drawing primitives and the masking node, checked by the
// pixels they leave in the headless frame.
#include <GLES2/gl2.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "generic/gui/BrGenGuiDrawPrimitives.h"
#include "generic/gui/BrGenGuiMaskingNode.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/render/scene_render_support.h"

using engine::Color4B;
using engine::Color4F;
using engine::Point;
using engine::Rect;
using engine::Renderer;
using render_test::colorNear;

namespace {

const Color4F kRedF(1, 0, 0, 1);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlank(0, 0, 0, 0);

class GuiDrawingTest : public render_test::RenderTest {};

struct PixelCase {
    const char* name;
    std::function<void()> draw;
    unsigned drawCalls;
    std::vector<Point> inside;
    std::vector<Point> outside;
};

void checkCases(const std::vector<PixelCase>& cases, const std::function<Color4B(int, int)>& pixel) {
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Renderer::getInstance().resetCounters();
        c.draw();
        EXPECT_EQ(Renderer::getInstance().getDrawCalls(), c.drawCalls);
        for (const Point& p : c.inside) {
            EXPECT_TRUE(colorNear(pixel(int(p.x), int(p.y)), kRed)) << "inside " << p.x << ", " << p.y;
        }
        for (const Point& p : c.outside) {
            EXPECT_TRUE(colorNear(pixel(int(p.x), int(p.y)), kBlank)) << "outside " << p.x << ", " << p.y;
        }
    }
}

TEST_F(GuiDrawingTest, FilledShapesCoverTheirInsideOnly) {
    const Point centre(32, 32);
    const std::vector<PixelCase> cases = {
        // Octagon of diameter 20: the axis tips reach 10 out, the corners are cut.
        {"octo points, one fan each",
         [] {
             const Point dots[] = {Point(16, 16), Point(44, 44)};
             drawOctoPoints(dots, 2, 20, kRedF);
         },
         2,
         {Point(16, 16), Point(7, 16), Point(16, 24), Point(44, 44), Point(52, 44)},
         {Point(7, 7), Point(24, 24), Point(32, 32), Point(16, 27)}},
        {"diamond points",
         [] {
             const Point dot(32, 32);
             drawDiamondPoints(&dot, 1, 20, kRedF);
         },
         1,
         {Point(32, 32), Point(24, 32), Point(32, 40)},
         {Point(38, 38), Point(26, 26), Point(43, 32)}},
        {"solid circle",
         [] { drawSolidCircle(Point(32, 32), 10, 32, kRedF); },
         1,
         {Point(32, 32), Point(23, 32), Point(32, 40), Point(38, 38)},
         {Point(40, 40), Point(24, 24), Point(43, 32)}},
        {"dotted line: dots at the middles of equal pieces",
         [] { drawDottedLine(Point(0, 32), Point(60, 32), 3, 6, kRedF); },
         3,
         {Point(10, 32), Point(30, 32), Point(50, 32)},
         {Point(20, 32), Point(40, 32), Point(2, 32)}},
        {"dotted circle from the angle",
         [] { drawDottedCircle(Point(32, 32), 20, 0, 4, 6, kRedF); },
         4,
         {Point(52, 32), Point(32, 52), Point(12, 32), Point(32, 12)},
         {Point(32, 32), Point(46, 46)}},
        {"strip of a band around a corner",
         [] {
             const Point path[] = {Point(10, 10), Point(50, 10), Point(50, 50)};
             engine::PointArray* strip =
                 BrGenGuiUtils::getPolygonStripFromPath(engine::PointArray::createWithPoints(path, 3), 8);
             drawStripPoly(strip->data(), static_cast<unsigned>(strip->count()), kRedF);
         },
         1,
         {Point(8, 10), Point(30, 12), Point(53, 8), Point(50, 30), Point(52, 52)},
         {Point(30, 30), Point(30, 16), Point(44, 30), Point(56, 30)}},
        // Nothing, and no division by zero, for empty counts.
        {"zero counts draw nothing",
         [&centre] {
             drawSolidCircle(centre, 10, 0, kRedF);
             drawDottedLine(Point(0, 0), Point(60, 60), 0, 6, kRedF);
             drawDottedCircle(centre, 10, 0, 0, 6, kRedF);
             drawOctoPoints(nullptr, 3, 6, kRedF);
             drawLines(&centre, 0, kRedF);
         },
         0,
         {},
         {Point(32, 32), Point(42, 32), Point(30, 30)}},
    };
    checkCases(cases, [this](int x, int y) { return pixel(x, y); });
}

TEST_F(GuiDrawingTest, OctagonVerticesSnapTowardTheCentre) {
    // Diameter 7 at (20.3, 20.3): the right and top tips at 23.8 snap to 23,
    // so pixel column and row 23 (centres at 23.5) stay empty; unsnapped they
    // would be covered.
    const Point dot(20.3f, 20.3f);
    drawOctoPoints(&dot, 1, 7, kRedF);
    EXPECT_TRUE(colorNear(pixel(17, 20), kRed));
    EXPECT_TRUE(colorNear(pixel(22, 20), kRed));
    EXPECT_TRUE(colorNear(pixel(20, 22), kRed));
    EXPECT_TRUE(colorNear(pixel(16, 20), kBlank));
    EXPECT_TRUE(colorNear(pixel(23, 20), kBlank));
    EXPECT_TRUE(colorNear(pixel(20, 23), kBlank));
}

TEST_F(GuiDrawingTest, LinesAreSegmentPairsAndSurviveAShaderReload) {
    // Two separate segments, nothing between them.
    const Point segments[] = {Point(4, 10.5f), Point(28, 10.5f), Point(36, 10.5f), Point(60, 10.5f)};
    drawLines(segments, 4, kRedF);
    EXPECT_EQ(Renderer::getInstance().getDrawCalls(), 1u);
    EXPECT_TRUE(colorNear(pixel(10, 10), kRed));
    EXPECT_TRUE(colorNear(pixel(50, 10), kRed));
    EXPECT_TRUE(colorNear(pixel(32, 10), kBlank));

    // A rebuilt program is a new object: the cached uniform locations follow it.
    ASSERT_TRUE(engine::GLProgramCache::getInstance().reloadDefaultShaders());
    const Point later[] = {Point(4, 40.5f), Point(60, 40.5f)};
    drawLines(later, 2, Color4F(0, 1, 0, 1));
    EXPECT_TRUE(colorNear(pixel(32, 40), Color4B(0, 255, 0, 255)));
}

// A node whose own content is a dot, so the node's transform applies to it.
class DotNode : public engine::Node {
public:
    void draw() override {
        const Point dot(5, 5);
        drawOctoPoints(&dot, 1, 8, kRedF);
    }
};

// The director clears each frame to opaque black.
const Color4B kBackground(0, 0, 0, 255);

class GuiSceneDrawingTest : public scene_render_test::SceneRenderTest {};

TEST_F(GuiSceneDrawingTest, PrimitivesDrawInTheNodesSpace) {
    auto* node = new DotNode();
    ASSERT_TRUE(node->init());
    node->setPosition(Point(20, 30));
    node->setScale(2.0f);
    scene_->addChild(node);
    node->release();
    frame();
    // (5, 5) in the node is (30, 40) in the window; the dot is 16 wide there.
    EXPECT_TRUE(colorNear(pixel(30, 40), kRed));
    EXPECT_TRUE(colorNear(pixel(23, 40), kRed));
    EXPECT_TRUE(colorNear(pixel(5, 5), kBackground));
    EXPECT_TRUE(colorNear(pixel(40, 40), kBackground));
}

TEST_F(GuiSceneDrawingTest, MaskingNodeClipsItsSubtreeToTheRegion) {
    BrGenGuiMaskingNode* mask = BrGenGuiMaskingNode::create();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->getIsEnabled());
    EXPECT_EQ(mask->getClippingRegion(), Rect());
    // Content 20 x 20 anchored at its centre, placed at (30, 30): the region is
    // measured from the anchor, so (-5, -5, 20, 10) covers x 25..45, y 25..35.
    mask->setContentSize(engine::Size(20, 20));
    mask->setAnchorPoint(Point(0.5f, 0.5f));
    mask->setPosition(Point(30, 30));
    mask->setClippingRegion(Rect(-5, -5, 20, 10));
    // A child covering the whole window, drawn through its own subtree.
    engine::LayerColor* layer = engine::LayerColor::create(kRed, 64, 64);
    layer->setPosition(Point(-20, -20));
    mask->addChild(layer);
    engine::Node* holder = engine::Node::create();
    holder->addChild(mask);
    scene_->addChild(holder);
    // A sibling drawn after the mask is not clipped: the scissor test is off again.
    engine::LayerColor* after = engine::LayerColor::create(Color4B(0, 0, 255, 255), 4, 4);
    scene_->addChild(after);

    frame();
    EXPECT_EQ(mask->getLastScreenRect(), Rect(25, 25, 20, 10));
    EXPECT_TRUE(colorNear(pixel(26, 26), kRed));
    EXPECT_TRUE(colorNear(pixel(44, 34), kRed));
    for (const Point& p : {Point(24, 30), Point(46, 30), Point(30, 24), Point(30, 36), Point(60, 60)}) {
        EXPECT_TRUE(colorNear(pixel(int(p.x), int(p.y)), kBackground)) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(colorNear(pixel(1, 1), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);

    if (const char* out = std::getenv("LINKOLO_RENDER_OUT")) {
        surface_->writeFramePng(std::string(out) + "/gui_masking.png");
    }

    // Scaled by its parent, the box follows in window coordinates.
    holder->setScale(0.5f);
    frame();
    EXPECT_EQ(mask->getLastScreenRect(), Rect(12.5f, 12.5f, 10, 5));
    EXPECT_TRUE(colorNear(pixel(13, 13), kRed));
    EXPECT_TRUE(colorNear(pixel(24, 13), kBackground));
    holder->setScale(1.0f);

    // Disabled, it draws as a plain node.
    mask->setIsEnabled(false);
    frame();
    EXPECT_TRUE(colorNear(pixel(10, 10), kRed));
    EXPECT_TRUE(colorNear(pixel(60, 60), kRed));
}

TEST_F(GuiSceneDrawingTest, MirroredMaskClipsTheSamePixelsWithoutAGLError) {
    BrGenGuiMaskingNode* mask = BrGenGuiMaskingNode::create();
    mask->setPosition(Point(40, 40));
    mask->setScaleX(-1.0f);
    mask->setClippingRegion(Rect(0, 0, 10, 10));  // x 30..40 once mirrored
    engine::LayerColor* layer = engine::LayerColor::create(kRed, 64, 64);
    layer->setPosition(Point(-32, -40));
    mask->addChild(layer);
    scene_->addChild(mask);
    frame();
    EXPECT_EQ(mask->getLastScreenRect(), Rect(40, 40, -10, 10));
    EXPECT_TRUE(colorNear(pixel(35, 45), kRed));
    EXPECT_TRUE(colorNear(pixel(45, 45), kBackground));
    EXPECT_TRUE(Renderer::checkGLError("mirrored mask"));
}

}  // namespace
