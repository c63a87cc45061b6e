/*
 * Clamps a requested position into the window before the base node stores it. The parent converts
 * the point to world space, where the window bounds apply, and back afterwards.
 */
#include "generic/gui/BrGenGuiCursor.h"

#include "engine/core/Director.h"
#include "generic/gui/BrGenGuiUtils.h"

using engine::Point;
using engine::Rect;
using engine::Size;

BrGenGuiCursor::~BrGenGuiCursor() = default;

bool BrGenGuiCursor::init() {
    if (!engine::Node::init()) return false;
    isBounded_ = true;
    boundingOffset_ = 0.0f;
    return true;
}

void BrGenGuiCursor::setPosition(const Point& position) {
    engine::Node::setPosition(calculatePosition(position));
}

Point BrGenGuiCursor::calculatePosition(const Point& position) const {
    const engine::Node* parent = getParent();
    if (!parent || !isBounded_) return position;
    const Size win = engine::Director::getInstance()->getWinSize();
    // No window yet (no view given): nothing to stay inside.
    if (!(win.width > 0.0f && win.height > 0.0f)) return position;
    const float o = boundingOffset_;
    // An 800 x 600 window with offset 10 gives the rectangle (10, 10, 780, 580).
    const Rect bounds = o == 0.0f ? Rect(Point(), win) : Rect(o, o, win.width - 2.0f * o, win.height - 2.0f * o);
    const Point world = parent->convertToWorldSpace(position);
    const Point clamped = BrGenGuiUtils::boundPoint(world, bounds);
    // Returning the input untouched avoids a round trip through both transforms, whose rounding
    // could make testPosition report false for a point inside.
    if (clamped.equals(world)) return position;
    return parent->convertToNodeSpace(clamped);
}

bool BrGenGuiCursor::testPosition(const Point& position) const {
    return calculatePosition(position).equals(position);
}
