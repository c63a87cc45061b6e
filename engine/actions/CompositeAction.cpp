/*
 * Retains parts as they are added and builds up the total duration along the way.
 */
#include "engine/actions/CompositeAction.h"

#include <algorithm>

#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace engine {

CompositeAction::~CompositeAction() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void CompositeAction::add(FiniteTimeAction* action) {
    if (!action) return;
    action->retain();
    actions_.push_back(action);
    const float length = action->getDuration();
    // Parts of 1 s and 3 s give 4 s under `sum` and 3 s otherwise. The length is read once, here,
    // so changing a part's duration later does not change the total.
    duration_ = rule_ == DurationRule::sum ? duration_ + length : std::max(duration_, length);
}

void CompositeAction::addAll(const Array* actions) {
    if (!actions) return;
    for (Ref* item : *actions) {
        auto* action = dynamic_cast<FiniteTimeAction*>(item);
        if (!action) {
            logPrint(kLogWarn, "engine", "%s: skipped an entry that is not a finite-time action", kind_);
            continue;
        }
        add(action);
    }
}

}  // namespace engine
