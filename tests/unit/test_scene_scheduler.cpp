/*
 * Checks when timers fire, repeat and end, by advancing the clock in chosen frame steps and
 * counting callbacks on one node. The fixture puts that node in the running scene, since timers
 * set through the node need it to be running. Some callbacks change the scheduler from inside its
 * own update, by adding a timer, removing one or destroying the target.
 */
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/unit/scene_test_support.h"

namespace {

class Timed : public engine::Node {
public:
    static Timed* create() {
        auto* node = new Timed();
        node->init();
        return engine::autoreleased(node);
    }
    void once(float dt) { onceTimes.push_back(dt); }
    void repeat(float) { ++repeats; }
    void rescheduleNow(float) {
        ++reschedules;
        scheduleOnce(&Timed::once, 0.0f);
    }
    // Shares its counter with repeat(), so a test that runs both must add their calls together.
    void selfStop(float) {
        ++repeats;
        unschedule(&Timed::selfStop);
    }
    // Counts before releasing, because no member may be touched once the node is gone.
    void dropLastReference(float) {
        ++repeats;
        release();  // the test's reference: the node dies inside its own timer
    }
    std::vector<float> onceTimes;
    int repeats = 0;
    int reschedules = 0;
};

class SceneSchedulerTest : public scene_test::SceneTest {
protected:
    // The scene holds the node and node_ is only a borrowed pointer, valid while the scene keeps
    // it.
    void SetUp() override {
        SceneTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        node_ = Timed::create();
        scene->addChild(node_);
        director()->runWithScene(scene);
    }
    Timed* node_ = nullptr;
};

}  // namespace

TEST_F(SceneSchedulerTest, OnceAfterADelayFiresOnTheFirstFrameThatReachesIt) {
    node_->scheduleOnce(&Timed::once, 0.35f);
    frame(0.2);
    frame(0.1);
    EXPECT_TRUE(node_->onceTimes.empty());
    frame(0.05);  // exactly 0.35 s after scheduling, on a clock near 1e9 s
    ASSERT_EQ(node_->onceTimes.size(), 1u);
    // The callback receives the whole 0.35 s since scheduling, not the 0.05 s of the last frame.
    EXPECT_NEAR(node_->onceTimes[0], 0.35f, 1e-5);
    EXPECT_FALSE(node_->isScheduled(&Timed::once));
    frame(1.0);
    EXPECT_EQ(node_->onceTimes.size(), 1u);
}

TEST_F(SceneSchedulerTest, DelayZeroRunsOnTheNextFrameEvenWhenScheduledFromATimer) {
    // A zero delay set inside a timer waits for the next frame, so such timers cannot keep one
    // frame busy endlessly.
    node_->scheduleOnce(&Timed::rescheduleNow, 0.0f);
    frame();
    EXPECT_EQ(node_->reschedules, 1);
    EXPECT_TRUE(node_->onceTimes.empty());  // not in the frame that scheduled it
    frame();
    EXPECT_EQ(node_->onceTimes.size(), 1u);
}

TEST_F(SceneSchedulerTest, RepeatingTimersRunUntilCancelledOrTheirCountIsSpent) {
    engine::Scheduler* scheduler = director()->getScheduler();
    node_->schedule(&Timed::repeat, 0.1f);
    node_->schedule(&Timed::selfStop, 0.0f);
    // The 2 counts repeats after the first call, hence three calls. The final false starts the
    // timer unpaused.
    scheduler->schedule(&Timed::once, node_, 0.1f, 2, 0.0f, false);  // three calls in all
    for (int i = 0; i < 10; ++i) frame(0.1);
    // Ten calls come from repeat() and one from selfStop(), which cancels itself on its first
    // frame.
    EXPECT_EQ(node_->repeats, 10 + 1);
    EXPECT_EQ(node_->onceTimes.size(), 3u);
    // Only repeat() is left: selfStop() has cancelled itself and once() has used up its count.
    EXPECT_EQ(scheduler->getTimerCount(node_), 1);

    node_->unschedule(&Timed::repeat);
    frame(0.1);
    EXPECT_EQ(node_->repeats, 11);

    // Cancel all of a target.
    node_->schedule(&Timed::repeat, 0.1f);
    node_->scheduleOnce(&Timed::once, 0.1f);
    EXPECT_EQ(scheduler->getTimerCount(node_), 2);
    node_->unscheduleAllSelectors();
    frame(1.0);
    EXPECT_EQ(node_->repeats, 11);
    EXPECT_EQ(scheduler->getTimerCount(node_), 0);
}

TEST_F(SceneSchedulerTest, PausedTimeDoesNotCountAndATargetMayDieInItsOwnTimer) {
    engine::Scheduler* scheduler = director()->getScheduler();
    node_->scheduleOnce(&Timed::once, 0.3f);
    frame(0.2);
    scheduler->pauseTarget(node_);
    frame(5.0);
    EXPECT_TRUE(node_->onceTimes.empty());
    scheduler->resumeTarget(node_);
    // Brings the counted time to 0.25 s, still short of 0.3 s; the 5 s pause adds nothing.
    frame(0.05);
    EXPECT_TRUE(node_->onceTimes.empty());
    frame(0.05);  // 0.2 s before the pause and 0.1 s after it
    EXPECT_EQ(node_->onceTimes.size(), 1u);

    auto* doomed = new Timed();
    doomed->init();
    // The node has no parent, so it is scheduled directly and unpaused. Its creation reference is
    // the only one, and the callback gives it up.
    scheduler->schedule(&Timed::dropLastReference, doomed, 0.0f, false);
    frame();  // the destructor unschedules its timers while the scheduler is updating
    EXPECT_EQ(scheduler->getTimerCount(doomed), 0);
    // A further frame shows that the scheduler carries on after losing a target in mid-update.
    frame();
}
