// The blocks and bridges lookups of the framework's grid games.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "generic/format/BrGenFormatBlock.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelIntSet.h"
#include "generic/model/BrGenModelMutableBlocksMap.h"
#include "generic/model/BrGenModelMutableBridgesMap.h"
#include "generic/model/BrGenModelPosition.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a block through its own XML reader, with the cells as text separated by spaces and a
// fixed sum of 7. The pool owns the result, so it must be used before the pool is drained.
BrGenFormatBlock* block(const char* type, const char* cells, int x = 0, int y = 0) {
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("block");
    node.append_attribute("type").set_value(type);
    node.append_attribute("sum").set_value(7);
    node.append_attribute("x").set_value(x);
    node.append_attribute("y").set_value(y);
    node.text().set(cells);
    auto* b = engine::autoreleased(new BrGenFormatBlock());
    engine::String* error = nullptr;
    b->fromXML(node, &error);
    return b;
}

// Copies in the set's own order, so the comparisons below check the order as well as the content.
std::vector<int> values(const BrGenModelIntSet* set) {
    return std::vector<int>(set->begin(), set->end());
}

class ModelMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 5 x 5 cell map: cell r * 5 + c at (r, c).
        board_ = new BrGenModelBoard();
        board_->init(nullptr, nullptr);
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) board_->setCellIndex(r * 5 + c, r, c);
        }
    }
    void TearDown() override {
        board_->release();
        engine::AutoreleasePool::getInstance().drain();
    }
    // Must use the same formula as the map filled in SetUp: (2, 3) is cell 13.
    static int cell(int row, int col) { return row * 5 + col; }

    BrGenModelBoard* board_ = nullptr;
};

}  // namespace

TEST_F(ModelMapsTest, BlocksByIndexAndType) {
    BrGenModelMutableBlocksMap* map = BrGenModelMutableBlocksMap::create();
    EXPECT_EQ(map->addBlock(block("sum", "1 2 3")), 0);
    EXPECT_EQ(map->addBlock(block("product", "4 5 6 7 8")), 1);
    EXPECT_EQ(map->addBlock(block("sum", "9 10 11 12")), 2);
    // A null block is refused and takes no index, so the valid indices remain 0 to 2.
    EXPECT_EQ(map->addBlock(nullptr), -1);
    EXPECT_EQ(map->getLongestBlock(), 5);
    // The set holds block indices, not cells. An unknown type gives an empty set rather than null.
    EXPECT_EQ(values(map->blocksByType("sum")), (std::vector<int>{0, 2}));
    EXPECT_EQ(map->blocksByType("never")->count(), 0);
    EXPECT_EQ(map->blockLenghtByIndex(1), 5);
    EXPECT_EQ(map->blockSumByIndex(2), 7);
    EXPECT_EQ(map->blockCellsByIndex(0)->count(), 3u);
    // One below and one above the valid range: the pointer lookups give null, the numeric ones 0.
    for (int index : {-1, 3}) {
        EXPECT_EQ(map->blockByIndex(index), nullptr);
        EXPECT_EQ(map->blockCellsByIndex(index), nullptr);
        EXPECT_EQ(map->blockLenghtByIndex(index), 0);
        EXPECT_EQ(map->blockSumByIndex(index), 0);
    }
}

TEST_F(ModelMapsTest, BridgesCrossOnlyBetweenTheirIslands) {
    BrGenModelMutableBridgesMap* map = BrGenModelMutableBridgesMap::create();
    // Added from right to left on purpose: cells 14 and 11. The start and end checks below expect
    // 11 and 14, the lower cell first.
    const int horizontal = map->addBridge(cell(2, 4), cell(2, 1), board_);
    // Runs down column 3 from row 0 to row 4, so it meets the horizontal bridge at (2, 3), between
    // the islands of both.
    const int vertical = map->addBridge(cell(0, 3), cell(4, 3), board_);
    // Meets the horizontal bridge only at its island (2, 1).
    const int touching = map->addBridge(cell(0, 1), cell(2, 1), board_);
    EXPECT_EQ(map->getBridgesCount(), 3);

    EXPECT_EQ(values(map->getBridgeCrossings(horizontal)), std::vector<int>{vertical});
    EXPECT_EQ(values(map->getBridgeCrossings(vertical)), std::vector<int>{horizontal});
    EXPECT_EQ(map->getBridgeCrossings(touching)->count(), 0);
    EXPECT_EQ(values(map->getBridgesAt(2, 3)), (std::vector<int>{horizontal, vertical}));
    // Island cells belong to a bridge too, so (2, 1) lists both bridges that end there although
    // they do not cross.
    EXPECT_EQ(values(map->getBridgesAt(BrGenModelPosition::create(2, 1))), (std::vector<int>{horizontal, touching}));
    EXPECT_EQ(map->getBridgesAt(4, 4)->count(), 0);

    EXPECT_EQ(map->getBridgeIndex(cell(2, 1), cell(2, 4)), horizontal);
    // The order of the two islands makes no difference to the lookup.
    EXPECT_EQ(map->getBridgeIndex(cell(2, 4), cell(2, 1)), horizontal);
    EXPECT_EQ(map->getBridgeIndex(cell(0, 0), cell(2, 1)), -1);
    // This form takes an island and a position on the bridge. Both bridges at (2, 1) would fit
    // here, and the one added first is returned.
    EXPECT_EQ(map->getBridgeIndex(cell(2, 1), BrGenModelPosition::create(2, 1)), horizontal);
    EXPECT_EQ(map->getBridgeIndex(cell(0, 1), BrGenModelPosition::create(2, 1)), touching);
    // The bridge from (0, 1) runs down column 1 and does not pass (2, 3).
    EXPECT_EQ(map->getBridgeIndex(cell(0, 1), BrGenModelPosition::create(2, 3)), -1);

    EXPECT_EQ(map->getBridgeStart(horizontal), cell(2, 1));
    EXPECT_EQ(map->getBridgeEnd(horizontal), cell(2, 4));
    EXPECT_EQ(map->getBridgeStart(3), -1);  // the bridges count
    EXPECT_EQ(map->getBridgeEnd(-1), -1);
    EXPECT_EQ(values(map->getIslandBridges(cell(2, 1))), (std::vector<int>{horizontal, touching}));
    EXPECT_EQ(map->getIslandBridges(cell(4, 4))->count(), 0);

    // A diagonal pair walks no cells; a negative island is refused.
    testing_support::LogCapture log;
    // The diagonal bridge still gets an index and can be found by its two islands in either order,
    // but no cell lists it.
    const int diagonal = map->addBridge(cell(0, 0), cell(4, 4), board_);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(map->getBridgesAt(r, c)->containsValue(diagonal));
    }
    EXPECT_EQ(map->getBridgeIndex(cell(4, 4), cell(0, 0)), diagonal);
    EXPECT_EQ(map->addBridge(-1, 3, board_), -1);
    // Three straight bridges and the diagonal one. The refused bridge is not counted.
    EXPECT_EQ(map->getBridgesCount(), 4);
}
