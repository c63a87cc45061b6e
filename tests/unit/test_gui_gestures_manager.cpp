// The stand-alone gestures manager: its reports for taps, long presses,
// one- and two-finger pans and pinches, as timed touch scripts on the manual
// clock (density 2 without a host: move tolerance 20, tap tolerance 40).

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/scene/Scene.h"
#include "generic/gui/BrGenGuiGesturesDelegate.h"
#include "generic/gui/BrGenGuiGesturesManager.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Point;
using engine::Touch;
using Reports = std::vector<std::string>;

namespace {

// Feeds hand-made touches straight into the gestures manager and compares what it reports with
// lists of expected lines. The helpers down(), move() and up() place a touch and then pass it on,
// while frame() and advance() let time go by between them. Recorder turns the reports into text,
// and take() empties its list, so a check covers only what happened since the previous take().
// Types start out disabled, so a test enables those it needs before the first touch. States that
// change without a report are read through stateOf().
const char* const kTypeNames[] = {"tap", "press", "pan1", "pan2", "pinch"};
// Both name tables are indexed by the enumeration values in handleGesture(), so their order has to
// follow the enumerations; a new value in the middle would shift the names after it.
const char* const kStateNames[] = {"possible", "began", "changed", "ended", "cancelled", "disabled"};

// Writes every report down: "pan1 changed 121,100 d11,0" (delta and scale
// only when they are not (0, 0) and 1).
class Recorder : public BrGenGuiGesturesDelegate {
public:
    void handleGesture(const BrGenGuiGesture& g) override {
        char text[128];
        // n is the length written so far, where the optional parts are appended. It is a valid
        // offset only while the text fits the buffer, which these short reports do. %g prints
        // 121.0 as "121", which keeps the expected strings short.
        int n = std::snprintf(text, sizeof text, "%s %s %g,%g", kTypeNames[g.type], kStateNames[g.state],
                              static_cast<double>(g.location.x), static_cast<double>(g.location.y));
        if (g.delta != Point(0, 0)) {
            n += std::snprintf(text + n, sizeof text - n, " d%g,%g", static_cast<double>(g.delta.x),
                               static_cast<double>(g.delta.y));
        }
        if (g.scale != 1.0f) std::snprintf(text + n, sizeof text - n, " x%.4f", static_cast<double>(g.scale));
        reports.push_back(text);
    }
    Reports take() {
        Reports out;
        // Swapping with an empty list hands over the reports and clears the recorder in one step.
        out.swap(reports);
        return out;
    }
    Reports reports;
};

// Fixture that owns the manager and the touches, and has the recorder as the manager's delegate.
// The scene and the manual clock are there because long presses fire from timed frames.
class GesturesManagerTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        clock_.clock().set(1.0e6);
        director()->runWithScene(engine::Scene::create());
        frame();
        manager_ = new BrGenGuiGesturesManager();
        manager_->init(&recorder_);
    }
    void TearDown() override {
        // The manager goes first, since it may still be tracking a touch that a test left down;
        // the touches and then the scene follow.
        manager_->release();
        for (Touch* t : touches_) t->release();
        SceneTest::TearDown();
    }
    void enable(std::initializer_list<BrGenGuiGestureType> types) {
        for (BrGenGuiGestureType t : types) manager_->enableGesture(t, true);
    }
    // Engine coordinates (y up) in a 480-high window.
    Touch* touch(int id) {
        // Ids double as indices, so asking for touch 3 also creates the missing ones before it.
        // Such a touch exists but has never begun for the manager.
        while (static_cast<int>(touches_.size()) <= id)
            touches_.push_back(new Touch(static_cast<int>(touches_.size())));
        return touches_[id];
    }
    // The flip cancels out on the way back: a script y of 95 is stored as 385 and comes out as 95
    // in the reports.
    void place(int id, float x, float y) { touch(id)->setTouchInfo(id, Point(x, 480 - y)); }
    bool down(int id, float x, float y) {
        // A fresh touch object per contact, as the engine makes them.
        if (id < static_cast<int>(touches_.size())) {
            // This suits a finger that is up. For one still down it would present a different
            // object to the manager, which is why the last test repeats a begin through
            // onTouchBegan() itself.
            touches_[id]->release();
            touches_[id] = new Touch(id);
        }
        place(id, x, y);
        return manager_->onTouchBegan(touch(id));
    }
    void move(int id, float x, float y) {
        place(id, x, y);
        manager_->onTouchMoved(touch(id));
    }
    // Both touches move, then one move event (as when the engine coalesces).
    void moveBoth(float x1, float y1, float x2, float y2) {
        place(0, x1, y1);
        place(1, x2, y2);
        // Only touch 0 is named in the event, so the manager has to read the new place of touch 1
        // from the object it tracks.
        manager_->onTouchMoved(touch(0));
    }
    void up(int id, float x, float y) {
        // The lift carries its own position, so a test can displace a finger at the very end
        // without a move event; the tap cases rely on this.
        place(id, x, y);
        manager_->onTouchEnded(touch(id));
    }
    BrGenGuiGestureState stateOf(BrGenGuiGestureType t) const { return manager_->getGestureState(t); }

    testing_support::LogCapture log_;  // the host lookups that fail without a JVM
    Recorder recorder_;
    BrGenGuiGesturesManager* manager_ = nullptr;
    std::vector<Touch*> touches_;
};

