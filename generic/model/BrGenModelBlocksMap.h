#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

class BrGenFormatBlock;
class BrGenModelIntSet;

// Lookup of the blocks of a grid definition (groups of cells with a type and
// a sum): by index and by type. Filled through BrGenModelMutableBlocksMap.
class BrGenModelBlocksMap : public engine::Ref {
public:
    BrGenModelBlocksMap();
    ~BrGenModelBlocksMap() override;

    // The largest number of cells of any block added.
    virtual int getLongestBlock() const { return longestBlock_; }

    // Indexes of the blocks of that type (a new set, deferred release).
    BrGenModelIntSet* blocksByType(const char* type) const;
    // The block's cells; null for an index out of range.
    engine::Array* blockCellsByIndex(int index) const;
    // Number of the block's cells; 0 for an index out of range.
    int blockLenghtByIndex(int index) const;
    // The block's sum; 0 for an index out of range.
    int blockSumByIndex(int index) const;
    int getBlocksCount() const { return static_cast<int>(blocks_->count()); }

protected:
    BrGenFormatBlock* blockAt(int index) const;

    int longestBlock_ = 0;
    engine::StringDictionary* blocksByType_;
    engine::IntDictionary* blockKeys_;
    engine::Array* blocks_;
};
