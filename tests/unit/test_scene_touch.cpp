/*
 * Feeds raw touches into the view and checks which layers hear of them, in what order and at which
 * coordinates. Recorder layers write each call as a line in a log shared through the fixture, so
 * one comparison covers both the receivers and the order. A layer is offered the beginning of a
 * touch first, and only if it claims it do the later moves and the end or cancellation follow.
 */
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Point;
using engine::Touch;

namespace {

// A layer that claims touches when told to and writes down what it gets.
class Recorder : public engine::Layer {
public:
    // The log is borrowed and must outlive the layer; the claims flag becomes the fixed answer to
    // every touch that begins.
    static Recorder* create(std::vector<std::string>* log, const std::string& name, bool claims) {
        auto* layer = new Recorder();
        layer->init();
        layer->log_ = log;
        layer->name_ = name;
        layer->claims_ = claims;
        return engine::autoreleased(layer);
    }
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        lastLocation = touch->getLocation();
        // Unregisters in the middle of dispatch, before the claim is returned, so the dispatcher
        // gets a claim from a layer that has already left.
        if (unregisterOnBegin) setTouchEnabled(false);
        return claims_;
    }
    void onTouchMoved(Touch* touch) override {
        note("moved", touch);
        lastLocation = touch->getLocation();
        // Set on moves only; after a mere beginning it keeps its earlier value.
        lastDelta = touch->getDelta();
    }
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }

    Point lastLocation, lastDelta;
    bool unregisterOnBegin = false;

private:
    // Writes lines such as "claims began 3": layer name, event and touch id.
    void note(const char* what, const Touch* touch) {
        log_->push_back(name_ + " " + what + " " + std::to_string(touch->getID()));
    }
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claims_ = false;
};

class SceneTouchTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    // Sets priority and swallowing before enabling touches and joining the running scene, so the
    // layer registers with its final settings. Lower priorities are asked first.
    Recorder* add(const std::string& name, bool claims, int priority = 0, bool swallows = true) {
        Recorder* layer = Recorder::create(&log_, name, claims);
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->setTouchEnabled(true);
        scene_->addChild(layer);
        return layer;
    }
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> log_;
};

}  // namespace

TEST_F(SceneTouchTest, AClaimedTouchBringsItsMovesAndItsEndToTheClaimerOnly) {
    add("refuses", false, -1);
    Recorder* claimer = add("claims", true, 0);
    // Never appears in the log, because the claimer at priority 0 swallows the touch before
    // priority 5 is asked.
    add("late", true, 5);
    view_->handleTouchBegin(3, 10, 20);
    view_->handleTouchMove(3, 15, 30);
    view_->handleTouchEnd(3, 15, 30);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"refuses began 3", "claims began 3", "claims moved 3", "claims ended 3"}));
    // View points (origin top left) arrive as GL points in the 480-high window.
    EXPECT_EQ(claimer->lastLocation, Point(15, 450));
    // The y axis flips: view y 20 and 30 become 460 and 450, so the move is +5 in x and -10 in y.
    EXPECT_EQ(claimer->lastDelta, Point(5, -10));
    EXPECT_EQ(view_->getActiveTouchCount(), 0u);

    // Cancellation reaches the claimer as such; touches of unknown ids are ignored.
    log_.clear();
    view_->handleTouchBegin(1, 0, 0);
    // Id 2 never began, so this move leaves no line in the log.
    view_->handleTouchMove(2, 5, 5);
    view_->handleTouchCancel(1, 0, 0);
    // The cancellation has already ended touch 1, so this end is ignored as well.
    view_->handleTouchEnd(1, 0, 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"refuses began 1", "claims began 1", "claims cancelled 1"}));
}

TEST_F(SceneTouchTest, ANonSwallowingClaimerPassesTheTouchOn) {
    // Claims without swallowing, so "second" is asked too and both receive the moves. "second"
    // swallows, which keeps the touch from "third".
    add("first", true, 0, false);
    add("second", true, 1);
    add("third", true, 2);
    view_->handleTouchBegin(0, 1, 1);
    view_->handleTouchMove(0, 2, 2);
    EXPECT_EQ(log_, (std::vector<std::string>{"first began 0", "second began 0", "first moved 0", "second moved 0"}));
}