TEST_F(GesturesManagerTest, StartsWithEveryTypeDisabledAndTheBoardsThresholds) {
    for (int t = 0; t < kBrGenGuiGestureTypeCount; ++t) {
        EXPECT_EQ(stateOf(static_cast<BrGenGuiGestureType>(t)), BrGenGuiGestureStateDisabled);
    }
    EXPECT_FLOAT_EQ(manager_->getMoveTolerance(), 20);
    EXPECT_FLOAT_EQ(manager_->getTapTolerance(), 40);
    EXPECT_FLOAT_EQ(manager_->getTapMaxDuration(), 0.3f);
    EXPECT_FLOAT_EQ(manager_->getLongPressDelay(), 0.35f);
    // Nothing is reported for disabled types.
    down(0, 100, 100);
    // 0.4 seconds is beyond the long-press delay of 0.35 and 100 points are beyond the move
    // tolerance of 20, so enabled types would have reported here.
    frame(0.4);
    move(0, 200, 100);
    up(0, 200, 100);
    EXPECT_TRUE(recorder_.take().empty());
}

// A hold time and a sideways shift applied at the lift. The cases sit on the limits: 0.30 seconds
// still taps, while 40 points no longer do, so the time limit is inclusive and the distance limit
// exclusive.
struct TapCase {
    const char* name;
    double hold;
    float dx;
    bool tap;
};

TEST_F(GesturesManagerTest, TapIsASingleQuickShortTouch) {
    enable({BrGenGuiGestureTypeTap});
    const TapCase cases[] = {
        {"0.30 s", 0.30, 0, true},
        {"0.31 s", 0.31, 0, false},
        {"39.9 points", 0.1, 39.9f, true},
        {"40 points", 0.1, 40, false},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(down(0, 100, 100));
        advance(c.hold);
        up(0, 100 + c.dx, 100);
        // A tap is reported where the touch began: the lift at 139.9 still gives 100,100.
        EXPECT_EQ(recorder_.take(), c.tap ? Reports{"tap ended 100,100"} : Reports{});
        EXPECT_EQ(stateOf(BrGenGuiGestureTypeTap), BrGenGuiGestureStatePossible);
    }
    // Two fingers make no tap.
    down(0, 100, 100);
    // Neither finger moves and no time passes, so the second finger alone is what rules out the
    // tap.
    down(1, 150, 100);
    up(1, 150, 100);
    up(0, 100, 100);
    EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(GesturesManagerTest, LongPressReportsItsChangeAndItsEnd) {
    enable({BrGenGuiGestureTypeLongPress});
    down(0, 100, 100);
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeLongPress), BrGenGuiGestureStateBegan);
    // 0.34 seconds stay below the delay of 0.35; the next 0.02 bring the total to 0.36 and fire
    // it. The began state is visible through stateOf() but is not reported.
    frame(0.34);
    EXPECT_TRUE(recorder_.take().empty());
    frame(0.02);
    EXPECT_EQ(recorder_.take(), (Reports{"press changed 100,100"}));
    frame(1.0);  // fires once
    up(0, 103, 100);
    // The end repeats the location where the press began, not the 103 of the lift.
    EXPECT_EQ(recorder_.take(), (Reports{"press ended 100,100"}));
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeLongPress), BrGenGuiGestureStatePossible);

    // Lifted early: cancelled without a report, and the timer is gone.
    down(0, 100, 100);
    frame(0.2);
    up(0, 100, 100);
    frame(0.5);
    EXPECT_TRUE(recorder_.take().empty());
    // A second finger cancels a pending long press; a fired one is reported cancelled.
    down(0, 100, 100);
    down(1, 200, 100);
    frame(0.5);
    EXPECT_TRUE(recorder_.take().empty());
    up(1, 200, 100);
    up(0, 100, 100);
    down(0, 100, 100);
    frame(0.4);
    // Drops the report of the press that fired, so that the next check sees the cancellation
    // alone.
    recorder_.take();
    manager_->cancelGesture(BrGenGuiGestureTypeLongPress);
    EXPECT_EQ(recorder_.take(), (Reports{"press cancelled 100,100"}));
    up(0, 100, 100);
    EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(GesturesManagerTest, OneFingerPanStartsBeyondTheMoveToleranceAndCancelsTheLongPress) {
    enable({BrGenGuiGestureTypeOneFingerPan, BrGenGuiGestureTypeLongPress, BrGenGuiGestureTypeTap});
    down(0, 100, 100);
    move(0, 110, 100);
    move(0, 120, 100);  // 20: not yet
    EXPECT_TRUE(recorder_.take().empty());
    move(0, 121, 100);
    // The first step is measured from the last position within the tolerance, 120, and not from
    // the start at 100. The delta is therefore 1 and the content does not jump by 21 when the pan
    // begins.
    EXPECT_EQ(recorder_.take(), (Reports{"pan1 began 120,100", "pan1 changed 121,100 d1,0"}));
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeLongPress), BrGenGuiGestureStateCancelled);
    move(0, 131, 95);
    EXPECT_EQ(recorder_.take(), (Reports{"pan1 changed 131,95 d10,-5"}));
    // A second finger is refused while the pan runs.
    EXPECT_FALSE(down(1, 200, 200));
    frame(0.5);
    EXPECT_TRUE(recorder_.take().empty()) << "the long press was cancelled";
    up(0, 131, 95);
    EXPECT_EQ(recorder_.take(), (Reports{"pan1 ended 131,95"}));
    // The cancelled long press also returns to possible once the last finger is up, ready for the
    // next touch.
    for (BrGenGuiGestureType t : {BrGenGuiGestureTypeOneFingerPan, BrGenGuiGestureTypeLongPress}) {
        EXPECT_EQ(stateOf(t), BrGenGuiGestureStatePossible);
    }
}

