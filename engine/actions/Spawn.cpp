#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Float sums of frame times miss exact step boundaries by a few ulps.
constexpr float kTimeSlack = 1e-6f;
}  // namespace

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* spawn = new Spawn();
    for (FiniteTimeAction* action : actions) spawn->add(action);
    spawn->initWithDuration(spawn->duration_);
    return autoreleased(spawn);
}

Spawn* Spawn::create(const Array* actions) {
    auto* spawn = new Spawn();
    if (actions) {
        for (Ref* item : *actions) {
            auto* action = dynamic_cast<FiniteTimeAction*>(item);
            if (!action) {
                logPrint(kLogWarn, "engine", "Spawn: skipped an entry that is not a finite-time action");
                continue;
            }
            spawn->add(action);
        }
    }
    spawn->initWithDuration(spawn->duration_);
    return autoreleased(spawn);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::add(FiniteTimeAction* action) {
    if (!action) return;
    action->retain();
    actions_.push_back(action);
    duration_ = std::max(duration_, action->getDuration());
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
        action->update(done || length <= 0.0f ? 1.0f : now / length);
        if (done && target_) {
            action->stop();
            finished_[i] = true;
        }
    }
}

}  // namespace engine
