/*
 * Answers questions about puzzle blocks by index or by type from the containers the object owns
 * and releases at the end. Index queries go through blockAt, so a bad index comes back as null or
 * 0.
 */
#include "generic/model/BrGenModelBlocksMap.h"

#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatBlock.h"
#include "generic/model/BrGenModelIntSet.h"

BrGenModelBlocksMap::BrGenModelBlocksMap()
    : blocksByType_(new engine::StringDictionary()),
      blockKeys_(new engine::IntDictionary()),
      blocks_(new engine::Array()) {}

BrGenModelBlocksMap::~BrGenModelBlocksMap() {
    engine::releaseAndClear(blocksByType_);
    engine::releaseAndClear(blockKeys_);
    engine::releaseAndClear(blocks_);
}

BrGenFormatBlock* BrGenModelBlocksMap::blockAt(int index) const {
    // Tested before the cast, because -1 as size_t would turn into a huge index.
    if (index < 0) return nullptr;
    return blocks_->objectAtIndexAs<BrGenFormatBlock>(static_cast<std::size_t>(index));
}

BrGenModelIntSet* BrGenModelBlocksMap::blocksByType(const char* type) const {
    BrGenModelIntSet* set = BrGenModelIntSet::create();
    auto* indexes = blocksByType_->objectForKeyAs<engine::Array>(type ? type : "");
    if (!indexes) return set;
    // Elements are cast unchecked, so the arrays in blocksByType_ must hold engine::Integer
    // indexes. An unknown type has returned the empty set before this.
    for (engine::Ref* element : *indexes) set->addValue(static_cast<engine::Integer*>(element)->getValue());
    return set;
}

engine::Array* BrGenModelBlocksMap::blockCellsByIndex(int index) const {
    BrGenFormatBlock* block = blockAt(index);
    return block ? block->getCells() : nullptr;
}

int BrGenModelBlocksMap::blockLenghtByIndex(int index) const {
    const engine::Array* cells = blockCellsByIndex(index);
    return cells ? static_cast<int>(cells->count()) : 0;
}

int BrGenModelBlocksMap::blockSumByIndex(int index) const {
    BrGenFormatBlock* block = blockAt(index);
    return block ? block->getSum() : 0;
}
