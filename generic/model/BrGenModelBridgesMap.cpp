/*
 * Answers bridge lookups from three arrays indexed by island or bridge number and two dictionaries
 * keyed by text built from two integers. The constructor makes all six containers empty and the
 * methods here only read them, so each query works before any bridge is added. Numeric lookups
 * answer -1 when nothing is found; set lookups answer an empty set, so callers can loop over the
 * result without a null check.
 */
#include "generic/model/BrGenModelBridgesMap.h"

#include <algorithm>

#include "engine/base/Boxed.h"
#include "generic/model/BrGenModelIntSet.h"
#include "generic/model/BrGenModelPosition.h"
#include "generic/model/BrGenModelUtils.h"

BrGenModelBridgesMap::BrGenModelBridgesMap()
    : islandBridges_(new engine::Array()),
      bridgeByPair_(new engine::StringDictionary()),
      bridgesAtCell_(new engine::StringDictionary()),
      bridgeStarts_(new engine::Array()),
      bridgeEnds_(new engine::Array()),
      bridgeCrossings_(new engine::Array()) {}

BrGenModelBridgesMap::~BrGenModelBridgesMap() {
    engine::releaseAndClear(islandBridges_);
    engine::releaseAndClear(bridgeByPair_);
    engine::releaseAndClear(bridgesAtCell_);
    engine::releaseAndClear(bridgeStarts_);
    engine::releaseAndClear(bridgeEnds_);
    engine::releaseAndClear(bridgeCrossings_);
}

// The negative test comes before the cast, because -1 cast to unsigned would become 4294967295. An
// element of another class comes back as null through the dynamic_cast, and the callers turn null
// into an empty set.
BrGenModelIntSet* BrGenModelBridgesMap::setAt(const engine::Array* sparse, int index) {
    if (index < 0) return nullptr;
    return dynamic_cast<BrGenModelIntSet*>(
        BrGenModelUtils::safeArrayObjectAtIndex(sparse, static_cast<unsigned>(index)));
}

int BrGenModelBridgesMap::getBridgeIndex(int islandA, int islandB) const {
    // The smaller island goes first in the key, so (7, 3) and (3, 7) both look up the pair 3, 7.
    // Code that stores a pair must order it the same way.
    engine::String* key = BrGenModelUtils::generateMapKey(std::min(islandA, islandB), std::max(islandA, islandB));
    auto* index = bridgeByPair_->objectForKeyAs<engine::Integer>(key->str());
    return index ? index->getValue() : -1;
}

int BrGenModelBridgesMap::getBridgeIndex(int island, const BrGenModelPosition* position) const {
    if (!position) return -1;
    for (int bridge : *getBridgesAt(position)) {
        if (getBridgeStart(bridge) == island || getBridgeEnd(bridge) == island) return bridge;
    }
    return -1;
}

BrGenModelIntSet* BrGenModelBridgesMap::getBridgesAt(int row, int col) const {
    auto* set = bridgesAtCell_->objectForKeyAs<BrGenModelIntSet>(BrGenModelUtils::generateMapKey(row, col)->str());
    // A stored set is handed out itself, so a change to it changes the map, while a change to the
    // new empty set is lost.
    return set ? set : BrGenModelIntSet::create();
}

BrGenModelIntSet* BrGenModelBridgesMap::getBridgesAt(const BrGenModelPosition* position) const {
    return position ? getBridgesAt(position->getRow(), position->getCol()) : BrGenModelIntSet::create();
}

int BrGenModelBridgesMap::getBridgeStart(int bridge) const {
    // The limit is bridgesCount_, not the array length: an entry beyond the count stays invisible
    // until the count is raised.
    if (bridge < 0 || bridge >= bridgesCount_) return -1;
    auto* value = bridgeStarts_->objectAtIndexAs<engine::Integer>(static_cast<std::size_t>(bridge));
    return value ? value->getValue() : -1;
}

int BrGenModelBridgesMap::getBridgeEnd(int bridge) const {
    if (bridge < 0 || bridge >= bridgesCount_) return -1;
    auto* value = bridgeEnds_->objectAtIndexAs<engine::Integer>(static_cast<std::size_t>(bridge));
    return value ? value->getValue() : -1;
}

BrGenModelIntSet* BrGenModelBridgesMap::getIslandBridges(int island) const {
    BrGenModelIntSet* set = setAt(islandBridges_, island);
    return set ? set : BrGenModelIntSet::create();
}

BrGenModelIntSet* BrGenModelBridgesMap::getBridgeCrossings(int bridge) const {
    BrGenModelIntSet* set = setAt(bridgeCrossings_, bridge);
    return set ? set : BrGenModelIntSet::create();
}
