/*
 * Gives the model layer its string keys, arrays with gaps, array comparisons and bit counts.
 * Writes to sparse arrays pass through growSparseArray, which pads them up to the wanted place,
 * and safeArrayObjectAtIndex turns the default padding back into null. The head and tail tests
 * share one template and differ in the index functions they hand it; isObjectsEqual decides
 * whether two elements match. The bit table is shared state that countSetBits fills on its first
 * call.
 */
#include "generic/model/BrGenModelUtils.h"

#include <algorithm>

#include "engine/base/Boxed.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/model/BrGenModelIntSet.h"

namespace {

// Made when the library loads and never freed, as sparse arrays everywhere
// may still hold it at exit.
engine::Ref* const placeholder = new engine::Ref();

int bitsCountingTable[256];
bool bitsCountingTableFilled = false;

// Lengthens the array until index is a valid place. With a count of 2 and index 5, fillers go to
// places 2 to 5, and an insert then overwrites the last one.
bool growSparseArray(engine::Array* array, unsigned int index, engine::Ref* filler, const char* caller) {
    // Tested before the array is touched, so a refusal changes nothing. The limit itself is
    // refused: 1048575 is the highest place.
    if (index >= BrGenModelUtils::kMaxSparseIndex) {
        engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(), "BrGenModelUtils::%s: index %u out of range",
                         caller, index);
        return false;
    }
    if (!filler) filler = placeholder;
    if (array->count() <= index) array->reserve(static_cast<std::size_t>(index) + 1);
    while (array->count() <= index) array->addObject(filler);
    return true;
}

// Compares a[ai(i)] with b[bi(i)] for i in 0..na-1, after the common checks.
template <class IndexA, class IndexB>
bool isArrayPartOfArray(const engine::Array* a, const engine::Array* b, IndexA indexA, IndexB indexB) {
    // Comes before the null test of b, so a null or empty a matches even a null b.
    if (!a || a->empty()) return true;
    if (!b) return false;
    const std::size_t na = a->count();
    const std::size_t nb = b->count();
    // Must precede the loop: the tail tests compute nb - na in unsigned numbers, which would wrap
    // if a were longer.
    if (nb < na) return false;
    for (std::size_t i = 0; i < na; ++i) {
        if (!BrGenModelUtils::isObjectsEqual(a->objectAtIndex(indexA(i, na)), b->objectAtIndex(indexB(i, na, nb)))) {
            return false;
        }
    }
    return true;
}

}  // namespace

engine::String* BrGenModelUtils::generateMapKey(int a) {
    return engine::String::createWithFormat("%d", a);
}

engine::String* BrGenModelUtils::generateMapKey(int a, int b) {
    // The comma keeps the pairs 1, 23 and 12, 3 apart; without it both would read "123".
    return engine::String::createWithFormat("%d,%d", a, b);
}

engine::String* BrGenModelUtils::generateMapKey(int a, int b, int c) {
    return engine::String::createWithFormat("%d,%d,%d", a, b, c);
}

engine::Ref* BrGenModelUtils::placeholderObject() {
    return placeholder;
}

bool BrGenModelUtils::safeArrayInsertObject(engine::Array* array, engine::Ref* object, unsigned int index) {
    return safeArrayInsertObject(array, object, index, nullptr);
}

bool BrGenModelUtils::safeArrayInsertObject(engine::Array* array, engine::Ref* object, unsigned int index,
                                            engine::Ref* filler) {
    if (!array || !object) return false;
    if (!growSparseArray(array, index, filler, "safeArrayInsertObject")) return false;
    array->replaceObjectAtIndex(index, object);
    return true;
}

engine::Ref* BrGenModelUtils::safeArrayObjectAtIndex(const engine::Array* array, unsigned int index) {
    if (!array || index >= array->count()) return nullptr;
    engine::Ref* object = array->objectAtIndex(index);
    // Only the shared placeholder reads as null; a filler supplied by the caller comes back as an
    // ordinary object.
    return object == placeholder ? nullptr : object;
}

bool BrGenModelUtils::safeArraySwitchObjects(engine::Array* array, unsigned int i, unsigned int j) {
    return safeArraySwitchObjects(array, i, j, nullptr);
}

bool BrGenModelUtils::safeArraySwitchObjects(engine::Array* array, unsigned int i, unsigned int j,
                                             engine::Ref* filler) {
    if (!array) return false;
    // Growing to the larger index makes both places exist. Switching 1 and 4 in an array of 2 adds
    // fillers at 2 to 4, then leaves the old element 1 at place 4 and a filler at 1.
    if (!growSparseArray(array, std::max(i, j), filler, "safeArraySwitchObjects")) return false;
    array->exchangeObjectsAtIndices(i, j);
    return true;
}

engine::Array* BrGenModelUtils::duplicateArray(const engine::Array* array) {
    return array ? engine::Array::createWithArray(array) : nullptr;
}

engine::Array* BrGenModelUtils::reversedArray(const engine::Array* array) {
    if (!array) return nullptr;
    engine::Array* reversed = engine::Array::createWithArray(array);
    reversed->reverseObjects();
    return reversed;
}

