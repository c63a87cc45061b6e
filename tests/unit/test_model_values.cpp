/*
 * Pins down the edge behaviour of the small model values: positions, ordered int sets, cell paths,
 * sparse arrays, and the comparison and search helpers. The builders below make short inputs, and
 * the values overloads turn results back into vectors, so that one comparison covers content and
 * order. Objects from the create functions are left to the autorelease pool, which the fixture
 * drains after each test, whereas those from copy are released by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/base/String.h"
#include "generic/model/BrGenModelCellsPath.h"
#include "generic/model/BrGenModelIntSet.h"
#include "generic/model/BrGenModelPosition.h"
#include "generic/model/BrGenModelUtils.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "linkolo/model/BrLnkModelUtils.h"
#include "tests/support/TestSupport.h"

using engine::Array;
using engine::Integer;

namespace {

Array* ints(std::initializer_list<int> values) {
    Array* array = Array::create();
    for (int v : values) array->addObject(Integer::create(v));
    return array;
}

// For arrays of Integer only, because the cast is unchecked. Mixed input has to pass through a set
// or path first.
std::vector<int> values(const Array* array) {
    std::vector<int> out;
    for (engine::Ref* element : *array) out.push_back(static_cast<Integer*>(element)->getValue());
    return out;
}

// Reads the set through its own iterators, so the expected vectors also prove ascending order.
std::vector<int> values(const BrGenModelIntSet* set) {
    return std::vector<int>(set->begin(), set->end());
}

BrGenModelIntSet* setOf(std::initializer_list<int> list) {
    BrGenModelIntSet* set = BrGenModelIntSet::create();
    for (int v : list) set->addValue(v);
    return set;
}

class ModelValuesTest : public ::testing::Test {
protected:
    // Draining here keeps pooled objects of one test from living on into the next.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

}  // namespace

TEST_F(ModelValuesTest, NullPositionIsSharedAndCannotBeMoved) {
    BrGenModelPosition* null = BrGenModelPosition::nullPosition();
    EXPECT_EQ(null, BrGenModelPosition::nullPosition());
    EXPECT_EQ(null->getRow(), INT_MIN);
    EXPECT_EQ(null->getCol(), INT_MIN);
    // Everyone gets the same null object, so a change to it would alter the null position for all
    // holders. Both setRow and add must therefore leave it as it was.
    null->setRow(2);
    null->add(1, 1);
    EXPECT_TRUE(null->isEqualToPosition(INT_MIN, INT_MIN));
    // An offset of the null position saturates instead of overflowing.
    EXPECT_TRUE(null->offset(-1, 0)->isEqualToPosition(INT_MIN, INT_MIN));
}

TEST_F(ModelValuesTest, PositionValueSemantics) {
    BrGenModelPosition* p = BrGenModelPosition::create(3, 7);
    BrGenModelPosition* same = p->offset(0, 0);
    // Even an offset of nothing gives a new object, so moving p later does not move the result.
    EXPECT_NE(same, p);
    EXPECT_TRUE(p->isEqual(same));
    EXPECT_FALSE(p->isEqual(nullptr));
    // A foreign type compares as unequal; it is neither converted nor an error.
    EXPECT_FALSE(p->isEqual(Integer::create(3)));
    EXPECT_STREQ(p->mapKey()->getCString(), "3,7");
    // From (3,7), adding 1 and -2 moves this very object to (4,5), unlike offset, which leaves its
    // source alone.
    p->add(1, -2);
    EXPECT_TRUE(p->isEqualToPosition(4, 5));
    // A default position is (-1,-1), which differs from the null position at INT_MIN.
    EXPECT_TRUE(BrGenModelPosition::create()->isEqualToPosition(-1, -1));
    BrGenModelPosition* copy = p->copy();
    // The copy is not in the pool, so the caller holds its reference and must release it.
    EXPECT_FALSE(engine::AutoreleasePool::getInstance().contains(copy));
    EXPECT_TRUE(copy->isEqualToPosition(4, 5));
    copy->release();
}

TEST_F(ModelValuesTest, IntSetOrderingAndIdentity) {
    // The second 9 is a duplicate and vanishes, leaving three values in ascending order.
    BrGenModelIntSet* set = setOf({9, 4, 9, -3});
    EXPECT_EQ(values(set), (std::vector<int>{-3, 4, 9}));
    EXPECT_EQ(std::vector<int>(set->rbegin(), set->rend()), (std::vector<int>{9, 4, -3}));
    EXPECT_EQ(set->valueAtIndex(0), -3);
    EXPECT_EQ(set->valueAtIndex(2), 9);
    // An index outside the set gives -1. Since -1 can also be a member, check the count where the
    // difference matters.
    EXPECT_EQ(set->valueAtIndex(3), -1);
    EXPECT_EQ(set->valueAtIndex(-1), -1);
    EXPECT_STREQ(set->description()->getCString(), "[-3,4,9]");
    EXPECT_STREQ(BrGenModelIntSet::create()->description()->getCString(), "[]");

    BrGenModelIntSet* twin = set->copy();
    EXPECT_TRUE(set->isEqualToSet(twin));
    // isEqual asks whether it is the same object and isEqualToSet compares the contents, so a
    // fresh copy passes only the latter.
    EXPECT_FALSE(set->isEqual(twin));
    EXPECT_TRUE(set->isEqual(set));
    // Without 4 the twin holds -3 and 9. Taking those out of the set leaves 4, and adding them
    // back restores all three values.
    twin->removeValue(4);
    EXPECT_FALSE(set->isEqualToSet(twin));
    set->removeValues(twin);
    EXPECT_EQ(values(set), (std::vector<int>{4}));
    set->addValues(twin);
    EXPECT_EQ(values(set), (std::vector<int>{-3, 4, 9}));
    twin->release();
}

TEST_F(ModelValuesTest, IntSetMasks) {
    struct Case {
        std::vector<int> set;
        // Each value v from 0 to 30 sets bit v: {1,3,5} gives 2 + 8 + 32 = 42. The values 31 and
        // -1 lie outside that range and make the whole mask -1.
        int integerMask;
        // The values are written one after another in ascending order, as decimal digits: {1,3,5}
        // gives 135. A leading 0 leaves no trace, so {0,4} gives the same 4 as {4} would.
        int decimalMask;
    } cases[] = {
        {{0, 3}, 9, 3},        {{31}, -1, 31},  {{-1}, -1, -1}, {{1, 3, 5}, 42, 135},
        {{2, 5, 7}, 164, 257}, {{0, 4}, 17, 4}, {{}, 0, 0},
    };
    for (const Case& c : cases) {
        BrGenModelIntSet* set = BrGenModelIntSet::create();
        for (int v : c.set) set->addValue(v);
        EXPECT_EQ(set->integerMask(), c.integerMask) << set->description()->getCString();
        EXPECT_EQ(set->decimalIntegerMask(), c.decimalMask) << set->description()->getCString();
    }
    std::vector<int> all;
    for (int i = 0; i <= 30; ++i) all.push_back(i);
    // Bit 31 is not read back, so a mask of -1 yields 0 to 30. The set {31}, whose mask is also
    // -1, thus does not survive a round trip.
    EXPECT_EQ(values(BrGenModelIntSet::createFromIntegerMask(-1)), all);
    // A digit 0 adds no member: 1035 gives 1, 3 and 5. A negative number gives an empty set.
    EXPECT_EQ(values(BrGenModelIntSet::createFromDecimalIntegerMask(1035)), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(BrGenModelIntSet::createFromDecimalIntegerMask(-12)->count(), 0);
    // Eleven values pass 32 bits: the encoding wraps (modulo 2^32) without undefined behaviour.
    BrGenModelIntSet* wide = setOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Each step multiplies by 10 and adds the value. After 9 the number is 123456789, after 10 it
    // is 1234567900, and after 11 it would be 12345679011. Less twice 2^32 that is 3755744419,
    // which reads as -539222877 in a signed int.
    EXPECT_EQ(wide->decimalIntegerMask(), -539222877);
}

TEST_F(ModelValuesTest, IntSetFromArrayClampsLongNumbers) {
    Array* array = Array::create();
    // Text counts by its leading digits, so "12abc" gives 12 and "x" gives 0, and the twenty-digit
    // number stops at INT_MAX. The Float is skipped, which is why 2 is missing from the result.
    array->addObject(engine::String::create("12abc"));
    array->addObject(Integer::create(-4));
    array->addObject(engine::Float::create(2.0f));
    array->addObject(engine::String::create("99999999999999999999"));
    array->addObject(engine::String::create("x"));
    EXPECT_EQ(values(BrGenModelIntSet::createFromArray(array)), (std::vector<int>{-4, 0, 12, INT_MAX}));
    EXPECT_EQ(BrGenModelIntSet::createFromArray(nullptr)->count(), 0);
}

TEST_F(ModelValuesTest, CellsPath) {
    BrGenModelCellsPath* path = BrGenModelCellsPath::create(0xff0000u, ints({5, 6, 7}));
    EXPECT_EQ(path->getHead(), 5);
    EXPECT_EQ(path->getTail(), 7);
    EXPECT_EQ(path->getCount(), 3);
    EXPECT_EQ(values(path->reverse()->getCells()), (std::vector<int>{7, 6, 5}));
    EXPECT_EQ(path->next(5), 6);
    // INT_MIN stands for "no such cell": after the tail, before the head, and for anything asked
    // of an empty path.
    EXPECT_EQ(path->next(7), INT_MIN);
    EXPECT_EQ(path->prev(7), 6);
    EXPECT_EQ(path->prev(5), INT_MIN);
    // The joined path is a new one and takes its colour from the left operand. The checks on path
    // afterwards show that neither reverse nor concat changed it.
    BrGenModelCellsPath* joined = path->concat(BrGenModelCellsPath::create(1u, ints({8})));
    EXPECT_EQ(values(joined->getCells()), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(joined->getColor(), 0xff0000u);
    EXPECT_EQ(values(path->getCells()), (std::vector<int>{5, 6, 7}));

    Array* mixed = Array::create();
    mixed->addObject(engine::String::create("4"));
    mixed->addObject(engine::Float::create(1.0f));
    mixed->addObject(Integer::create(2));
    BrGenModelCellsPath* fromMixed = BrGenModelCellsPath::create(0u, mixed);
    // Strings are converted to numbers and Floats are dropped, so three elements become two cells.
    EXPECT_EQ(values(fromMixed->getCells()), (std::vector<int>{4, 2}));
    // The cells become 1, 4, 2, 9, and each removal must return the cell put in at its own end.
    fromMixed->insertHeadCell(1);
    fromMixed->insertTailCell(9);
    EXPECT_EQ(fromMixed->removeHeadCell(), 1);
    EXPECT_EQ(fromMixed->removeTailCell(), 9);

    BrGenModelCellsPath* empty = BrGenModelCellsPath::create(0u);
    EXPECT_EQ(empty->getHead(), INT_MIN);
    EXPECT_EQ(empty->removeTailCell(), INT_MIN);
    EXPECT_EQ(empty->next(1), INT_MIN);
}

TEST_F(ModelValuesTest, SparseArrays) {
    Array* array = Array::create();
    engine::Ref* object = Integer::create(1);
    // Index 3 of an empty array is reached by filling places 0 to 2 with the placeholder, hence
    // the count of 4.
    EXPECT_TRUE(BrGenModelUtils::safeArrayInsertObject(array, object, 3));
    ASSERT_EQ(array->count(), 4u);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(array->objectAtIndex(i), BrGenModelUtils::placeholderObject());
        // Direct access shows the placeholder, while the safe accessor reports it as null, just
        // like an index past the end. Code that reads sparse arrays directly must expect
        // placeholders.
        EXPECT_EQ(BrGenModelUtils::safeArrayObjectAtIndex(array, i), nullptr);
    }
    EXPECT_EQ(BrGenModelUtils::safeArrayObjectAtIndex(array, 3), object);
    EXPECT_EQ(BrGenModelUtils::safeArrayObjectAtIndex(array, 4), nullptr);

    // Storing into a place replaces, nothing shifts.
    engine::Ref* other = Integer::create(2);
    EXPECT_TRUE(BrGenModelUtils::safeArrayInsertObject(array, other, 1));
    EXPECT_EQ(array->count(), 4u);
    EXPECT_EQ(array->objectAtIndex(1), other);

    // Index 5 lies past the end, so the array first grows from 4 to 6 places and then the object
    // at 1 moves there.
    EXPECT_TRUE(BrGenModelUtils::safeArraySwitchObjects(array, 1, 5, Integer::create(0)));
    EXPECT_EQ(array->count(), 6u);
    EXPECT_EQ(array->objectAtIndex(5), other);

    // A huge index (a number read from a file) is refused, not allocated.
    testing_support::LogCapture log;
    EXPECT_FALSE(BrGenModelUtils::safeArrayInsertObject(array, object, 0xfffffff0u));
    EXPECT_FALSE(BrGenModelUtils::safeArraySwitchObjects(array, 0, 0xfffffff0u));
    // A refusal must leave the array untouched, without any padding added on the way.
    EXPECT_EQ(array->count(), 6u);
    EXPECT_TRUE(log.contains("out of range", engine::kLogError));
}

TEST_F(ModelValuesTest, ObjectAndArrayComparisons) {
    using U = BrGenModelUtils;
    EXPECT_TRUE(U::isObjectsEqual(Integer::create(5), Integer::create(5)));
    // Two nulls are not equal as objects, although two null arrays are equal in
    // isArrayEqualToArray further down.
    EXPECT_FALSE(U::isObjectsEqual(nullptr, nullptr));
    EXPECT_TRUE(U::isObjectsEqual(engine::String::create("a"), engine::String::create("a")));
    EXPECT_TRUE(U::isObjectsEqual(BrGenModelPosition::create(1, 2), BrGenModelPosition::create(1, 2)));
    EXPECT_FALSE(U::isObjectsEqual(Integer::create(5), engine::String::create("5")));

    Array* a123 = ints({1, 2, 3});
    struct Case {
        Array* a;
        Array* b;
        // The question is whether a forms the start or the end of b, read forwards or backwards.
        // Against {1,2,3}, {2,1} is the start reversed and {3,2} the end reversed. An empty array
        // fits everywhere, as does null against null, but an array longer than b fits nowhere.
        bool head, tail, headReversed, tailReversed;
    } cases[] = {
        {ints({1, 2}), a123, true, false, false, false},  {ints({2, 3}), a123, false, true, false, false},
        {ints({2, 1}), a123, false, false, true, false},  {ints({3, 2}), a123, false, false, false, true},
        {ints({}), a123, true, true, true, true},         {nullptr, nullptr, true, true, true, true},
        {ints({1}), nullptr, false, false, false, false}, {ints({1, 2, 3, 4}), a123, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::isArrayHeadOfArray(c.a, c.b), c.head);
        EXPECT_EQ(U::isArrayTailOfArray(c.a, c.b), c.tail);
        EXPECT_EQ(U::isArrayHeadOfArrayReversed(c.a, c.b), c.headReversed);
        EXPECT_EQ(U::isArrayTailOfArrayReversed(c.a, c.b), c.tailReversed);
        // This one is true as soon as any of the four relations holds.
        EXPECT_EQ(U::isArrayTrailingArray(c.a, c.b), c.head || c.tail || c.headReversed || c.tailReversed);
    }
    EXPECT_TRUE(U::isArrayEqualToArray(nullptr, nullptr));
    EXPECT_FALSE(U::isArrayEqualToArray(a123, nullptr));
    EXPECT_TRUE(U::isArrayEqualToArray(a123, ints({1, 2, 3})));
    EXPECT_TRUE(U::isArrayEqualToArrayReversed(a123, ints({3, 2, 1})));
    EXPECT_FALSE(U::isArrayEqualToArrayReversed(a123, ints({3, 2})));

    EXPECT_EQ(values(U::reversedArray(a123)), (std::vector<int>{3, 2, 1}));
    // The duplicate is shallow: both arrays hold the same element objects, so changing an element
    // shows in both.
    EXPECT_EQ(U::duplicateArray(a123)->objectAtIndex(0), a123->objectAtIndex(0));
    EXPECT_EQ(U::duplicateArray(nullptr), nullptr);
    // The result is the element held by the array, not the equal object used to search for it.
    EXPECT_EQ(U::findArrayEqualObject(a123, Integer::create(2)), a123->objectAtIndex(1));
    EXPECT_EQ(U::findArrayEqualObject(a123, Integer::create(7)), nullptr);
    EXPECT_EQ(values(U::createArrayFromIndexSet(setOf({3, 1}))), (std::vector<int>{1, 3}));
    EXPECT_TRUE(U::isArrayOfIntsHasValue(a123, 3));
    EXPECT_FALSE(U::isArrayOfIntsHasValue(nullptr, 3));
    EXPECT_STREQ(U::generateMapKey(-1, 2, 3)->getCString(), "-1,2,3");
}

TEST_F(ModelValuesTest, CountSetBitsFillsItsTableOnFirstUse) {
    // The sign bit counts like the others, so -1 has 32 bits. In 0x00f0f00f three hex digits are f
    // with four bits each, which makes 12.
    EXPECT_EQ(BrGenModelUtils::countSetBits(-1), 32);
    EXPECT_EQ(BrGenModelUtils::countSetBits(0), 0);
    EXPECT_EQ(BrGenModelUtils::countSetBits(0x80000001), 2);
    EXPECT_EQ(BrGenModelUtils::countSetBits(0x00f0f00f), 12);
}

TEST_F(ModelValuesTest, GameLayerSearches) {
    Array* array = ints({4, 2, 4});
    // The first match wins, so the second 4 at index 2 is not reported.
    EXPECT_EQ(indexOfItemInArrayOfIntegersContainsInt(array, 4), 0);
    EXPECT_EQ(indexOfItemInArrayOfIntegersContainsInt(array, 7), -1);
    EXPECT_EQ(indexOfItemInArrayOfIntegersContainsInt(nullptr, 4), -1);
    EXPECT_TRUE(doesArrayOfIntegersContainsInt(array, 2));
    EXPECT_FALSE(doesArrayOfIntegersContainsInt(nullptr, 2));
    // One call removes one element, the first match: {4,2,4} becomes {2,4}.
    removeItemInArrayOfIntegersContainsInt(array, 4);
    EXPECT_EQ(values(array), (std::vector<int>{2, 4}));
    removeItemInArrayOfIntegersContainsInt(nullptr, 4);

    auto line = [](int high, int low) {
        BrLnkModelLine* l = BrLnkModelLine::create();
        l->setDotId1_high(high);
        l->setDotId2_low(low);
        return l;
    };
    Array* lines = Array::create();
    lines->addObject(line(7, 4));
    BrLnkModelLine* reversed = line(4, 7);
    reversed->setX1(10.0f);
    // Equality ignores direction and coordinates: 4 to 7 equals 7 to 4, even with a different x1.
    EXPECT_TRUE(reversed->isEqual(lines->objectAtIndex(0)));
    EXPECT_TRUE(doesArrayOfLinesContainsLine(lines, reversed));
    EXPECT_FALSE(doesArrayOfLinesContainsLine(lines, line(7, 5)));
    EXPECT_FALSE(doesArrayOfLinesContainsLine(lines, nullptr));
    EXPECT_FALSE(doesArrayOfLinesContainsLine(nullptr, reversed));
}
