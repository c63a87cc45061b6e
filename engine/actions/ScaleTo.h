#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Scales the target from its scale when the action starts to the given x and
// y scale, evenly over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getEndScaleX() const { return endX_; }
    float getEndScaleY() const { return endY_; }

private:
    float startX_ = 1.0f, startY_ = 1.0f;
    float endX_ = 1.0f, endY_ = 1.0f;
};

}  // namespace engine
