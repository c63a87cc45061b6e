#pragma once

#include <initializer_list>

#include "engine/actions/CompositeAction.h"

namespace engine {

// Runs its actions one after the other; its duration is their sum. Each
// action starts (and reads its start values) when its turn comes. A step that
// jumps past several actions finishes each of them in order, so every call
// in a sequence runs exactly once. Null entries are skipped.
class Sequence : public CompositeAction {
public:
    Sequence() : CompositeAction("Sequence", DurationRule::sum) {}
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    // Entries that are not finite-time actions are skipped with a warning.
    static Sequence* create(const Array* actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::size_t current_ = 0;  // first action not yet finished
    bool currentStarted_ = false;
};

}  // namespace engine
