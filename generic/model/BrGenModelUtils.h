#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

class BrGenModelIntSet;

// Static helpers of the model layer: map keys, sparse arrays, array
// comparisons and bit counting. New objects are scheduled for deferred
// release.
class BrGenModelUtils {
public:
    BrGenModelUtils() = delete;

    // "%d", "%d,%d", "%d,%d,%d".
    static engine::String* generateMapKey(int a);
    static engine::String* generateMapKey(int a, int b);
    static engine::String* generateMapKey(int a, int b, int c);

    // The process-wide object that fills the unset places of sparse arrays.
    static engine::Ref* placeholderObject();
    // Places beyond this are refused (with an error logged): a number read
    // from a file must not size a huge allocation.
    static constexpr unsigned int kMaxSparseIndex = 1u << 20;

    // Stores object at place index, first appending filler (the placeholder
    // when none is given) until the array is long enough. Nothing shifts.
    // False, and no change, for a null array or object or an index beyond
    // kMaxSparseIndex.
    static bool safeArrayInsertObject(engine::Array* array, engine::Ref* object, unsigned int index);
    static bool safeArrayInsertObject(engine::Array* array, engine::Ref* object, unsigned int index,
                                      engine::Ref* filler);
    // Null when index is past the end or the place holds the placeholder.
    static engine::Ref* safeArrayObjectAtIndex(const engine::Array* array, unsigned int index);
    // Exchanges two places, growing the array with filler as needed.
    static bool safeArraySwitchObjects(engine::Array* array, unsigned int i, unsigned int j);
    static bool safeArraySwitchObjects(engine::Array* array, unsigned int i, unsigned int j, engine::Ref* filler);

    // New arrays sharing the elements; null for null.
    static engine::Array* duplicateArray(const engine::Array* array);
    static engine::Array* reversedArray(const engine::Array* array);

    // False when either is null; identity; boxed integers by value; else
    // a->isEqual(b).
    static bool isObjectsEqual(const engine::Ref* a, const engine::Ref* b);
    static bool isArrayEqualToArray(const engine::Array* a, const engine::Array* b);
    static bool isArrayEqualToArrayReversed(const engine::Array* a, const engine::Array* b);
    // Prefix and suffix tests; a null or empty a is a prefix of anything.
    static bool isArrayHeadOfArray(const engine::Array* a, const engine::Array* b);
    static bool isArrayTailOfArray(const engine::Array* a, const engine::Array* b);
    static bool isArrayHeadOfArrayReversed(const engine::Array* a, const engine::Array* b);
    static bool isArrayTailOfArrayReversed(const engine::Array* a, const engine::Array* b);
    // Any of the four above.
    static bool isArrayTrailingArray(const engine::Array* a, const engine::Array* b);
    static engine::Ref* findArrayEqualObject(const engine::Array* array, const engine::Ref* object);
    // Boxed integers of the set's values in ascending order.
    static engine::Array* createArrayFromIndexSet(const BrGenModelIntSet* set);
    static bool isArrayOfIntsHasValue(const engine::Array* array, int value);

    // Text equality for the short names of the history file; inline, since a
    // long history compares them hundreds of thousands of times on loading.
    static bool isSameText(const char* a, const char* b) {
        if (!a || !b) return a == b;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        return *a == *b;
    }

    // Fills the per-byte bit-count table once; countSetBits calls it itself.
    static void initBitsCountingTable();
    static int countSetBits(int value);
};