TEST_F(GesturesManagerTest, TwoFingerPanGoesOnWithTheRemainingFinger) {
    enable({BrGenGuiGestureTypeTwoFingerPan, BrGenGuiGestureTypePinch});
    down(0, 100, 100);
    down(1, 200, 100);
    moveBoth(105, 105, 205, 105);  // a translation
    EXPECT_EQ(manager_->getTouchesKind(), 1);
    // Locations are the midpoint of the fingers, from (100 + 200) / 2 = 150 to 155. Their distance
    // stays 100, which makes this a translation and not a pinch.
    EXPECT_EQ(recorder_.take(), (Reports{"pan2 began 150,100", "pan2 changed 155,105 d5,5"}));
    up(0, 105, 105);
    EXPECT_TRUE(recorder_.take().empty());
    ASSERT_EQ(manager_->getFirstTouch(), touch(1));
    move(1, 210, 110);
    // The location changes from the midpoint to the remaining finger, but the delta is taken from
    // that finger's own last place, 205,105, so the switch causes no jump of 50 points.
    EXPECT_EQ(recorder_.take(), (Reports{"pan2 changed 210,110 d5,5"}));
    up(1, 210, 110);
    EXPECT_EQ(recorder_.take(), (Reports{"pan2 ended 210,110"}));
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeTwoFingerPan), BrGenGuiGestureStatePossible);
}

TEST_F(GesturesManagerTest, PinchStartsEightPointsOutAndEndsWhenNoFingerIsLeft) {
    enable({BrGenGuiGestureTypePinch, BrGenGuiGestureTypeTwoFingerPan});
    down(0, 100, 100);
    down(1, 200, 100);
    moveBoth(90, 100, 210, 100);
    EXPECT_EQ(manager_->getTouchesKind(), 2);
    // 120 apart against 100: the reference moves 8 toward it (108), then the
    // first step already reports 120 / 108.
    EXPECT_EQ(recorder_.take(), (Reports{"pinch began 150,100", "pinch changed 150,100 x1.1111"}));
    moveBoth(80, 100, 220, 100);
    // Scales are relative to the previous step: 140 / 120 = 1.1667. A receiver multiplies them up,
    // here to 140 / 108 in total.
    EXPECT_EQ(recorder_.take(), (Reports{"pinch changed 150,100 x1.1667"}));
    up(0, 80, 100);
    move(1, 230, 100);
    EXPECT_TRUE(recorder_.take().empty());
    up(1, 230, 100);
    // The end keeps the last midpoint of the two fingers; the remaining finger's move to 230 has
    // no effect on it.
    EXPECT_EQ(recorder_.take(), (Reports{"pinch ended 150,100"}));
}

