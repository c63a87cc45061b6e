#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/CompositeAction.h"

namespace engine {

// Runs its actions together; its duration is the longest of theirs. Each one
// runs at its own speed and holds its end state once finished.
class Spawn : public CompositeAction {
public:
    Spawn() : CompositeAction("Spawn", DurationRule::longest) {}
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    // Entries that are not finite-time actions are skipped with a warning.
    static Spawn* create(const Array* actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<bool> finished_;
};

}  // namespace engine
