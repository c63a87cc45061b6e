/*
 * Builds and edits reference-counted point lists kept in a vector. The factories leave the first
 * reference to the release pool, so a caller must retain what it keeps.
 */
#include "engine/base/PointArray.h"

namespace engine {

PointArray* PointArray::create(std::size_t capacity) {
    auto* array = new PointArray();
    array->points_.reserve(capacity);
    return autoreleased(array);
}

PointArray* PointArray::createWithPoints(const Point* points, std::size_t count) {
    PointArray* array = create(points ? count : 0);
    if (points) array->points_.assign(points, points + count);
    return array;
}

void PointArray::addPointsFromArray(const PointArray* other) {
    if (!other) return;
    // A vector must not insert a range of its own elements, since growing can move the storage
    // under the iterators; hence the copy.
    if (other == this) {
        const std::vector<Point> copy = points_;
        points_.insert(points_.end(), copy.begin(), copy.end());
        return;
    }
    points_.insert(points_.end(), other->points_.begin(), other->points_.end());
}

void PointArray::removePointAtIndex(std::size_t index) {
    if (index < points_.size()) points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PointArray::removeLastPoint() {
    if (!points_.empty()) points_.pop_back();
}

}  // namespace engine
