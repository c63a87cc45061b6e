/*
 * Turns the movement of at most two touches into taps, long presses, pans and pinches, and reports
 * each to the delegate. Every gesture type has its own state; touch callbacks advance it, and a
 * scheduler timer fires the long press. Ended or cancelled types stay out of play until the last
 * finger lifts, when all but the disabled ones return to Possible. Reports call the delegate in
 * the middle of the handlers, and it may call back into the manager, so touches and states are
 * checked again afterwards.
 */
#include "generic/gui/BrGenGuiGesturesManager.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/platform/Clock.h"
#include "generic/app/BrAppUtils.h"
#include "generic/gui/BrGenGuiGesturesDelegate.h"
#include "generic/gui/BrGenGuiTouchMotion.h"

using engine::Point;
using engine::Touch;

namespace {

// Distance the pinch must change by before it begins, points.
constexpr float kPinchStart = 8.0f;

double now() {
    return engine::Clock::current().nowSeconds();
}

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

BrGenGuiGesturesManager* BrGenGuiGesturesManager::create(BrGenGuiGesturesDelegate* delegate) {
    auto* manager = new BrGenGuiGesturesManager();
    manager->init(delegate);
    return engine::autoreleased(manager);
}

BrGenGuiGesturesManager::BrGenGuiGesturesManager() {
    const float density = BrAppUtils::getDeviceDensity();
    // Both tolerances grow with screen density: at density 2 a pan needs more than 20 units of
    // travel and a tap must stay under 40.
    moveTolerance_ = 10.0f * density;
    tapTolerance_ = 20.0f * density;
}

BrGenGuiGesturesManager::~BrGenGuiGesturesManager() {
    // A pending long press timer must not outlive its target, or it would call into a destroyed
    // object.
    if (engine::Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
    engine::releaseAndClear(firstTouch_);
    engine::releaseAndClear(secondTouch_);
}

bool BrGenGuiGesturesManager::init(BrGenGuiGesturesDelegate* delegate) {
    delegate_ = delegate;
    return true;
}

BrGenGuiGestureState BrGenGuiGesturesManager::getGestureState(BrGenGuiGestureType type) const {
    // An out-of-range type reads as Disabled instead of indexing past the state array.
    return isValid(type) ? gestureStates_[type] : BrGenGuiGestureStateDisabled;
}

bool BrGenGuiGesturesManager::isActive(BrGenGuiGestureType type) const {
    // The index is not checked here, so callers must pass a valid type. Long press is not tested
    // this way, because its Began only means that the timer is running.
    const BrGenGuiGestureState s = gestureStates_[type];
    return s == BrGenGuiGestureStateBegan || s == BrGenGuiGestureStateChanged;
}

void BrGenGuiGesturesManager::report(BrGenGuiGestureType type, BrGenGuiGestureState newState, const Point& location,
                                     const Point& delta, float scale) {
    // The state is stored before the delegate runs, so the delegate can query the new state, and
    // any change it makes is not overwritten here. It is stored even without a delegate.
    state(type) = newState;
    if (delegate_) delegate_->handleGesture(BrGenGuiGesture(type, newState, location, delta, scale));
}

void BrGenGuiGesturesManager::enableGesture(BrGenGuiGestureType type, bool enable) {
    if (!isValid(type)) return;
    if (enable) {
        // Only Disabled is lifted. A gesture cancelled during the current touch stays cancelled
        // until all fingers are up.
        if (state(type) == BrGenGuiGestureStateDisabled) state(type) = BrGenGuiGestureStatePossible;
        return;
    }
    // Cancelling first lets a running gesture close with a Cancelled report. With no finger down
    // that call does nothing, so the state is set separately below.
    cancelGesture(type);
    state(type) = BrGenGuiGestureStateDisabled;
}

void BrGenGuiGesturesManager::cancelGesture(BrGenGuiGestureType type) {
    if (!isValid(type) || !firstTouch_) return;
    switch (type) {
        case BrGenGuiGestureTypeTap:
            // No report is needed, because the delegate hears of a tap only once it has ended.
            state(type) = BrGenGuiGestureStateCancelled;
            break;
        case BrGenGuiGestureTypeLongPress:
            // Began means the timer is pending and the delegate knows nothing yet, so stopping the
            // timer is enough. Changed means the press was reported, so the delegate must be told
            // of its end.
            if (state(type) == BrGenGuiGestureStateBegan) {
                if (engine::Scheduler* s = scheduler()) s->unschedule(&BrGenGuiGesturesManager::longPressFired, this);
            }
            if (state(type) == BrGenGuiGestureStateChanged) {
                report(type, BrGenGuiGestureStateCancelled, firstTouch_->getStartLocation());
            }
            state(type) = BrGenGuiGestureStateCancelled;
            break;
        case BrGenGuiGestureTypeOneFingerPan:
        case BrGenGuiGestureTypeTwoFingerPan:
        case BrGenGuiGestureTypePinch: {
            const Point& where = type == BrGenGuiGestureTypeOneFingerPan   ? panLocation_
                                 : type == BrGenGuiGestureTypeTwoFingerPan ? twoFingerPanLocation_
                                                                           : pinchCenter_;
            // Only a gesture the delegate has seen begin is reported as cancelled; one still
            // waiting is just barred for the rest of the touch.
            if (isActive(type)) report(type, BrGenGuiGestureStateCancelled, where);
            state(type) = BrGenGuiGestureStateCancelled;
            break;
        }
    }
}

void BrGenGuiGesturesManager::longPressFired(float) {
    if (engine::Scheduler* s = scheduler()) s->unschedule(&BrGenGuiGesturesManager::longPressFired, this);
    if (firstTouch_ && state(BrGenGuiGestureTypeLongPress) == BrGenGuiGestureStateBegan) {
        // The first report of a long press is therefore Changed, not Began, and it gives the place
        // where the finger landed.
        report(BrGenGuiGestureTypeLongPress, BrGenGuiGestureStateChanged, firstTouch_->getStartLocation());
    }
}

void BrGenGuiGesturesManager::analyzeTouches() {
    if (!firstTouch_) return;
    const Point current[2] = {firstTouch_->getLocation(), secondTouch_ ? secondTouch_->getLocation() : Point()};
    const Point previous[2] = {firstTouch_->getPreviousLocation(),
                               secondTouch_ ? secondTouch_->getPreviousLocation() : Point()};
    // The radial part counts once here, where the board counts it twice.
    touchesKind_ = BrGenGuiTouchMotion::step(current, previous, secondTouch_ ? 2 : 1, 1.0f, smoothedTranslation_,
                                             smoothedRadial_, smoothedTangential_);
}

bool BrGenGuiGesturesManager::onTouchBegan(Touch* touch) {
    if (!touch || touch == firstTouch_ || touch == secondTouch_) return false;
    const double time = now();
    if (!firstTouch_) {
        engine::assignRetained(firstTouch_, touch);
        firstTouchTime_ = time;
        firstTouchBegin_ = touch->getLocation();
        // A delay of 0 or less turns the timer off, and the press then stays Possible.
        if (longPressDelay_ > 0.0f && state(BrGenGuiGestureTypeLongPress) == BrGenGuiGestureStatePossible) {
            if (engine::Scheduler* s = scheduler()) {
                s->scheduleOnce(&BrGenGuiGesturesManager::longPressFired, this, longPressDelay_);
            }
            state(BrGenGuiGestureTypeLongPress) = BrGenGuiGestureStateBegan;
        }
    } else {
        // A second finger is refused while two are tracked, while a one-finger pan is moving, or
        // after a long press has ended. The last case arises when the pressing finger lifts but
        // another stays down, since Ended lasts until all are up.
        if (secondTouch_ || state(BrGenGuiGestureTypeLongPress) == BrGenGuiGestureStateEnded ||
            state(BrGenGuiGestureTypeOneFingerPan) == BrGenGuiGestureStateChanged) {
            return false;
        }
        engine::assignRetained(secondTouch_, touch);
        secondTouchTime_ = time;
        secondTouchBegin_ = touch->getLocation();
        touchesKind_ = 0;
        // Motion smoothed for an earlier pair of fingers must not decide what this pair is doing.
        smoothedTranslation_ = smoothedRadial_ = smoothedTangential_ = 0.0f;
        const BrGenGuiGestureState press = state(BrGenGuiGestureTypeLongPress);
        // A press that has already fired is in Changed and is left alone; it ends when the first
        // finger lifts.
        if (press == BrGenGuiGestureStatePossible || press == BrGenGuiGestureStateBegan) {
            cancelGesture(BrGenGuiGestureTypeLongPress);
        }
        // A tap is one finger only: the first finger lifted after the second
        // one is no tap.
        if (state(BrGenGuiGestureTypeTap) == BrGenGuiGestureStatePossible) cancelGesture(BrGenGuiGestureTypeTap);
    }
    if (secondTouch_) {
        twoFingerPanLocation_ = pinchCenter_ = Point::midpoint(firstTouch_->getLocation(), secondTouch_->getLocation());
        pinchStartDistance_ = firstTouch_->getStartLocation().distance(secondTouch_->getStartLocation());
    } else {
        twoFingerPanLocation_ = pinchCenter_ = firstTouch_->getLocation();
        pinchStartDistance_ = 0.0f;
    }
    pinchScale_ = 1.0f;
    return true;
}

void BrGenGuiGesturesManager::onTouchMoved(Touch* touch) {
    if (!touch || !firstTouch_ || (touch != firstTouch_ && touch != secondTouch_)) return;
    // The delegate may let go of us while it handles a report.
    retain();
    if (secondTouch_) {
        moveTwoTouches();
    } else {
        moveOneTouch();
    }
    release();
}

void BrGenGuiGesturesManager::moveOneTouch() {
    Touch* touch = firstTouch_;
    const Point l1 = touch->getLocation();
    const Point p1 = touch->getPreviousLocation();
    const Point delta = touch->getDelta();
    // A two-finger pan goes on with the finger that remains. The delta is that finger's own
    // movement, so the jump from the old midpoint to the finger is not reported as motion.
    if (isActive(BrGenGuiGestureTypeTwoFingerPan) && l1 != twoFingerPanLocation_) {
        twoFingerPanLocation_ = l1;
        report(BrGenGuiGestureTypeTwoFingerPan, BrGenGuiGestureStateChanged, l1, delta);
    }
    if (state(BrGenGuiGestureTypeOneFingerPan) == BrGenGuiGestureStatePossible &&
        l1.distance(touch->getStartLocation()) > moveTolerance_ && !isActive(BrGenGuiGestureTypePinch)) {
        // The pan begins at the previous location, so the Changed report below carries this whole
        // step. With tolerance 10, a finger that landed at x = 0 and moves from 8 to 12 gives
        // Began at 8, then Changed at 12 with delta 4.
        panLocation_ = p1;
        report(BrGenGuiGestureTypeOneFingerPan, BrGenGuiGestureStateBegan, p1);
    }
    const BrGenGuiGestureState press = state(BrGenGuiGestureTypeLongPress);
    // This must come before the next block, which moves the pan on to Changed and would hide Began
    // from this test.
    if ((press == BrGenGuiGestureStatePossible || press == BrGenGuiGestureStateBegan) &&
        state(BrGenGuiGestureTypeOneFingerPan) == BrGenGuiGestureStateBegan) {
        cancelGesture(BrGenGuiGestureTypeLongPress);
    }
    if (firstTouch_ && isActive(BrGenGuiGestureTypeOneFingerPan) && panLocation_ != l1) {
        panLocation_ = l1;
        report(BrGenGuiGestureTypeOneFingerPan, BrGenGuiGestureStateChanged, l1, delta);
    }
}

void BrGenGuiGesturesManager::moveTwoTouches() {
    const Point l1 = firstTouch_->getLocation();
    const Point p1 = firstTouch_->getPreviousLocation();
    const Point l2 = secondTouch_->getLocation();
    const Point p2 = secondTouch_->getPreviousLocation();
    // There is no motion to classify while both fingers are where they landed.
    if (l1 == firstTouchBegin_ && l2 == secondTouchBegin_) return;
    analyzeTouches();
    if (state(BrGenGuiGestureTypeTwoFingerPan) == BrGenGuiGestureStatePossible && touchesKind_ == 1) {
        // Taking the midpoint of the previous locations leaves this step's movement for the
        // Changed report further down.
        twoFingerPanLocation_ = Point::midpoint(p1, p2);
        report(BrGenGuiGestureTypeTwoFingerPan, BrGenGuiGestureStateBegan, twoFingerPanLocation_);
    }
    if (state(BrGenGuiGestureTypePinch) == BrGenGuiGestureStatePossible && touchesKind_ == 2) {
        pinchCenter_ = Point::midpoint(l1, l2);
        const float d = l1.distance(l2);
        // A reference that is not a finite positive scale cannot start a pinch.
        if (pinchScale_ > 0.0f && std::fabs(pinchStartDistance_ * pinchScale_ - d) > kPinchStart) {
            // The start threshold is taken out of the reference so that the scale does not jump.
            // Starting at distance 100 with scale 1, a spread to 112 makes the reference 108, and
            // the first factor is 112 / 108, about 1.04, not 1.12.
            const float step = kPinchStart / pinchScale_;
            pinchStartDistance_ += pinchStartDistance_ * pinchScale_ < d ? step : -step;
            report(BrGenGuiGestureTypePinch, BrGenGuiGestureStateBegan, pinchCenter_);
        }
    }
    if (!secondTouch_) return;  // the delegate cancelled or ended something
    const Point m = Point::midpoint(l1, l2);
    if (isActive(BrGenGuiGestureTypeTwoFingerPan) && m != twoFingerPanLocation_) {
        const Point delta = m - twoFingerPanLocation_;
        twoFingerPanLocation_ = m;
        report(BrGenGuiGestureTypeTwoFingerPan, BrGenGuiGestureStateChanged, m, delta);
    }
    if (isActive(BrGenGuiGestureTypePinch)) {
        const float d = l1.distance(l2);
        const float previous = pinchScale_;
        // Coincident fingers give a zero reference: skip the step rather than
        // report a scale of 0 or infinity.
        float next = pinchScale_;
        // In a step that is not a pinch the scale stays put and only the reference is refitted. At
        // scale 1.5, a drift from 150 to 156 reports factor 1 and moves the reference from 100 to
        // 104, so the drift never shows up as zoom.
        if (touchesKind_ == 2 && pinchStartDistance_ > 0.0f) next = d / pinchStartDistance_;
        if (std::isfinite(next) && next > 0.0f && previous > 0.0f) {
            pinchScale_ = next;
            pinchStartDistance_ = d / pinchScale_;
            report(BrGenGuiGestureTypePinch, BrGenGuiGestureStateChanged, pinchCenter_, Point(),
                   pinchScale_ / previous);
        }
    }
}

void BrGenGuiGesturesManager::onTouchEnded(Touch* touch) {
    if (!touch || (touch != firstTouch_ && touch != secondTouch_)) return;
    retain();
    const Point l = touch->getLocation();
    if (touch == firstTouch_) {
        const Point start = touch->getStartLocation();
        // Pans and pinches end only with the last finger. While another is down they stay active
        // and pass to it.
        if (!secondTouch_) {
            const BrGenGuiGestureState tap = state(BrGenGuiGestureTypeTap);
            const bool tapAlive = tap == BrGenGuiGestureStatePossible || tap == BrGenGuiGestureStateBegan ||
                                  tap == BrGenGuiGestureStateChanged;
            // Neither a pan nor a fired long press rules out a tap; only time and distance do. At
            // density 1, a quick drag of 15 units reports both a tap and the end of a pan.
            if (tapAlive && now() - firstTouchTime_ <= tapMaxDuration_ && start.distance(l) < tapTolerance_) {
                report(BrGenGuiGestureTypeTap, BrGenGuiGestureStateEnded, start);
            }
            if (isActive(BrGenGuiGestureTypeOneFingerPan)) {
                report(BrGenGuiGestureTypeOneFingerPan, BrGenGuiGestureStateEnded, panLocation_, touch->getDelta());
            }
            if (isActive(BrGenGuiGestureTypeTwoFingerPan)) {
                report(BrGenGuiGestureTypeTwoFingerPan, BrGenGuiGestureStateEnded, twoFingerPanLocation_);
            }
            if (isActive(BrGenGuiGestureTypePinch)) {
                report(BrGenGuiGestureTypePinch, BrGenGuiGestureStateEnded, pinchCenter_);
            }
        }
        // Compared again because the delegate may have changed the tracked touches during the
        // reports above.
        if (firstTouch_ == touch) {
            if (state(BrGenGuiGestureTypeLongPress) == BrGenGuiGestureStateBegan) {
                cancelGesture(BrGenGuiGestureTypeLongPress);
            } else if (state(BrGenGuiGestureTypeLongPress) == BrGenGuiGestureStateChanged) {
                report(BrGenGuiGestureTypeLongPress, BrGenGuiGestureStateEnded, start);
            }
        }
        if (firstTouch_ == touch) {
            engine::releaseAndClear(firstTouch_);
            firstTouch_ = secondTouch_;  // the reference moves with it
            // Cleared without a release, since firstTouch_ now owns that reference. When there was
            // no second finger, both pointers end up null.
            secondTouch_ = nullptr;
            firstTouchTime_ = secondTouchTime_;
            firstTouchBegin_ = secondTouchBegin_;
            secondTouchTime_ = 0.0;
        }
    } else {
        engine::releaseAndClear(secondTouch_);
        secondTouchTime_ = 0.0;
    }
    if (!firstTouch_ && !secondTouch_) {
        if (engine::Scheduler* s = scheduler()) s->unschedule(&BrGenGuiGesturesManager::longPressFired, this);
        for (BrGenGuiGestureState& s : gestureStates_) {
            // This is where ended and cancelled gestures become available again for the next
            // touch.
            if (s != BrGenGuiGestureStateDisabled) s = BrGenGuiGestureStatePossible;
        }
    }
    // This may drop the last reference and destroy the manager, so no member may be used after it.
    release();
}

void BrGenGuiGesturesManager::onTouchCancelled(Touch* touch) {
    // A cancelled touch counts as a lifted one, so running gestures report Ended, not Cancelled.
    onTouchEnded(touch);
}
