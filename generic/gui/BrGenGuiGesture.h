#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

// The gestures BrGenGuiGesturesManager recognises.
enum BrGenGuiGestureType : std::int32_t {
    BrGenGuiGestureTypeTap = 0,
    BrGenGuiGestureTypeLongPress = 1,
    BrGenGuiGestureTypeOneFingerPan = 2,
    BrGenGuiGestureTypeTwoFingerPan = 3,
    BrGenGuiGestureTypePinch = 4,
};

// Number of gesture types; every valid type is below it.
constexpr int kBrGenGuiGestureTypeCount = 5;

// The phase of one gesture type. Possible: enabled and waiting; disabled:
// never reported until enabled again.
enum BrGenGuiGestureState : std::int32_t {
    BrGenGuiGestureStatePossible = 0,
    BrGenGuiGestureStateBegan = 1,
    BrGenGuiGestureStateChanged = 2,
    BrGenGuiGestureStateEnded = 3,
    BrGenGuiGestureStateCancelled = 4,
    BrGenGuiGestureStateDisabled = 5,
};

// One report of a recognised gesture, built on the spot for the delegate.
class BrGenGuiGesture {
public:
    BrGenGuiGesture(BrGenGuiGestureType type, BrGenGuiGestureState state, const engine::Point& location,
                    const engine::Point& delta, float scale)
        : type(type), state(state), location(location), delta(delta), scale(scale) {}

    BrGenGuiGestureType type;
    BrGenGuiGestureState state;
    // Where it happens, engine coordinates (origin bottom left).
    engine::Point location;
    // Movement since the previous report, or (0, 0).
    engine::Point delta;
    // Pinch factor since the previous report; 1 for the other gestures.
    float scale;
};
