#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Array;

// Runs its actions one after the other; its duration is their sum. Each
// action starts (and reads its start values) when its turn comes. A step that
// jumps past several actions finishes each of them in order, so every call
// in a sequence runs exactly once. Null entries are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    // Entries that are not finite-time actions are skipped with a warning.
    static Sequence* create(const Array* actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return actions_.size(); }

private:
    void add(FiniteTimeAction* action);

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::size_t current_ = 0;                 // first action not yet finished
    bool currentStarted_ = false;
};

}  // namespace engine
