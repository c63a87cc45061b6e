/*
 * Turns elapsed seconds into progress. An interval's step adds dt, maps the total to 0..1 and
 * hands it to the virtual update, while an instant makes a single update(1) per start. The base
 * step and update do nothing, so a subclass overrides only what it needs.
 */
#include "engine/actions/Action.h"

namespace engine {

namespace {
constexpr float kDurationSlack = 1e-6f;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*t*/) {}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    elapsed_ = 0.0f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0f;
}

float ActionInterval::progressFor(float elapsed) const {
    // Testing the end first also keeps a zero duration out of the division below. With a duration
    // of 2 s, 0.5 s elapsed gives 0.25.
    if (elapsed + kDurationSlack >= duration_) return 1.0f;
    const float t = elapsed / duration_;
    return t < 0.0f ? 0.0f : t;
}

bool ActionInterval::isDone() const {
    return elapsed_ + kDurationSlack >= duration_;
}

void ActionInterval::step(float dt) {
    if (dt > 0.0f) elapsed_ += dt;
    update(progressFor(elapsed_));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace engine
