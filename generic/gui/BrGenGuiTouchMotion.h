#pragma once

#include "engine/base/Geometry.h"

// The motion classification the board and the gestures manager share: one
// step per move event, on the tracked touches' current and previous
// locations, smoothed over the steps.
class BrGenGuiTouchMotion {
public:
    enum Kind { kUndecided = 0, kTranslation = 1, kPinch = 2, kTwist = 3 };

    // With one touch the movement is all translation; with two, each touch's
    // movement adds its part along the direction from the touches' midpoint
    // (radial) and across it (tangential). Coincident touches have no such
    // direction and add only their translation. The halves of the three
    // measures are smoothed into the given values (0.6 old, 0.4 new) and the
    // kind whose weighted size exceeds the others' by 1.4 is returned: the
    // translation counts half, the radial part `radialWeight` times, the
    // tangential part half.
    static int step(const engine::Point* current, const engine::Point* previous, int count, float radialWeight,
                    float& smoothedTranslation, float& smoothedRadial, float& smoothedTangential);
};
