/*
 * Runs tweens, delays, calls, sequences and spawns on a node and checks what they leave on it
 * after hand-fed frame times. The fixture puts a Probe into a running scene, so actions started on
 * it advance with each frame() step and write to its scale, position and opacity. Call actions
 * append to the probe's calls vector, where null stands for a call without an argument, the
 * argument pointer for a call with one, and the probe itself for a call that stopped all actions.
 * Expected values depend on the sum of the frame() steps before them, so changing one step shifts
 * the later numbers.
 */
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/scene/RGBAProtocol.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Point;

namespace {

// A running node with an opacity and some handlers for call actions.
class Probe : public engine::Node, public engine::RGBAProtocol {
public:
    // The node comes back in the autorelease pool, so a test that uses it past a drain has to
    // retain it or give it to an owner.
    static Probe* create() {
        auto* node = new Probe();
        node->init();
        return engine::autoreleased(node);
    }
    void setColor(const engine::Color3B& c) override { color_ = c; }
    const engine::Color3B& getColor() const override { return color_; }
    void setOpacity(std::uint8_t o) override { opacity_ = o; }
    std::uint8_t getOpacity() const override { return opacity_; }

    void called() { calls.push_back(nullptr); }
    void calledWith(engine::Ref* object) { calls.push_back(object); }
    // Records itself before stopping, which shows that the call ran even though it removes the
    // sequence it runs in.
    void stopEverything() {
        calls.push_back(this);
        stopAllActions();
    }
    // Plain pointers, compared by identity and not retained.
    std::vector<engine::Ref*> calls;

private:
    engine::Color3B color_;
    std::uint8_t opacity_ = 255;
};

class SceneActionsTest : public scene_test::SceneTest {
protected:
    // The probe joins the scene before the scene runs, so its actions advance from the first
    // frame; those of a node outside a running scene would start paused.
    void SetUp() override {
        SceneTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        probe_ = Probe::create();
        scene->addChild(probe_);
        director()->runWithScene(scene);
    }
    Probe* probe_ = nullptr;
};

}  // namespace

TEST_F(SceneActionsTest, IntervalActionsInterpolateFromTheirStartValues) {
    probe_->setScale(1.0f);
    probe_->setPosition(Point(10, 10));
    probe_->setOpacity(255);
    probe_->runAction(engine::ScaleTo::create(0.2f, 2.0f));
    probe_->runAction(engine::MoveTo::create(0.4f, Point(50, -30)));
    probe_->runAction(engine::FadeTo::fadeOut(0.2f));
    frame(0.1);
    // At 0.1 s the scale is halfway from 1 to 2. The move is a quarter done: x = 10 + 40 * 0.25 =
    // 20 and y = 10 - 40 * 0.25 = 0.
    EXPECT_NEAR(probe_->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(probe_->getScaleY(), 1.5f, 1e-4);
    EXPECT_NEAR(probe_->getPositionX(), 20.0f, 1e-3);
    EXPECT_NEAR(probe_->getPositionY(), 0.0f, 1e-3);
    // Half of 255 is 127.5, which a byte cannot hold, so the tolerance leaves the rounding
    // direction open.
    EXPECT_NEAR(probe_->getOpacity(), 127, 1);
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 3);
    // Exactly at the end, and a frame that overshoots, land on the end values.
    frame(0.1);
    EXPECT_FLOAT_EQ(probe_->getScale(), 2.0f);
    EXPECT_EQ(probe_->getOpacity(), 0);
    // The two 0.2 s actions are finished and removed; the 0.4 s move is halfway.
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 1);
    frame(5.0);
    EXPECT_EQ(probe_->getPosition(), Point(50, -30));
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 0);
}

