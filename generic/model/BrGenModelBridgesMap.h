#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

class BrGenModelIntSet;
class BrGenModelPosition;

// Lookup of the bridges of a grid definition (straight connections between
// two island cells): by island pair, by island, by cell passed, and which
// bridges cross. Filled through BrGenModelMutableBridgesMap.
class BrGenModelBridgesMap : public engine::Ref {
public:
    BrGenModelBridgesMap();
    ~BrGenModelBridgesMap() override;

    virtual int getBridgesCount() const { return bridgesCount_; }

    // The bridge between two islands, given in either order; -1 when none.
    int getBridgeIndex(int islandA, int islandB) const;
    // The first bridge (ascending) at the position's cell that starts or ends
    // at the island; -1 when none.
    int getBridgeIndex(int island, const BrGenModelPosition* position) const;
    // The stored set of the cell, or a new empty set (deferred release).
    BrGenModelIntSet* getBridgesAt(int row, int col) const;
    BrGenModelIntSet* getBridgesAt(const BrGenModelPosition* position) const;
    // Lower and higher island of a bridge; -1 for an index out of range.
    int getBridgeStart(int bridge) const;
    int getBridgeEnd(int bridge) const;
    // The stored sets, or new empty sets (deferred release).
    BrGenModelIntSet* getIslandBridges(int island) const;
    BrGenModelIntSet* getBridgeCrossings(int bridge) const;

protected:
    static BrGenModelIntSet* setAt(const engine::Array* sparse, int index);

    int bridgesCount_ = 0;
    engine::Array* islandBridges_;
    engine::StringDictionary* bridgeByPair_;
    engine::StringDictionary* bridgesAtCell_;
    engine::Array* bridgeStarts_;
    engine::Array* bridgeEnds_;
    engine::Array* bridgeCrossings_;
};
