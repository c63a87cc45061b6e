// Culling in the quad queue: quads outside the cull rectangle are not queued
// (nor drawn), quads meeting it are, and clearing it brings every quad back.
#include <GLES2/gl2.h>

#include <vector>

#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "tests/render/scene_render_support.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::QuadRenderQueue;
using engine::Sprite;

class CullRenderTest : public scene_render_test::SceneRenderTest {};

TEST_F(CullRenderTest, OnlyQuadsMeetingTheCullRectangleAreQueuedAndDrawn) {
    std::vector<Color4B> red(16, Color4B(255, 0, 0, 255));
    engine::Texture2D* t = texture(red, 4, 4);
    ASSERT_NE(t, nullptr);
    engine::Node* field = engine::Node::create();
    // Sprites of 4 x 4 points at x = 0, 8, ..., 56 on row y = 30.
    for (int i = 0; i < 8; ++i) {
        Sprite* s = Sprite::create(t);
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(Point(static_cast<float>(8 * i), 30.0f));
        field->addChild(s);
    }
    scene_->addChild(field);
    QuadRenderQueue& queue = QuadRenderQueue::getInstance();

    struct Case {
        float left, bottom, right, top;
        std::size_t kept;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 20.0f, 64.0f, 2},   // meets the sprites at 8 and 16
        {12.5f, 0.0f, 15.5f, 64.0f, 0},   // the gap between two sprites
        {12.0f, 0.0f, 16.0f, 64.0f, 2},   // an edge touching counts
        {0.0f, 40.0f, 64.0f, 64.0f, 0},   // above the row
        {64.0f, 64.0f, 0.0f, 0.0f, 8},    // corners in any order
    };
    for (const Case& c : cases) {
        queue.setCullRect(c.left, c.bottom, c.right, c.top);
        EXPECT_TRUE(queue.isCulling());
        field->visit();
        EXPECT_EQ(queue.getPendingQuadCount(), c.kept) << c.left << ", " << c.bottom << " - " << c.right;
        queue.discard();
        queue.clearCullRect();
    }
    EXPECT_FALSE(queue.isCulling());
    field->visit();
    EXPECT_EQ(queue.getPendingQuadCount(), 8u);
    queue.discard();

    // Drawn: a cull rectangle over the third sprite leaves the others out.
    queue.setCullRect(17.0f, 31.0f, 18.0f, 32.0f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    field->visit();
    queue.flush();
    queue.clearCullRect();
    EXPECT_EQ(pixel(17, 31).r, 255);
    EXPECT_EQ(pixel(9, 31).r, 0);
    EXPECT_EQ(pixel(25, 31).r, 0);
}

}  // namespace
