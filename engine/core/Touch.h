#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger on the screen. View locations are in points with the origin at
// the top left and y down, as the platform reports them; the plain
// locations are the same points in GL coordinates (origin bottom left, y up),
// converted with the director's window height.
class Touch : public Ref {
public:
    explicit Touch(int id = 0) : id_(id) {}

    int getID() const { return id_; }

    Point getLocationInView() const { return point_; }
    Point getPreviousLocationInView() const { return previousPoint_; }
    Point getStartLocationInView() const { return startPoint_; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    // Movement since the previous event, GL direction.
    Point getDelta() const { return getLocation() - getPreviousLocation(); }

    // Called by the view: the first call sets the start location too.
    void setTouchInfo(int id, const Point& viewPoint);

private:
    int id_;
    bool started_ = false;
    Point startPoint_;
    Point point_;
    Point previousPoint_;
};

}  // namespace engine
