#pragma once

#include "generic/model/BrGenModelBlocksMap.h"

// The blocks map while a board sets itself up: blocks are added, never removed.
class BrGenModelMutableBlocksMap : public BrGenModelBlocksMap {
public:
    BrGenModelMutableBlocksMap() = default;

    static BrGenModelMutableBlocksMap* create();

    // Adds the block and returns its index (its place in the order added);
    // -1 for a null block.
    int addBlock(BrGenFormatBlock* block);
    // Null for an index out of range.
    BrGenFormatBlock* blockByIndex(int index) const { return blockAt(index); }
};
