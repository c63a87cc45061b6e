/*
 * Holds a row and column that can be changed in place, and provides one shared object that stands
 * for "no cell". That object is recognised by its address, not its coordinates, so the setters and
 * add test for it before they write. Moves clamp at the int range, and map keys come from
 * BrGenModelUtils whether they start from a position or from bare numbers.
 */
#include "generic/model/BrGenModelPosition.h"

#include <climits>
#include <cstdint>

#include "generic/model/BrGenModelUtils.h"

namespace {

// Adds in 64 bits, where two ints cannot overflow, then clamps: INT_MAX plus 1 stays INT_MAX.
int saturatedAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

BrGenModelPosition* sharedNullPosition = nullptr;

}  // namespace

BrGenModelPosition::BrGenModelPosition() : row_(-1), col_(-1) {}

BrGenModelPosition::BrGenModelPosition(int row, int col) : row_(row), col_(col) {}

BrGenModelPosition::~BrGenModelPosition() = default;

BrGenModelPosition* BrGenModelPosition::create() {
    return engine::autoreleased(new BrGenModelPosition());
}

BrGenModelPosition* BrGenModelPosition::create(int row, int col) {
    return engine::autoreleased(new BrGenModelPosition(row, col));
}

BrGenModelPosition* BrGenModelPosition::nullPosition() {
    // Kept out of the autorelease pool, since the static pointer must stay valid after the pool
    // drains.
    if (!sharedNullPosition) sharedNullPosition = new BrGenModelPosition(INT_MIN, INT_MIN);
    return sharedNullPosition;
}

bool BrGenModelPosition::getIsNullPosition() const {
    // A separate position with INT_MIN in both fields, such as a copy of the null position, is
    // equal to it by value but answers false here.
    return this == sharedNullPosition;
}

void BrGenModelPosition::setRow(int row) {
    if (!getIsNullPosition()) row_ = row;
}

void BrGenModelPosition::setCol(int col) {
    if (!getIsNullPosition()) col_ = col;
}

engine::String* BrGenModelPosition::mapKey() const {
    return BrGenModelUtils::generateMapKey(row_, col_);
}

engine::String* BrGenModelPosition::mapKey(int row, int col) {
    return BrGenModelUtils::generateMapKey(row, col);
}

bool BrGenModelPosition::isEqual(const engine::Ref* other) const {
    const auto* position = dynamic_cast<const BrGenModelPosition*>(other);
    return position && isEqualToPosition(position);
}

bool BrGenModelPosition::isEqualToPosition(const BrGenModelPosition* other) const {
    return other && other->row_ == row_ && other->col_ == col_;
}

bool BrGenModelPosition::isEqualToPosition(int row, int col) const {
    return row == row_ && col == col_;
}

BrGenModelPosition* BrGenModelPosition::offset(int dRow, int dCol) const {
    return create(saturatedAdd(row_, dRow), saturatedAdd(col_, dCol));
}

void BrGenModelPosition::add(int dRow, int dCol) {
    if (getIsNullPosition()) return;
    row_ = saturatedAdd(row_, dRow);
    col_ = saturatedAdd(col_, dCol);
}

BrGenModelPosition* BrGenModelPosition::copy() const {
    return new BrGenModelPosition(row_, col_);
}
