// Nodes marked for an update are brought up to date once before the next
// frame, however often they were marked.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/unit/scene_test_support.h"

namespace {

class SceneFrameUpdateTest : public scene_test::SceneTest {};

// Counts its updates; optionally marks another node (or itself) while updating.
class Counting : public engine::Node {
public:
    static Counting* create() {
        auto* node = new Counting();
        node->init();
        return engine::autoreleased(node);
    }
    void updateBeforeDraw() override {
        ++updates;
        if (markDuring) markDuring->setNeedsFrameUpdate();
    }
    int updates = 0;
    engine::Node* markDuring = nullptr;
};

}  // namespace

TEST_F(SceneFrameUpdateTest, ManyMarksBetweenTwoFramesGiveOneUpdate) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    Counting* shown = Counting::create();
    scene->addChild(shown);
    // A node outside any scene is served too.
    Counting* detached = Counting::create();
    detached->retain();
    frame();

    for (int i = 0; i < 3000; ++i) shown->setNeedsFrameUpdate();
    detached->setNeedsFrameUpdate();
    EXPECT_TRUE(shown->needsFrameUpdate());
    EXPECT_EQ(director()->getPendingFrameUpdateCount(), 2u);
    EXPECT_EQ(shown->updates, 0) << "nothing happens until the frame";
    frame();
    EXPECT_EQ(shown->updates, 1);
    EXPECT_EQ(detached->updates, 1);
    EXPECT_FALSE(shown->needsFrameUpdate());
    frame();
    EXPECT_EQ(shown->updates, 1) << "not marked again, not updated again";

    shown->setNeedsFrameUpdate();
    shown->cancelFrameUpdate();
    frame();
    EXPECT_EQ(shown->updates, 1) << "a cancelled mark";
    detached->release();
}

TEST_F(SceneFrameUpdateTest, MarksMadeDuringUpdatesAreServedInTheSameFrame) {
    director()->runWithScene(engine::Scene::create());
    Counting* first = Counting::create();
    Counting* second = Counting::create();
    first->retain();
    second->retain();
    first->markDuring = second;
    first->setNeedsFrameUpdate();
    director()->runFrameUpdates();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);

    // One that marks itself for ever does not hang the frame: it waits.
    first->markDuring = first;
    first->setNeedsFrameUpdate();
    frame();
    EXPECT_GE(first->updates, 2);
    EXPECT_LE(first->updates, 5);
    EXPECT_TRUE(first->needsFrameUpdate());
    first->markDuring = nullptr;
    frame();
    EXPECT_FALSE(first->needsFrameUpdate());
    first->release();
    second->release();
}

TEST_F(SceneFrameUpdateTest, ADestroyedNodeIsForgottenAndANodeDestroyedByAnUpdateIsSafe) {
    director()->runWithScene(engine::Scene::create());
    auto* gone = new Counting();
    gone->init();
    gone->setNeedsFrameUpdate();
    gone->release();
    EXPECT_EQ(director()->getPendingFrameUpdateCount(), 0u);

    // The owner drops its child during its own update, before the child's turn.
    class Owner : public Counting {
    public:
        void updateBeforeDraw() override {
            Counting::updateBeforeDraw();
            if (child) child->release();
            child = nullptr;
        }
        Counting* child = nullptr;
    };
    auto* owner = new Owner();
    owner->init();
    owner->child = new Counting();
    owner->child->init();
    owner->setNeedsFrameUpdate();
    owner->child->setNeedsFrameUpdate();
    frame();
    EXPECT_EQ(owner->updates, 1);
    owner->release();
}
