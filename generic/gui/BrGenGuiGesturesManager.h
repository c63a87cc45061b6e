#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "generic/gui/BrGenGuiGesture.h"

namespace engine {
class Touch;
}

class BrGenGuiGesturesDelegate;

// A stand-alone recogniser: follows at most two touches and reports taps,
// long presses, one- and two-finger pans and pinches to its delegate, with
// the board's thresholds and motion classification.
//
// Use: create, init(delegate), enableGesture(type, true) for the types
// wanted (all start disabled), and forward the owner's four touch callbacks
// (onTouchBegan's result tells whether the touch is tracked). Locations are
// engine coordinates (origin bottom left); time is engine::Clock::current().
//
// Each type moves possible -> began -> changed -> ended or cancelled, and
// back to possible when no touch is left; every change of state that is
// reported reaches the delegate's handleGesture at once. The delegate is not
// retained.
class BrGenGuiGesturesManager : public engine::Ref {
public:
    static BrGenGuiGesturesManager* create(BrGenGuiGesturesDelegate* delegate);
    BrGenGuiGesturesManager();
    ~BrGenGuiGesturesManager() override;

    // Stores the delegate; true.
    bool init(BrGenGuiGesturesDelegate* delegate);
    // Enabling makes a disabled type possible (other states stay); disabling
    // cancels it first. Types outside the enumeration are ignored.
    void enableGesture(BrGenGuiGestureType type, bool enable);
    // Nothing while no touch is tracked; otherwise the type is cancelled,
    // reported as such when it had been reported as begun.
    void cancelGesture(BrGenGuiGestureType type);
    void longPressFired(float dt);
    void analyzeTouches();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // Exactly a touch end.
    void onTouchCancelled(engine::Touch* touch);

    BrGenGuiGestureState getGestureState(BrGenGuiGestureType type) const;
    engine::Touch* getFirstTouch() const { return firstTouch_; }
    engine::Touch* getSecondTouch() const { return secondTouch_; }
    int getTouchesKind() const { return touchesKind_; }
    float getMoveTolerance() const { return moveTolerance_; }
    float getTapTolerance() const { return tapTolerance_; }
    float getTapMaxDuration() const { return tapMaxDuration_; }
    float getLongPressDelay() const { return longPressDelay_; }

private:
    static bool isValid(BrGenGuiGestureType type) { return type >= 0 && type < kBrGenGuiGestureTypeCount; }
    BrGenGuiGestureState& state(BrGenGuiGestureType type) { return gestureStates_[type]; }
    bool isActive(BrGenGuiGestureType type) const;
    void report(BrGenGuiGestureType type, BrGenGuiGestureState newState, const engine::Point& location,
                const engine::Point& delta = engine::Point(), float scale = 1.0f);
    void moveOneTouch();
    void moveTwoTouches();

    BrGenGuiGesturesDelegate* delegate_ = nullptr;
    engine::Touch* firstTouch_ = nullptr;
    engine::Touch* secondTouch_ = nullptr;
    double firstTouchTime_ = 0.0;
    double secondTouchTime_ = 0.0;
    engine::Point firstTouchBegin_;
    engine::Point secondTouchBegin_;
    float moveTolerance_ = 20.0f;
    float tapMaxDuration_ = 0.3f;
    float tapTolerance_ = 40.0f;
    float longPressDelay_ = 0.35f;
    engine::Point panLocation_;
    engine::Point twoFingerPanLocation_;
    engine::Point pinchCenter_;
    float pinchStartDistance_ = 0.0f;
    float pinchScale_ = 1.0f;
    int touchesKind_ = 0;
    float smoothedTranslation_ = 0.0f;
    float smoothedRadial_ = 0.0f;
    float smoothedTangential_ = 0.0f;
    BrGenGuiGestureState gestureStates_[kBrGenGuiGestureTypeCount] = {
        BrGenGuiGestureStateDisabled, BrGenGuiGestureStateDisabled, BrGenGuiGestureStateDisabled,
        BrGenGuiGestureStateDisabled, BrGenGuiGestureStateDisabled};
};
