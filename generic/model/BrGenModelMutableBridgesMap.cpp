/*
 * Files each new bridge under everything a board may later look it up by. addBridge takes the next
 * index and stores it under the island pair, under each island and, when the board places both
 * islands on one row or column, under each cell between them, ends included. A cell inside the new
 * bridge that another bridge already uses yields a crossing, which addCrossingBridge records for
 * both. The arrays are sparse and filled through BrGenModelUtils.
 */
#include "generic/model/BrGenModelMutableBridgesMap.h"

#include <algorithm>

#include "engine/base/Boxed.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelIntSet.h"
#include "generic/model/BrGenModelPosition.h"
#include "generic/model/BrGenModelUtils.h"

BrGenModelMutableBridgesMap* BrGenModelMutableBridgesMap::create() {
    return engine::autoreleased(new BrGenModelMutableBridgesMap());
}

// Returns the set at a place, making and storing one on first use. The negative test must precede
// the cast, which would turn -1 into 4294967295.
BrGenModelIntSet* BrGenModelMutableBridgesMap::makeSetAt(engine::Array* sparse, int index) {
    if (BrGenModelIntSet* set = setAt(sparse, index)) return set;
    if (index < 0) return nullptr;
    BrGenModelIntSet* set = BrGenModelIntSet::create();
    if (!BrGenModelUtils::safeArrayInsertObject(sparse, set, static_cast<unsigned>(index))) return nullptr;
    return set;
}

int BrGenModelMutableBridgesMap::addBridge(int islandA, int islandB, const BrGenModelBoard* board) {
    if (islandA < 0 || islandB < 0) {
        engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(),
                         "BrGenModelMutableBridgesMap::addBridge: island %d or %d out of range", islandA, islandB);
        return -1;
    }
    const int index = bridgesCount_;
    const int low = std::min(islandA, islandB);
    const int high = std::max(islandA, islandB);
    // The lower island comes first in the key, so 7 to 3 and 3 to 7 both give "3,7".
    bridgeByPair_->setObject(engine::Integer::create(index), BrGenModelUtils::generateMapKey(low, high)->str());
    BrGenModelUtils::safeArrayInsertObject(bridgeStarts_, engine::Integer::create(low), static_cast<unsigned>(index));
    BrGenModelUtils::safeArrayInsertObject(bridgeEnds_, engine::Integer::create(high), static_cast<unsigned>(index));
    if (BrGenModelIntSet* set = makeSetAt(islandBridges_, islandA)) set->addValue(index);
    if (BrGenModelIntSet* set = makeSetAt(islandBridges_, islandB)) set->addValue(index);

    // Without a board both ends are the null position: no cells are marked, but the bridge still
    // gets its index.
    BrGenModelPosition* from = board ? board->getCellPosition(islandA) : BrGenModelPosition::nullPosition();
    BrGenModelPosition* to = board ? board->getCellPosition(islandB) : BrGenModelPosition::nullPosition();
    if (!from->getIsNullPosition() && !to->getIsNullPosition()) {
        const bool sameRow = from->getRow() == to->getRow();
        const bool sameCol = from->getCol() == to->getCol();
        if (sameRow || sameCol) {
            // Runs from the lower to the higher coordinate whichever island was named first: (2,5)
            // to (2,1) visits columns 1 to 5 of row 2.
            const int first = sameRow ? std::min(from->getCol(), to->getCol()) : std::min(from->getRow(), to->getRow());
            const int last = sameRow ? std::max(from->getCol(), to->getCol()) : std::max(from->getRow(), to->getRow());
            for (int step = first; step <= last; ++step) {
                const int row = sameRow ? from->getRow() : step;
                const int col = sameRow ? step : from->getCol();
                const std::string key = BrGenModelUtils::generateMapKey(row, col)->str();
                auto* set = bridgesAtCell_->objectForKeyAs<BrGenModelIntSet>(key);
                if (!set) {
                    set = BrGenModelIntSet::create();
                    bridgesAtCell_->setObject(set, key);
                }
                set->addValue(index);
                const bool onIsland = step == first || step == last;
                // The new bridge is already in the set, so a count of 2 means one earlier bridge
                // uses this cell and the two values are the pair. End cells are left out because
                // bridges meeting at an island do not cross.
                if (set->count() == 2 && !onIsland) addCrossingBridge(set->valueAtIndex(0), set->valueAtIndex(1));
                if (step == last) break;  // keeps step from overflowing at INT_MAX
            }
        }
    }
    ++bridgesCount_;
    return index;
}

void BrGenModelMutableBridgesMap::addCrossingBridge(int bridgeA, int bridgeB) {
    BrGenModelIntSet* crossingsA = makeSetAt(bridgeCrossings_, bridgeA);
    BrGenModelIntSet* crossingsB = makeSetAt(bridgeCrossings_, bridgeB);
    if (crossingsA) crossingsA->addValue(bridgeB);
    if (crossingsB) crossingsB->addValue(bridgeA);
}
