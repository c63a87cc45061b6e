/*
 * Checks a node tree through its public calls: child order, parent links and reference counts,
 * coordinate conversion, drawing order, and how timers and actions stop outside the running scene.
 * Drawing nodes append their names to a vector that the test owns, and ticking nodes count their
 * calls, so results are compared as plain lists and numbers. Parents keep their children alive by
 * retaining them, which is why a test that must outlast a removal holds a reference of its own.
 */
#include <string>
#include <vector>

#include "engine/actions/MoveTo.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class SceneNodeTest : public scene_test::SceneTest {};

// Records the order in which nodes draw their own content.
class DrawRecorder : public Node {
public:
    // The node keeps a bare pointer to the log, so the vector must outlive every node that may
    // still draw.
    DrawRecorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    static DrawRecorder* create(std::vector<std::string>* log, const std::string& name) {
        auto* node = new DrawRecorder(log, name);
        node->init();
        return engine::autoreleased(node);
    }
    // Logs only this node's own content, so its place in the log shows where a parent is drawn
    // among its children.
    void draw() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

class Ticker : public Node {
public:
    static Ticker* create() {
        auto* node = new Ticker();
        node->init();
        return engine::autoreleased(node);
    }
    // The elapsed time goes unused, but the float parameter is what lets the method be scheduled.
    void tick(float) { ++ticks; }
    int ticks = 0;
};

// Returns the tags in stored order, unsorted, so a wrong child order shows up directly.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

}  // namespace

TEST_F(SceneNodeTest, ChildrenStayInZOrderThenArrivalOrder) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 2, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 2, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -1, 5);
    // Z -1 holds tags 2 and 5, z 0 holds 4, and z 2 holds 1 and 3, each group in order of arrival.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 1, 3}));

    // A reordered child goes behind its new equals.
    parent->reorderChild(parent->getChildByTag(1), 2);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 1}));
    parent->reorderChild(parent->getChildByTag(4), -1);
    // Tag 4 moves from z 0 to z -1 but lands behind 2 and 5, so the list reads the same as before.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 1}));

    // Lookup by tag finds the first in drawing order; removal by tag removes that one.
    Node* twin = Node::create();
    // Shares tag 3 with an older child at z 2, but z -5 puts the twin first.
    parent->addChild(twin, -5, 3);
    EXPECT_EQ(parent->getChildByTag(3), twin);
    parent->removeChildByTag(3);
    EXPECT_EQ(twin->getParent(), nullptr);
    // The older holder of tag 3 is still there, recognised by its z order of 2.
    EXPECT_EQ(parent->getChildByTag(3)->getZOrder(), 2);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(SceneNodeTest, AChildWithAParentIsRefusedAndChildrenAreRetained) {
    testing_support::LogCapture log;
    Node* first = Node::create();
    Node* second = Node::create();
    // Made with new so that the count is exact: one reference for the test and one for the parent
    // gives 2.
    Node* child = new Node();
    first->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("already has a parent", engine::kLogError));
    first->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
}

