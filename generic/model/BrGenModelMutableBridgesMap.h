#pragma once

#include "generic/model/BrGenModelBridgesMap.h"

class BrGenModelBoard;

// The bridges map while a board sets itself up: bridges are added, never removed.
class BrGenModelMutableBridgesMap : public BrGenModelBridgesMap {
public:
    BrGenModelMutableBridgesMap() = default;

    static BrGenModelMutableBridgesMap* create();

    // Adds a bridge between two island cells; the board's cell map gives the
    // cells it passes. Returns its index, or -1 (nothing added) for a
    // negative island index.
    int addBridge(int islandA, int islandB, const BrGenModelBoard* board);
    // Records that two bridges cross (both directions).
    void addCrossingBridge(int bridgeA, int bridgeB);

private:
    BrGenModelIntSet* makeSetAt(engine::Array* sparse, int index);
};
