#pragma once

#include "generic/gui/BrGenGuiGesture.h"

// Receives the gestures a BrGenGuiGesturesManager recognises.
class BrGenGuiGesturesDelegate {
public:
    virtual ~BrGenGuiGesturesDelegate() = default;
    virtual void handleGesture(const BrGenGuiGesture& gesture) = 0;
};