TEST_F(SceneActionsTest, ASequenceRunsEachStepOnceEvenWhenAFrameJumpsPastIt) {
    // The test keeps the reference from new until the end, so the pointer stays valid for the
    // comparisons.
    auto* payload = new engine::String("payload");
    // A null at the end of the list is accepted as a terminator; the second sequence in this test
    // does without one.
    probe_->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.3f),
        engine::CallFunc::create(probe_, &Probe::called),
        engine::MoveTo::create(0.2f, Point(100, 0)),
        engine::CallFuncWithObject::create(probe_, &Probe::calledWith, payload),
        nullptr,
    }));
    frame(0.2);
    EXPECT_TRUE(probe_->calls.empty());
    frame(0.1);  // the delay ends exactly now
    // The call takes no time of its own, so it runs in the same frame that ends the delay.
    ASSERT_EQ(probe_->calls.size(), 1u);
    EXPECT_EQ(probe_->calls[0], nullptr);
    frame(0.1);
    // 0.1 s of the 0.2 s move has passed, so x is half of 100.
    EXPECT_NEAR(probe_->getPositionX(), 50.0f, 1e-3);
    // This step finishes the move and must still run the call behind it, although the frame lasts
    // far beyond both.
    frame(10.0);
    ASSERT_EQ(probe_->calls.size(), 2u);
    EXPECT_EQ(probe_->calls[1], payload);
    EXPECT_EQ(probe_->getPosition(), Point(100, 0));
    // A finished sequence does not fire again.
    frame(1.0);
    EXPECT_EQ(probe_->calls.size(), 2u);

    // One long frame through a whole sequence of calls still calls each once, in order.
    probe_->calls.clear();
    probe_->runAction(
        engine::Sequence::create({engine::CallFunc::create(probe_, &Probe::called), engine::DelayTime::create(0.1f),
                                  engine::CallFuncWithObject::create(probe_, &Probe::calledWith, payload)}));
    frame(3.0);
    EXPECT_EQ(probe_->calls, (std::vector<engine::Ref*>{nullptr, payload}));
    payload->release();
}

TEST_F(SceneActionsTest, LaterStepsOfASequenceStartFromTheValuesLeftBeforeThem) {
    probe_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.1f, Point(10, 0)), engine::MoveTo::create(0.1f, Point(10, 20))}));
    probe_->setPosition(Point(-10, 0));  // moved by someone else before the first step starts
    frame(0.1);
    EXPECT_NEAR(probe_->getPositionX(), 10.0f, 1e-4);
    EXPECT_NEAR(probe_->getPositionY(), 0.0f, 1e-4);
    frame(0.05);
    // The second move starts at (10, 0), where the first one ended, so halfway y is 10 and x stays
    // 10. Had it taken its start when the sequence was launched, x would still be on its way to 10
    // here.
    EXPECT_NEAR(probe_->getPositionY(), 10.0f, 1e-3);
    EXPECT_NEAR(probe_->getPositionX(), 10.0f, 1e-3);
}

TEST_F(SceneActionsTest, ASpawnRunsItsActionsTogetherForTheLongestDuration) {
    auto* actions = engine::Array::create();
    actions->addObject(engine::ScaleTo::create(0.2f, 3.0f));
    actions->addObject(engine::MoveTo::create(0.5f, Point(0, 50)));
    // An array can hold any Ref, so the spawn has to leave out entries that are not actions and
    // still run the others.
    actions->addObject(engine::String::create("not an action"));
    // The capture has to exist before the spawn is created, because the warning is logged during
    // creation.
    testing_support::LogCapture log;
    engine::Spawn* spawn = engine::Spawn::create(actions);
    EXPECT_TRUE(log.contains("not a finite-time action", engine::kLogWarn));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    probe_->runAction(engine::Sequence::create({spawn, engine::CallFunc::create(probe_, &Probe::called)}));
    frame(0.1);
    // Both run from the same start: the scale is at 1 + 2 * 0.5 = 2 after half of its 0.2 s, and y
    // at 50 * 0.2 = 10 after a fifth of 0.5 s.
    EXPECT_NEAR(probe_->getScale(), 2.0f, 1e-4);
    EXPECT_NEAR(probe_->getPositionY(), 10.0f, 1e-3);
    frame(0.2);
    // At 0.3 s the shorter action is over and holds its end value. The spawn lasts until 0.5 s, so
    // the call behind it must still wait.
    EXPECT_FLOAT_EQ(probe_->getScale(), 3.0f);
    EXPECT_TRUE(probe_->calls.empty());
    frame(0.2);
    EXPECT_EQ(probe_->getPosition(), Point(0, 50));
    EXPECT_EQ(probe_->calls.size(), 1u);
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 0);
}

