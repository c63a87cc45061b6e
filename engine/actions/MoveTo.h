#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target in a straight line from where it is when the action
// starts to `position`, evenly over the duration.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    const Point& getEndPosition() const { return end_; }

private:
    Point start_;
    Point end_;
};

}  // namespace engine
