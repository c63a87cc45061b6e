/*
 * Appends blocks and updates the lookups by type and by index along with the list, so that one
 * index identifies a block in all of them.
 */
#include "generic/model/BrGenModelMutableBlocksMap.h"

#include "engine/base/Boxed.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatBlock.h"

BrGenModelMutableBlocksMap* BrGenModelMutableBlocksMap::create() {
    return engine::autoreleased(new BrGenModelMutableBlocksMap());
}

int BrGenModelMutableBlocksMap::addBlock(BrGenFormatBlock* block) {
    if (!block) return -1;
    // Read before the block is appended, so the count of earlier blocks becomes its index.
    const int index = getBlocksCount();
    const char* type = block->getType() ? block->getType()->getCString() : "";
    engine::String* key = engine::String::createWithFormat("%d,%d,%s", block->getX(), block->getY(), type);
    blocks_->addObject(block);
    auto* indexes = blocksByType_->objectForKeyAs<engine::Array>(type);
    if (!indexes) {
        indexes = engine::Array::create();
        blocksByType_->setObject(indexes, type);
    }
    indexes->addObject(engine::Integer::create(index));
    blockKeys_->setObject(key, index);
    const int length = block->getCells() ? static_cast<int>(block->getCells()->count()) : 0;
    // The maximum only grows here; a block without cells counts as length 0.
    if (length > longestBlock_) longestBlock_ = length;
    return index;
}
