#pragma once

#include "engine/base/Array.h"

// Names of the difficulty levels; static functions only.
class BrGenFormatDifficulty {
public:
    BrGenFormatDifficulty() = delete;

    static int getMinValue() { return 1; }
    static int getMaxValue() { return 7; }
    // The eight names (string objects) in value order, 0 "Not available" first.
    // Built on the first call and kept for the life of the process.
    static engine::Array* getNames();
};
