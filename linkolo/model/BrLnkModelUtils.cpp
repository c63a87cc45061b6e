/*
 * Searches engine arrays from the front, by boxed value, dot identifier or joined dots; the
 * integer functions share one index lookup, whose -1 stands for absent.
 */
#include "linkolo/model/BrLnkModelUtils.h"

#include "engine/base/Boxed.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/model/BrLnkModelLine.h"

bool doesArrayOfIntegersContainsInt(const engine::Array* array, int value) {
    return indexOfItemInArrayOfIntegersContainsInt(array, value) >= 0;
}

void removeItemInArrayOfIntegersContainsInt(engine::Array* array, int value) {
    const int index = indexOfItemInArrayOfIntegersContainsInt(array, value);
    // A null array also gives -1, so this check covers it; removing 7 from 7, 3, 7 leaves 3, 7.
    if (index >= 0) array->removeObjectAtIndex(static_cast<std::size_t>(index));
}

int indexOfItemInArrayOfIntegersContainsInt(const engine::Array* array, int value) {
    if (!array) return -1;
    const std::size_t n = array->count();
    for (std::size_t i = 0; i < n; ++i) {
        if (engine::intValueOf(array->objectAtIndex(i)) == value) return static_cast<int>(i);
    }
    return -1;
}

bool doesArrayOfDotsContainsDot(const engine::Array* array, const BrLnkFormatDot* dot) {
    if (!array || !dot) return false;
    const int id = dot->getDotId();
    for (engine::Ref* element : *array) {
        auto* other = dynamic_cast<BrLnkFormatDot*>(element);
        // An element of another kind casts to null and is skipped.
        if (other && other->getDotId() == id) return true;
    }
    return false;
}

bool doesArrayOfLinesContainsLine(const engine::Array* array, const BrLnkModelLine* line) {
    // A null line matches nothing, not even a null element.
    if (!array || !line) return false;
    for (engine::Ref* element : *array) {
        if (line->isEqual(element)) return true;
    }
    return false;
}