bool BrGenModelUtils::isObjectsEqual(const engine::Ref* a, const engine::Ref* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    const std::optional<int> valueA = engine::intValueOf(a);
    const std::optional<int> valueB = engine::intValueOf(b);
    // Two separate boxes with the same number are equal. If just one side has an integer value,
    // a->isEqual decides.
    if (valueA && valueB) return *valueA == *valueB;
    return a->isEqual(b);
}

bool BrGenModelUtils::isArrayEqualToArray(const engine::Array* a, const engine::Array* b) {
    if (!a && !b) return true;
    if (!a || !b || a->count() != b->count()) return false;
    for (std::size_t i = 0; i < a->count(); ++i) {
        if (!isObjectsEqual(a->objectAtIndex(i), b->objectAtIndex(i))) return false;
    }
    return true;
}

bool BrGenModelUtils::isArrayEqualToArrayReversed(const engine::Array* a, const engine::Array* b) {
    if (!a && !b) return true;
    if (!a || !b || a->count() != b->count()) return false;
    const std::size_t n = a->count();
    for (std::size_t i = 0; i < n; ++i) {
        // Pairs each place with its mirror: for n = 4, place 0 of a meets place 3 of b.
        if (!isObjectsEqual(a->objectAtIndex(i), b->objectAtIndex(n - 1 - i))) return false;
    }
    return true;
}

bool BrGenModelUtils::isArrayHeadOfArray(const engine::Array* a, const engine::Array* b) {
    return isArrayPartOfArray(
        a, b, [](std::size_t i, std::size_t) { return i; }, [](std::size_t i, std::size_t, std::size_t) { return i; });
}

// With 2 elements in a and 5 in b the offset is 3, so a[0] and a[1] meet b[3] and b[4].
bool BrGenModelUtils::isArrayTailOfArray(const engine::Array* a, const engine::Array* b) {
    return isArrayPartOfArray(
        a, b, [](std::size_t i, std::size_t) { return i; },
        [](std::size_t i, std::size_t na, std::size_t nb) { return nb - na + i; });
}

// Here a is read backwards: [3, 2, 1] passes against [1, 2, 3, 4].
bool BrGenModelUtils::isArrayHeadOfArrayReversed(const engine::Array* a, const engine::Array* b) {
    return isArrayPartOfArray(
        a, b, [](std::size_t i, std::size_t na) { return na - 1 - i; },
        [](std::size_t i, std::size_t, std::size_t) { return i; });
}

bool BrGenModelUtils::isArrayTailOfArrayReversed(const engine::Array* a, const engine::Array* b) {
    return isArrayPartOfArray(
        a, b, [](std::size_t i, std::size_t na) { return na - 1 - i; },
        [](std::size_t i, std::size_t na, std::size_t nb) { return nb - na + i; });
}

bool BrGenModelUtils::isArrayTrailingArray(const engine::Array* a, const engine::Array* b) {
    return isArrayHeadOfArray(a, b) || isArrayTailOfArray(a, b) || isArrayHeadOfArrayReversed(a, b) ||
           isArrayTailOfArrayReversed(a, b);
}

engine::Ref* BrGenModelUtils::findArrayEqualObject(const engine::Array* array, const engine::Ref* object) {
    if (!array || !object) return nullptr;
    for (engine::Ref* element : *array) {
        if (isObjectsEqual(element, object)) return element;
    }
    return nullptr;
}

engine::Array* BrGenModelUtils::createArrayFromIndexSet(const BrGenModelIntSet* set) {
    engine::Array* array = engine::Array::create();
    if (!set) return array;
    array->reserve(static_cast<std::size_t>(set->count()));
    for (int value : *set) array->addObject(engine::Integer::create(value));
    return array;
}

bool BrGenModelUtils::isArrayOfIntsHasValue(const engine::Array* array, int value) {
    if (!array) return false;
    for (engine::Ref* element : *array) {
        // An element without an integer value gives an empty optional, which equals no int.
        if (engine::intValueOf(element) == value) return true;
    }
    return false;
}

void BrGenModelUtils::initBitsCountingTable() {
    if (bitsCountingTableFilled) return;
    bitsCountingTable[0] = 0;
    // Halving i drops its lowest bit, and the rising order means that smaller entry is already
    // filled. For 13, entry 6 holds 2 and the odd bit makes 3.
    for (int i = 0; i < 256; ++i) bitsCountingTable[i] = (i & 1) + bitsCountingTable[i / 2];
    bitsCountingTableFilled = true;
}

int BrGenModelUtils::countSetBits(int value) {
    initBitsCountingTable();
    // Made unsigned so the shifts bring in zeros. A value of -1 gives four bytes of 255, each
    // counting 8, for 32 in all.
    const auto bits = static_cast<unsigned int>(value);
    return bitsCountingTable[bits & 0xffu] + bitsCountingTable[(bits >> 8) & 0xffu] +
           bitsCountingTable[(bits >> 16) & 0xffu] + bitsCountingTable[(bits >> 24) & 0xffu];
}
