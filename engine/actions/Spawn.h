#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Array;

// Runs its actions together; its duration is the longest of theirs. Each one
// runs at its own speed and holds its end state once finished.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    // Entries that are not finite-time actions are skipped with a warning.
    static Spawn* create(const Array* actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return actions_.size(); }

private:
    void add(FiniteTimeAction* action);

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

}  // namespace engine
