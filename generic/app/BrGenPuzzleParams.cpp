/*
 * Bundles what to open into one reference-counted object that takes its references to the strings
 * on construction and gives them up on destruction.
 */
#include "generic/app/BrGenPuzzleParams.h"

BrGenPuzzleParams::BrGenPuzzleParams(engine::String* puzzleId, engine::String* cafPath, engine::String* savePath,
                                     engine::String* volumeId, int volumeSize, int puzzleIndex)
    : volumeSize_(volumeSize), puzzleIndex_(puzzleIndex) {
    // The members are already null from their initialisers in the class, so there is no earlier
    // string to release here.
    engine::assignRetained(puzzleId_, puzzleId);
    engine::assignRetained(cafPath_, cafPath);
    engine::assignRetained(savePath_, savePath);
    engine::assignRetained(volumeId_, volumeId);
}

BrGenPuzzleParams::~BrGenPuzzleParams() {
    engine::releaseAndClear(puzzleId_);
    engine::releaseAndClear(cafPath_);
    engine::releaseAndClear(savePath_);
    engine::releaseAndClear(volumeId_);
}

BrGenPuzzleParams* BrGenPuzzleParams::create(engine::String* puzzleId, engine::String* cafPath,
                                             engine::String* savePath, engine::String* volumeId, int volumeSize,
                                             int puzzleIndex) {
    // The creating reference goes to the deferred release, so a caller that keeps the object must
    // retain it.
    return engine::autoreleased(new BrGenPuzzleParams(puzzleId, cafPath, savePath, volumeId, volumeSize, puzzleIndex));
}
