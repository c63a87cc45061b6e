/*
 * Carries the paths, identity and volume position of a puzzle from whoever opens it to the loading
 * code, with values set once by the constructor and then only read.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// What to open: the puzzle's files and its place in its volume. Immutable.
class BrGenPuzzleParams : public engine::Ref {
public:
    // Size and index are both int, so swapping them still compiles.
    BrGenPuzzleParams(engine::String* puzzleId, engine::String* cafPath, engine::String* savePath,
                      engine::String* volumeId, int volumeSize, int puzzleIndex);
    ~BrGenPuzzleParams() override;

    // Note the order: volume size before puzzle index. Deferred release.
    static BrGenPuzzleParams* create(engine::String* puzzleId, engine::String* cafPath, engine::String* savePath,
                                     engine::String* volumeId, int volumeSize, int puzzleIndex);

    // The getters hand out the stored pointer without retaining it, and null when the constructor
    // was given null.
    virtual engine::String* getPuzzleId() const { return puzzleId_; }
    virtual engine::String* getCafPath() const { return cafPath_; }
    virtual engine::String* getSavePath() const { return savePath_; }
    virtual engine::String* getVolumeId() const { return volumeId_; }
    virtual int getVolumeSize() const { return volumeSize_; }
    virtual int getPuzzleIndex() const { return puzzleIndex_; }

private:
    // Each non-null string here holds one reference, which the destructor releases.
    engine::String* puzzleId_ = nullptr;
    engine::String* cafPath_ = nullptr;
    engine::String* savePath_ = nullptr;
    engine::String* volumeId_ = nullptr;
    int volumeSize_ = 0;
    int puzzleIndex_ = 0;
};
