#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// A growable, reference-counted array of points: the polygon and dotted-line
// helpers hand these out, and arrays of them hold several outlines.
class PointArray : public Ref {
public:
    PointArray() = default;
    ~PointArray() override = default;

    // Empty, with room for `capacity` points; deferred release.
    static PointArray* create(std::size_t capacity = 0);
    // A copy of `count` points (none when `points` is null); deferred release.
    static PointArray* createWithPoints(const Point* points, std::size_t count);

    std::size_t count() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    std::size_t capacity() const { return points_.capacity(); }

    // The zero point when the index is out of range.
    Point getPointAtIndex(std::size_t index) const {
        return index < points_.size() ? points_[index] : Point();
    }
    void addPoint(const Point& point) { points_.push_back(point); }
    void addPointsFromArray(const PointArray* other);
    // Out-of-range indices are ignored.
    void removePointAtIndex(std::size_t index);
    void removeLastPoint();
    void removeAllPoints() { points_.clear(); }

    // Contiguous x, y pairs, as GL takes them; null when empty.
    const Point* data() const { return points_.empty() ? nullptr : points_.data(); }
    const std::vector<Point>& getPoints() const { return points_; }

private:
    std::vector<Point> points_;
};

}  // namespace engine