TEST_F(GesturesManagerTest, SmallPinchesStayPossible) {
    enable({BrGenGuiGestureTypePinch});
    down(0, 100, 100);
    down(1, 200, 100);
    moveBoth(97, 100, 203, 100);  // 106 apart: within 8
    // The touches are already classified as a pinch, but 106 against 100 is a change of 6 and does
    // not get past the 8 points, so the gesture itself has not begun.
    EXPECT_EQ(manager_->getTouchesKind(), 2);
    EXPECT_TRUE(recorder_.take().empty());
    EXPECT_EQ(stateOf(BrGenGuiGestureTypePinch), BrGenGuiGestureStatePossible);
    // Not moved from where they began: nothing is classified.
    moveBoth(100, 100, 200, 100);
    EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(GesturesManagerTest, CoincidentFingersReportNoInfiniteScale) {
    enable({BrGenGuiGestureTypePinch});
    // A starting distance of zero would make a ratio against it infinite. The moves below go to 40
    // apart, back to 0 and on to 20, so zero also turns up as the new and as the previous
    // distance.
    down(0, 150, 100);
    down(1, 150, 100);
    moveBoth(130, 100, 170, 100);
    moveBoth(150, 100, 150, 100);
    moveBoth(140, 100, 160, 100);
    for (const std::string& r : recorder_.take()) {
        EXPECT_EQ(r.find("inf"), std::string::npos) << r;
        EXPECT_EQ(r.find("nan"), std::string::npos) << r;
        // A scale of zero would collapse whatever is multiplied by it, so it is excluded along
        // with the values that are not finite.
        EXPECT_EQ(r.find("x0.0000"), std::string::npos) << r;
    }
}

TEST_F(GesturesManagerTest, DisablingCancelsAndEnablingMakesPossibleAgain) {
    enable({BrGenGuiGestureTypeOneFingerPan});
    // Cancelling without a touch changes nothing.
    manager_->cancelGesture(BrGenGuiGestureTypeOneFingerPan);
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeOneFingerPan), BrGenGuiGestureStatePossible);
    down(0, 100, 100);
    move(0, 130, 100);
    recorder_.take();
    manager_->enableGesture(BrGenGuiGestureTypeOneFingerPan, false);
    // Disabling a running pan first reports the cancellation at the last location, and only then
    // is the type disabled.
    EXPECT_EQ(recorder_.take(), (Reports{"pan1 cancelled 130,100"}));
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeOneFingerPan), BrGenGuiGestureStateDisabled);
    move(0, 160, 100);
    up(0, 160, 100);
    EXPECT_TRUE(recorder_.take().empty());
    // The lift must not set the type back to possible as it does for enabled ones, or it would be
    // switched on again unasked.
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeOneFingerPan), BrGenGuiGestureStateDisabled);
    // Enabling an enabled type changes nothing; a disabled one becomes possible.
    manager_->enableGesture(BrGenGuiGestureTypeOneFingerPan, true);
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeOneFingerPan), BrGenGuiGestureStatePossible);
    down(0, 100, 100);
    move(0, 130, 100);
    manager_->enableGesture(BrGenGuiGestureTypeOneFingerPan, true);
    // Enabling again in mid-pan must not reset the state to possible, which would cut the running
    // gesture off without an end.
    EXPECT_EQ(stateOf(BrGenGuiGestureTypeOneFingerPan), BrGenGuiGestureStateChanged);
    up(0, 130, 100);
    // Values outside the enumeration are ignored.
    manager_->enableGesture(static_cast<BrGenGuiGestureType>(99), true);
    manager_->cancelGesture(static_cast<BrGenGuiGestureType>(-1));
    EXPECT_EQ(manager_->getGestureState(static_cast<BrGenGuiGestureType>(99)), BrGenGuiGestureStateDisabled);
}

TEST_F(GesturesManagerTest, ACancelledTouchEndsLikeALiftedOne) {
    enable({BrGenGuiGestureTypeTap});
    down(0, 100, 100);
    place(0, 100, 100);
    manager_->onTouchCancelled(touch(0));
    // The cancelled touch was short and did not move, so it counts as a tap, just as a lift would.
    EXPECT_EQ(recorder_.take(), (Reports{"tap ended 100,100"}));
    EXPECT_EQ(manager_->getFirstTouch(), nullptr);
    // A touch the manager does not track is ignored; a tracked one is not taken twice.
    manager_->onTouchEnded(touch(3));
    EXPECT_TRUE(down(0, 10, 10));
    // The same object is passed a second time without down(), which would have replaced it. The
    // refusal leaves the first contact tracked, and up() ends it.
    EXPECT_FALSE(manager_->onTouchBegan(touch(0)));
    up(0, 10, 10);
}

}  // namespace
