/*
 * Sorts touch movement into translation, pinch or twist. The smoothed values belong to the caller,
 * who must pass the same three on each step of a gesture.
 */
#include "generic/gui/BrGenGuiTouchMotion.h"

#include <cmath>

using engine::Point;

namespace {

// Ratio by which one motion component must dominate the others.
constexpr float kDominance = 1.4f;

bool dominates(float x, float y) {
    // A zero rival always loses, even to zero, which also avoids the division. With no movement at
    // all, the first test in step therefore yields kTranslation.
    return y == 0.0f || x / y > kDominance;
}

}  // namespace

int BrGenGuiTouchMotion::step(const Point* current, const Point* previous, int count, float radialWeight,
                              float& smoothedTranslation, float& smoothedRadial, float& smoothedTangential) {
    Point sum;
    float radial = 0.0f;
    float tangential = 0.0f;
    if (count == 1) {
        sum = current[0] - previous[0];
    } else if (count == 2) {
        const Point c = Point::midpoint(current[0], current[1]);
        for (int i = 0; i < 2; ++i) {
            // Touches moving from x = -5 and 5 to -10 and 10 cancel in `sum` but each add 5 to
            // `radial`; halved and smoothed from zero, that gives 2.
            const Point m = current[i] - previous[i];
            sum += m;
            const Point offset = current[i] - c;
            const float length = offset.length();
            if (!(length > 0.0f)) continue;
            const Point u = offset / length;
            radial += m.dot(u);
            tangential += m.x * u.y - m.y * u.x;
        }
    }
    smoothedTranslation = 0.6f * smoothedTranslation + 0.4f * (sum / 2.0f).length();
    smoothedRadial = 0.6f * smoothedRadial + 0.4f * (radial / 2.0f);
    smoothedTangential = 0.6f * smoothedTangential + 0.4f * (tangential / 2.0f);
    const float a = 0.5f * std::fabs(smoothedTranslation);
    const float b = radialWeight * std::fabs(smoothedRadial);
    const float q = 0.5f * std::fabs(smoothedTangential);
    if (dominates(a, b) && dominates(a, q)) return kTranslation;
    if (dominates(b, a) && dominates(b, q)) return kPinch;
    if (dominates(q, a) && dominates(q, b)) return kTwist;
    return kUndecided;
}
