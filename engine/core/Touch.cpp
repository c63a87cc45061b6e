/*
 * Converts stored view points to GL coordinates on request, and shifts the current point to the
 * previous one on each update.
 */
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Point Touch::getLocation() const {
    return Director::getInstance()->convertToGL(point_);
}

Point Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(previousPoint_);
}

Point Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(startPoint_);
}

void Touch::setTouchInfo(int id, const Point& viewPoint) {
    id_ = id;
    // On the first call previous equals current, so getDelta is zero.
    if (!started_) {
        started_ = true;
        startPoint_ = viewPoint;
        previousPoint_ = viewPoint;
    } else {
        previousPoint_ = point_;
    }
    point_ = viewPoint;
}

}  // namespace engine
