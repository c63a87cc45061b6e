#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

class Array;

// An action made of other actions: it retains them (null entries are
// skipped) and takes its duration from theirs, as their sum or as the longest
// of them. Sequence and Spawn differ only in how they run their parts.
class CompositeAction : public ActionInterval {
public:
    enum class DurationRule { sum, longest };

    ~CompositeAction() override;
    std::size_t getActionCount() const { return actions_.size(); }

protected:
    // `kind` names the action in log lines.
    CompositeAction(const char* kind, DurationRule rule) : kind_(kind), rule_(rule) {}

    // A new T holding the actions, deferred release. Entries of an array
    // that are not finite-time actions are skipped with a warning.
    template <class T>
    static T* createWith(std::initializer_list<FiniteTimeAction*> actions) {
        auto* composite = new T();
        for (FiniteTimeAction* action : actions) composite->add(action);
        composite->initWithDuration(composite->duration_);
        return autoreleased(composite);
    }
    template <class T>
    static T* createWith(const Array* actions) {
        auto* composite = new T();
        composite->addAll(actions);
        composite->initWithDuration(composite->duration_);
        return autoreleased(composite);
    }

    // Float sums of frame times miss exact step boundaries by a few ulps.
    static constexpr float kTimeSlack = 1e-6f;

    std::vector<FiniteTimeAction*> actions_;  // retained

private:
    void add(FiniteTimeAction* action);
    void addAll(const Array* actions);

    const char* kind_;
    DurationRule rule_;
};

}  // namespace engine