TEST_F(SceneNodeTest, PointsConvertThroughScaledAnchoredAncestors) {
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 50));
    parent->setAnchorPoint(Point(0.5f, 0.5f));
    parent->setPosition(Point(200, 100));
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setPosition(Point(10, 20));
    child->setScaleX(0.5f);
    child->setScaleY(4.0f);
    parent->addChild(child);

    // Parent origin lies at 200 - 2·50 = 100, 100 - 2·25 = 50.
    EXPECT_EQ(parent->convertToWorldSpace(Point(0, 0)), Point(100, 50));
    // Point (2, 1) scales to (1, 4), moves to (11, 24), doubles to (22, 48) and ends at (122, 98).
    EXPECT_EQ(child->convertToWorldSpace(Point(2, 1)), Point(100 + 2 * (10 + 0.5f * 2), 50 + 2 * (20 + 4 * 1)));
    const Point world(123.5f, 77.25f);
    const Point local = child->convertToNodeSpace(world);
    // The round trip divides by the scales in float arithmetic, so a small tolerance is allowed.
    EXPECT_NEAR(child->convertToWorldSpace(local).x, world.x, 1e-4);
    EXPECT_NEAR(child->convertToWorldSpace(local).y, world.y, 1e-4);
    // Measured from the anchor point.
    EXPECT_EQ(parent->convertToWorldSpaceAR(Point(0, 0)), Point(200, 100));
    // The anchor lies at (50, 25) inside the parent, which doubled and added to (100, 50) gives
    // (200, 100).
    EXPECT_EQ(parent->convertToNodeSpaceAR(Point(200, 100)), Point(0, 0));
    // The box in the parent's space, and a degenerate scale that cannot be inverted.
    EXPECT_EQ(parent->getBoundingBox(), Rect(100, 50, 200, 100));
    child->setScale(0.0f);
    // With a scale of zero the point comes back unchanged.
    EXPECT_EQ(child->convertToNodeSpace(Point(1, 1)), Point(1, 1));
}

TEST_F(SceneNodeTest, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> drawn;
    Node* root = DrawRecorder::create(&drawn, "root");
    Node* back = DrawRecorder::create(&drawn, "back");
    Node* front = DrawRecorder::create(&drawn, "front");
    Node* hidden = DrawRecorder::create(&drawn, "hidden");
    // This child is itself visible, so its absence from the log proves that the visit stops at the
    // hidden parent.
    hidden->addChild(DrawRecorder::create(&drawn, "under-hidden"));
    hidden->setVisible(false);
    // Its z of 1 counts only within "back", whose whole subtree is drawn before the root.
    back->addChild(DrawRecorder::create(&drawn, "in-back"), 1);
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    root->setPosition(Point(5, 6));
    // The later check of point (1, 0) scales it to (3, 0), then adds (1, 1) and (5, 6) to reach
    // (9, 7).
    front->setScale(3.0f);
    front->setPosition(Point(1, 1));
    root->visit();
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "in-back", "root", "front"}));
    // The visit transform maps the node's space to the target's.
    EXPECT_EQ(front->getVisitTransform().apply(Point(1, 0)), Point(5 + 1 + 3, 6 + 1));
}

TEST_F(SceneNodeTest, RunningFollowsTheSceneAndPausesActionsAndTimersOutsideIt) {
    engine::Scene* scene = engine::Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(320, 480));
    Ticker* node = Ticker::create();
    node->scheduleOnce(&Ticker::tick, 0.1f);
    node->runAction(engine::MoveTo::create(1.0f, Point(100, 0)));
    scene->addChild(node);
    // Half a second exceeds the 0.1 s timer and covers half of the move, yet neither may progress
    // because the scene is not running.
    advance(0.5);
    director()->drawScene();  // a tick that keeps the pool (and so the new scene)
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    director()->runWithScene(scene);
    EXPECT_TRUE(node->isRunning());
    // Time spent outside the running scene does not count.
    frame(0.05);
    EXPECT_EQ(node->ticks, 0);
    frame(0.05);
    // Two frames of 0.05 s reach the 0.1 s delay, and a tenth of the one-second move to x 100
    // gives x 10.
    EXPECT_EQ(node->ticks, 1);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3);

    // A child added to a running parent runs at once; removal with cleanup stops it for good.
    Ticker* late = Ticker::create();
    node->addChild(late);
    EXPECT_TRUE(late->isRunning());
    late->schedule(&Ticker::tick, 0.0f);
    node->removeChild(late, true);
    EXPECT_FALSE(late->isRunning());
    EXPECT_FALSE(late->isScheduled(&Ticker::tick));

    // Removal without cleanup only pauses.
    node->retain();
    // The retain just before keeps the node alive once the scene drops its reference.
    scene->removeChild(node, false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frame(0.5);
    // Had the action kept running, another 0.5 s would have brought x to about 60.
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3);
    node->stopAllActions();
    node->release();
}
