/*
 * Blends linearly from the opacity read at the start to the end value. The colour interface is
 * looked up once per start; without one, update does nothing and the action just takes its time.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/RGBAProtocol.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    return autoreleased(action);
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    end_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    coloured_ = dynamic_cast<RGBAProtocol*>(target);
    if (coloured_) start_ = coloured_->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_ || !coloured_) return;
    // Fading from 255 to 0, t = 0.25 gives 191.25, which rounds to 191.
    const float value = std::round(start_ + (end_ - start_) * t);
    coloured_->setOpacity(static_cast<std::uint8_t>(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value)));
}

}  // namespace engine