TEST_F(SceneActionsTest, TagsNameOneActionToFindOrStop) {
    auto* first = engine::DelayTime::create(1.0f);
    auto* second = engine::DelayTime::create(1.0f);
    auto* untagged = engine::DelayTime::create(1.0f);
    first->setTag(7);
    second->setTag(7);
    probe_->runAction(first);
    probe_->runAction(second);
    probe_->runAction(untagged);
    // With two actions under one tag, the one started first is found.
    EXPECT_EQ(probe_->getActionByTag(7), first);
    EXPECT_EQ(probe_->getActionByTag(8), nullptr);
    // The invalid tag that untagged actions carry names nothing.
    probe_->stopActionByTag(engine::Action::kInvalidTag);
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 3);
    probe_->stopActionByTag(7);
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 2);
    // Stopping by tag removed a single action, so the lookup now reaches the second one.
    EXPECT_EQ(probe_->getActionByTag(7), second);
    // Stopping by pointer needs no tag, so it also works for an action that a tag cannot reach.
    probe_->stopAction(untagged);
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 1);
    probe_->stopAllActions();
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 0);
}

TEST_F(SceneActionsTest, ACallThatStopsItsOwnSequenceEndsItThere) {
    // The first step clears the probe's actions while the manager is in the middle of stepping
    // this very sequence.
    probe_->runAction(engine::Sequence::create(
        {engine::CallFunc::create(probe_, &Probe::stopEverything), engine::CallFunc::create(probe_, &Probe::called)}));
    // Started after the sequence, yet it must be gone as well once the first frame is over.
    probe_->runAction(engine::MoveTo::create(1.0f, Point(100, 0)));
    frame(0.5);
    // The single entry comes from stopEverything; the second call would have added a null.
    EXPECT_EQ(probe_->calls, (std::vector<engine::Ref*>{probe_}));
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 0);
    frame(0.5);
    EXPECT_EQ(probe_->calls.size(), 1u);
}

TEST_F(SceneActionsTest, ANodeOutsideTheSceneRunsOnlyOnceResumed) {
    Probe* outside = Probe::create();
    // No parent holds this node and a frame drains the pool, so the test keeps its own reference.
    outside->retain();
    outside->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.2f), engine::CallFunc::create(outside, &Probe::called)}));
    EXPECT_TRUE(outside->getActionManager()->isTargetPaused(outside));
    // Five times the delay passes while the target is paused, and nothing may fire.
    frame(1.0);
    EXPECT_TRUE(outside->calls.empty());
    outside->getActionManager()->resumeTarget(outside);
    frame(0.1);
    EXPECT_TRUE(outside->calls.empty());  // paused time did not count
    frame(0.1);
    EXPECT_EQ(outside->calls.size(), 1u);
    outside->release();
}

TEST_F(SceneActionsTest, TheManagerKeepsItsTargetAndTheCallKeepsItsTarget) {
    Probe* target = Probe::create();
    target->retain();
    auto* call = engine::CallFunc::create(target, &Probe::called);
    probe_->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), call}));
    // Takes away the pool's references, so the running sequence is what keeps the call alive from
    // here on.
    engine::AutoreleasePool::getInstance().drain();
    target->release();  // only the call holds it now
    EXPECT_EQ(call->getCallTarget(), target);
    frame(0.2);  // runs the call on a live object, then frees it with the action
    // Neither target nor call may be touched after that frame, since both can be gone.
    EXPECT_EQ(probe_->getNumberOfRunningActions(), 0);
}
