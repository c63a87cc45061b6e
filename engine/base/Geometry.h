/*
 * Small float value types for positions, extents and rectangles. Equality in all of them comes
 * down to fuzzyEqual on each component, so it is not transitive and does not suit hashing or
 * sorted keys. A Rect stores an origin and a size and derives its far edges on each call; its
 * tests expect a width and height that are not negative.
 */
#pragma once

#include <cmath>

namespace engine {

// Two coordinates are the same when they differ by less than 2^-23.
constexpr float kPointEpsilon = 1.1920928955078125e-07f;

// The tolerance is absolute, not scaled to the numbers. Floats from 1 upwards lie at least 2^-23
// apart, so there this amounts to exact equality. NaN equals nothing, and two equal infinities
// compare as different because their difference is NaN.
inline bool fuzzyEqual(float a, float b) { return std::fabs(a - b) < kPointEpsilon; }

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    bool equals(const Point& other) const { return fuzzyEqual(x, other.x) && fuzzyEqual(y, other.y); }
    bool operator==(const Point& other) const { return equals(other); }
    bool operator!=(const Point& other) const { return !equals(other); }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float f) const { return {x * f, y * f}; }
    // The divisor must not be zero: the result would hold infinities or NaN.
    Point operator/(float f) const { return {x / f, y / f}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    static Point midpoint(const Point& a, const Point& b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    bool equals(const Size& other) const {
        return fuzzyEqual(width, other.width) && fuzzyEqual(height, other.height);
    }
    bool operator==(const Size& other) const { return equals(other); }
    bool operator!=(const Size& other) const { return !equals(other); }
    Size operator*(float f) const { return {width * f, height * f}; }
    Size operator/(float f) const { return {width / f, height / f}; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& other) const { return origin.equals(other.origin) && size.equals(other.size); }
    bool operator==(const Rect& other) const { return equals(other); }
    bool operator!=(const Rect& other) const { return !equals(other); }

    // Edges included.
    bool containsPoint(const Point& p) const {
        // A rectangle of zero size still contains its origin, and a point on the edge shared by
        // two neighbours is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two rectangles are apart when one ends before the other begins on either axis. The
        // comparisons are strict, so touching counts: spans 0 to 10 and 10 to 20 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still stretches the result: joining (0, 0, 0, 0) with (10, 10, 5, 5)
        // gives (0, 0, 15, 15). Start from a real rectangle when gathering bounds.
        const float minX = std::fmin(getMinX(), r.getMinX());
        const float minY = std::fmin(getMinY(), r.getMinY());
        const float maxX = std::fmax(getMaxX(), r.getMaxX());
        const float maxY = std::fmax(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
