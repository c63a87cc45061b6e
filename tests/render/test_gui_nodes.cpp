// The cursor that stays inside the window and the hit test of a node against
// a world point, in the director's window.
#include "engine/core/GLView.h"
#include "generic/gui/BrGenGuiCursor.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/render/scene_render_support.h"

using engine::Point;

namespace {

class GuiNodesTest : public scene_render_test::SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        if (HasFatalFailure()) return;
        // A phone window in portrait.
        engine::GLView* view = engine::GLView::getInstance();
        view->setFrameSize(320, 480);
        view->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        // The cursor's parent: moved and scaled, so its space is not the world's.
        parent_ = engine::Node::create();
        parent_->setPosition(Point(100, 50));
        parent_->setScale(2.0f);
        scene_->addChild(parent_);
        cursor_ = new BrGenGuiCursor();
        ASSERT_TRUE(cursor_->init());
        parent_->addChild(cursor_);
    }
    void TearDown() override {
        if (cursor_) cursor_->release();
        SceneRenderTest::TearDown();
    }
    // The parent point whose world position is `world`.
    Point fromWorld(const Point& world) const { return parent_->convertToNodeSpace(world); }

    engine::Node* parent_ = nullptr;
    BrGenGuiCursor* cursor_ = nullptr;
};

TEST_F(GuiNodesTest, CursorIsClampedIntoTheWindowInWorldCoordinates) {
    EXPECT_TRUE(cursor_->getIsBounded());
    EXPECT_EQ(cursor_->getBoundingOffset(), 0.0f);
    struct Case {
        const char* name;
        float offset;
        Point world;
        Point expectedWorld;
    } cases[] = {
        {"offset 10, above and left", 10, Point(-5, 500), Point(10, 470)},
        {"no offset, below and right", 0, Point(400, -20), Point(320, 0)},
        {"offset 10, inside", 10, Point(160, 240), Point(160, 240)},
        {"offset 10, on the inset edge", 10, Point(10, 470), Point(10, 470)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor_->setBoundingOffset(c.offset);
        const Point asked = fromWorld(c.world);
        cursor_->setPosition(asked);
        EXPECT_EQ(parent_->convertToWorldSpace(cursor_->getPosition()), c.expectedWorld);
        EXPECT_EQ(cursor_->calculatePosition(asked), cursor_->getPosition());
        EXPECT_EQ(cursor_->testPosition(asked), c.world == c.expectedWorld);
        EXPECT_TRUE(cursor_->testCurrentPosition());
    }
    // Not clamped: exactly the point asked for, not a round trip through the world.
    const Point inside(12.345f, 67.891f);
    cursor_->setPosition(inside);
    EXPECT_EQ(cursor_->getPosition().x, inside.x);
    EXPECT_EQ(cursor_->getPosition().y, inside.y);
}

TEST_F(GuiNodesTest, UnboundedOrParentlessCursorGoesAnywhere) {
    const Point outside = fromWorld(Point(-50, 900));
    cursor_->setIsBounded(false);
    cursor_->setPosition(outside);
    EXPECT_EQ(cursor_->getPosition(), outside);
    EXPECT_TRUE(cursor_->testCurrentPosition());
    // Bounded again, its current place is outside the window.
    cursor_->setIsBounded(true);
    EXPECT_FALSE(cursor_->testCurrentPosition());

    auto* loose = new BrGenGuiCursor();
    ASSERT_TRUE(loose->init());
    loose->setPosition(Point(-1000, 1000));
    EXPECT_EQ(loose->getPosition(), Point(-1000, 1000));
    loose->release();
}

TEST_F(GuiNodesTest, HitTestWithMarginsInWorldUnits) {
    // A 40 x 20 node at (10, 10) in an unscaled parent: world x 10..50, y 10..30.
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setPosition(Point(10, 10));
    scene_->addChild(node);
    struct Case {
        Point world;
        float margin;
        bool hit;
    } cases[] = {
        {Point(10, 10), 0, true},
        {Point(50, 30), 0, true},
        {Point(30, 20), 0, true},
        {Point(9.9f, 20), 0, false},
        {Point(30, 30.1f), 0, false},
        {Point(15, 15), 5, true},
        {Point(14.9f, 20), 5, false},
        {Point(30, 25.1f), 5, false},
        {Point(6, 20), -5, true},
        {Point(4.9f, 20), -5, false},
        // More than half the width: nowhere.
        {Point(30, 20), 20.5f, false},
        {Point(10, 10), 21, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrGenGuiUtils::hitTestNodeWithWorldPos(node, c.world, c.margin), c.hit)
            << c.world.x << ", " << c.world.y << " margin " << c.margin;
    }

    // Scaled twice above and once at the node: the margin stays in world units.
    // The node spans world x 100 + 2 * (0..40) * 1.5 = 100..220.
    engine::Node* inner = engine::Node::create();
    inner->setContentSize(engine::Size(40, 20));
    inner->setScale(1.5f);
    parent_->addChild(inner);
    EXPECT_TRUE(BrGenGuiUtils::hitTestNodeWithWorldPos(inner, Point(113, 80), 12));
    EXPECT_FALSE(BrGenGuiUtils::hitTestNodeWithWorldPos(inner, Point(111, 80), 12));
    EXPECT_TRUE(BrGenGuiUtils::hitTestNodeWithWorldPos(inner, Point(96, 80), -5));
    EXPECT_FALSE(BrGenGuiUtils::hitTestNodeWithWorldPos(inner, Point(94, 80), -5));
    EXPECT_FALSE(BrGenGuiUtils::hitTestNodeWithWorldPos(nullptr, Point(), 0));
}

}  // namespace
