#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// A node that stays inside the window: while bounded, every position given to
// it is clamped (in world coordinates) into the window, inset by the bounding
// offset on every side. Its owner constructs it, calls init() and keeps it.
class BrGenGuiCursor : public engine::Node {
public:
    BrGenGuiCursor() = default;
    ~BrGenGuiCursor() override;
    // Bounded, offset 0.
    bool init() override;

    using engine::Node::setPosition;
    // Places the node at calculatePosition(position).
    void setPosition(const engine::Point& position) override;

    // Where the cursor goes for `position` in its parent's coordinates: the
    // position itself when unbounded, without a parent, without a known window
    // size, or already inside the bounds; else the clamped world point in the
    // parent's coordinates.
    engine::Point calculatePosition(const engine::Point& position) const;
    // True when calculatePosition(position) equals position.
    bool testPosition(const engine::Point& position) const;
    bool testCurrentPosition() const { return testPosition(getPosition()); }

    virtual bool getIsBounded() const { return isBounded_; }
    virtual void setIsBounded(bool bounded) { isBounded_ = bounded; }
    virtual float getBoundingOffset() const { return boundingOffset_; }
    virtual void setBoundingOffset(float offset) { boundingOffset_ = offset; }

private:
    bool isBounded_ = true;
    float boundingOffset_ = 0.0f;
};