TEST_F(SceneTouchTest, TouchesAreSeparateAndTheirCountIsBounded) {
    // Captures the engine's own messages; it is separate from log_, which holds the layers' lines.
    testing_support::LogCapture log;
    add("layer", true);
    view_->handleTouchBegin(1, 10, 10);
    // The repeated beginning is warned about and dropped, so the layer hears of touch 1 only once.
    view_->handleTouchBegin(1, 20, 20);  // the same id again
    EXPECT_TRUE(log.contains("began twice", engine::kLogWarn));
    view_->handleTouchBegin(2, 30, 30);
    view_->handleTouchMove(2, 40, 30);
    // Ending touch 1 leaves touch 2 active, and its own end still arrives afterwards.
    view_->handleTouchEnd(1, 10, 10);
    view_->handleTouchEnd(2, 40, 30);
    EXPECT_EQ(log_, (std::vector<std::string>{"layer began 1", "layer began 2", "layer moved 2", "layer ended 1",
                                              "layer ended 2"}));
    // Starts two touches more than the limit; the surplus is refused with a warning and the count
    // stays at the maximum.
    for (int id = 0; id < engine::GLView::kMaxTouches + 2; ++id) view_->handleTouchBegin(id, 1, 1);
    EXPECT_EQ(view_->getActiveTouchCount(), static_cast<std::size_t>(engine::GLView::kMaxTouches));
    EXPECT_TRUE(log.contains("touches; touch", engine::kLogWarn));
    log_.clear();
    view_->cancelAllTouches();
    // One cancellation is logged for each active touch, so refused touches get none.
    EXPECT_EQ(log_.size(), static_cast<std::size_t>(engine::GLView::kMaxTouches));
}

TEST_F(SceneTouchTest, LayersTakeTouchesOnlyWhileRunningAndEnabled) {
    engine::TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    Recorder* layer = Recorder::create(&log_, "layer", true);
    layer->setTouchEnabled(true);
    // Enabling alone does not register the layer; it must also be in the running scene.
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    scene_->addChild(layer);
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    layer->setTouchEnabled(true);
    // Leaving the scene unregisters the layer even though its touches are still enabled.
    scene_->removeChild(layer);
    EXPECT_FALSE(dispatcher->hasDelegate(layer));

    // A delegate that unregisters while handling a touch gets nothing more of it.
    Recorder* leaving = add("leaving", true);
    // The layer still returns true for this touch, but having unregistered it gets neither the
    // move nor the end.
    leaving->unregisterOnBegin = true;
    view_->handleTouchBegin(4, 1, 1);
    view_->handleTouchMove(4, 2, 2);
    view_->handleTouchEnd(4, 2, 2);
    EXPECT_EQ(log_, (std::vector<std::string>{"leaving began 4"}));
}

TEST_F(SceneTouchTest, FramePixelsBecomeViewPointsThroughTheDesignResolution) {
    // A 640 x 1200 frame showing a 320 x 480 design: scale 2, bars of 120 pixels above and below.
    view_->setFrameSize(640, 1200);
    // The smaller of 640/320 = 2 and 1200/480 = 2.5 is used, so the design fills 960 pixels of
    // height and leaves 240 for the two bars.
    view_->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    Recorder* layer = add("layer", true);
    view_->handleTouchBegin(0, 100, 120);
    // Pixel (100, 120) less the upper bar is (100, 0), halved to (50, 0) and flipped to y 480.
    EXPECT_EQ(layer->lastLocation, Point(50, 480));
    view_->handleTouchMove(0, 640, 1080);
    // Pixel (640, 1080) less the bar is (640, 960), halved to (320, 480) and flipped to y 0, the
    // opposite edge of the design.
    EXPECT_EQ(layer->lastLocation, Point(320, 0));
    view_->handleTouchEnd(0, 640, 1080);
}
