#pragma once

#include "engine/base/Array.h"

class BrLnkFormatDot;
class BrLnkModelLine;

// Searches of the dot model over arrays whose elements are all of one kind.

// An element is a boxed integer with that value; false for a null array.
bool doesArrayOfIntegersContainsInt(const engine::Array* array, int value);
// Removes the first boxed integer with that value, if any.
void removeItemInArrayOfIntegersContainsInt(engine::Array* array, int value);
// Place of the first boxed integer with that value; -1 when none.
int indexOfItemInArrayOfIntegersContainsInt(const engine::Array* array, int value);
// An element is a dot with the same identifier as dot.
bool doesArrayOfDotsContainsDot(const engine::Array* array, const BrLnkFormatDot* dot);
// An element joins the same two dots as line, in either order.
bool doesArrayOfLinesContainsLine(const engine::Array* array, const BrLnkModelLine* line);
