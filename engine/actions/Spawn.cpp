/*
 * Starts the parts together and derives each one's progress from the same elapsed seconds,
 * stopping a part when its own length is reached. finished_ keeps such a part from being updated
 * or stopped again.
 */
#include "engine/actions/Spawn.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWith<Spawn>(actions);
}

Spawn* Spawn::create(const Array* actions) {
    return createWith<Spawn>(actions);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* action : actions_) {
        if (!target_) return;
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const float length = action->getDuration();
        const bool done = t >= 1.0f || now + kTimeSlack >= length;
        // With parts of 1 s and 4 s, t = 0.5 is 2 s: the first gets 1 and is stopped, the second
        // gets 0.5.
        action->update(done || length <= 0.0f ? 1.0f : now / length);
        // A null target means the update stopped the spawn, and stop() has already dealt with the
        // parts.
        if (done && target_) {
            action->stop();
            finished_[i] = true;
        }
    }
}

}  // namespace engine
