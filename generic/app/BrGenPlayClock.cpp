/*
 * Settles the play time at each switch between counting and stopped. While stopped, start_ is
 * stale and only banked_ is read.
 */
#include "generic/app/BrGenPlayClock.h"

#include <algorithm>

#include "engine/platform/Clock.h"

namespace {

std::int64_t now() {
    return engine::Clock::current().nowWholeSeconds();
}

}  // namespace

BrGenPlayClock::State BrGenPlayClock::stateFor(bool paused, bool solved, bool cleared) {
    // Solved first: a finished puzzle keeps its time whatever the pause says.
    if (solved) return State::solved;
    if (paused) return State::paused;
    return cleared ? State::idle : State::running;
}

BrGenPlayClock::State BrGenPlayClock::setFacts(bool paused, bool solved, bool cleared) {
    const State next = stateFor(paused, solved, cleared);
    // Idle to running takes neither branch, so time on the cleared board stays counted.
    if (counts(state_) && !counts(next)) {
        // With 40 banked, a start at 100 and a stop at 130, this banks 70.
        banked_ += sinceStart();
    } else if (!counts(state_) && counts(next)) {
        start_ = now();
    }
    state_ = next;
    return state_;
}

std::int64_t BrGenPlayClock::sinceStart() const {
    return std::max<std::int64_t>(0, now() - start_);
}

std::int64_t BrGenPlayClock::getSeconds() const {
    const std::int64_t seconds = counts(state_) ? banked_ + sinceStart() : banked_;
    return std::max<std::int64_t>(0, seconds);
}

// The state stays as it is; on a stopped clock, setFacts replaces this start_ when counting
// begins.
void BrGenPlayClock::restart(std::int64_t seconds) {
    banked_ = seconds;
    start_ = now();
}
