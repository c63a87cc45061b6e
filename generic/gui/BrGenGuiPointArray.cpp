/*
 * Keeps a growable list of points in an object with deferred release, so a caller that holds on to
 * a created array must retain it.
 */
#include "generic/gui/BrGenGuiPointArray.h"

BrGenGuiPointArray* BrGenGuiPointArray::create(std::size_t capacity) {
    auto* array = new BrGenGuiPointArray();
    array->points_.reserve(capacity);
    return engine::autoreleased(array);
}

BrGenGuiPointArray* BrGenGuiPointArray::createWithPoints(const engine::Point* points, std::size_t count) {
    // A null pointer counts as no points, whatever `count` says.
    BrGenGuiPointArray* array = create(points ? count : 0);
    if (points) array->points_.assign(points, points + count);
    return array;
}

void BrGenGuiPointArray::addPointsFromArray(const BrGenGuiPointArray* other) {
    if (!other) return;
    if (other == this) {
        // A vector's own range must not be inserted into itself, since growth invalidates the
        // source iterators. With the copy, [p, q] becomes [p, q, p, q].
        const std::vector<engine::Point> copy = points_;
        points_.insert(points_.end(), copy.begin(), copy.end());
        return;
    }
    points_.insert(points_.end(), other->points_.begin(), other->points_.end());
}

void BrGenGuiPointArray::removePointAtIndex(std::size_t index) {
    // An index at or past the end is ignored.
    if (index < points_.size()) points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
}

void BrGenGuiPointArray::removeLastPoint() {
    if (!points_.empty()) points_.pop_back();
}
