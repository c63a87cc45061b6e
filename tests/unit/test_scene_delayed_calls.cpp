/*
 * Schedules member calls through BrAppUtils and checks when they fire, how tags cancel them and
 * who keeps the receiver alive meanwhile. Pending calls are actions on the static actionsNode,
 * which has no parent and needs no running scene, and they come due as the tests feed frame times.
 * Because that node belongs to no single test, the fixture empties it before the base tear-down.
 */
#include <vector>

#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "generic/app/BrAppUtils.h"
#include "tests/unit/scene_test_support.h"

namespace {

class Receiver : public engine::Ref {
public:
    void fired() { calls.push_back(nullptr); }
    void firedWith(engine::Ref* object) { calls.push_back(object); }
    std::vector<engine::Ref*> calls;
};

class SceneDelayedCallsTest : public scene_test::SceneTest {
protected:
    void TearDown() override {
        // A call left pending would hold its receiver and could fire in a later test. The pointer
        // is null until something has created the node.
        if (BrAppUtils::actionsNode) BrAppUtils::actionsNode->stopAllActions();
        SceneTest::TearDown();
    }
};

}  // namespace

TEST_F(SceneDelayedCallsTest, ADelayedCallRunsOnceWithoutAnyScene) {
    auto* receiver = new Receiver();
    engine::String* object = engine::String::create("x");
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.5f, 0);
    // Scheduled second but due first, so the recorded order shows that the delay decides and not
    // the order of scheduling.
    BrAppUtils::performSelector(receiver, &Receiver::firedWith, 0.25f, object, 0);
    ASSERT_NE(BrAppUtils::actionsNode, nullptr);
    EXPECT_EQ(BrAppUtils::actionsNode->getParent(), nullptr);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frame(0.25);
    EXPECT_EQ(receiver->calls, (std::vector<engine::Ref*>{object}));
    frame(0.25);
    EXPECT_EQ(receiver->calls, (std::vector<engine::Ref*>{object, nullptr}));
    frame(1.0);
    EXPECT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(BrAppUtils::actionsNode->getNumberOfRunningActions(), 0);
    receiver->release();
}

TEST_F(SceneDelayedCallsTest, OnlyTaggedCallsCanBeCancelledOneAtATime) {
    auto* receiver = new Receiver();
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 0);
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 5);
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 5);
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 6);
    BrAppUtils::cancelPerformSelector(0);  // untagged calls stay
    BrAppUtils::cancelPerformSelector(5);  // one of the two
    BrAppUtils::cancelPerformSelector(6);
    BrAppUtils::cancelPerformSelector(9);  // none pending: nothing
    // Of the four calls, one tagged 5 and the one tagged 6 are gone; the untagged one and the
    // other 5 remain.
    EXPECT_EQ(BrAppUtils::actionsNode->getNumberOfRunningActions(), 2);
    frame(0.1);
    EXPECT_EQ(receiver->calls.size(), 2u);
    receiver->release();
}

TEST_F(SceneDelayedCallsTest, TheTargetStaysAliveUntilItsCallHasRun) {
    auto* receiver = new Receiver();
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 3);
    // One reference comes from new, the other from the pending call.
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    BrAppUtils::cancelPerformSelector(3);
    // The pool can still hold the cancelled action and, through it, the receiver, so it is drained
    // before the count is read.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    BrAppUtils::performSelector(receiver, &Receiver::fired, 0.1f, 0);
    receiver->release();  // the pending call keeps it
    frame(0.1);           // runs, then lets it go (the sanitizer build checks no one touches it later)
    frame(0.1);
}
