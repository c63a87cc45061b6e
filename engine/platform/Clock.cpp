/*
 * Hands out the current time source from one process-wide pointer, falling back to a static system
 * clock while it is null.
 */
#include "engine/platform/Clock.h"

#include <cmath>
#include <ctime>

namespace engine {

namespace {
SystemClock systemClock;
Clock* installed = nullptr;
}  // namespace

// Floor turns -0.5 into -1; the cast alone would give 0.
std::int64_t Clock::nowWholeSeconds() const { return static_cast<std::int64_t>(std::floor(nowSeconds())); }

Clock& Clock::current() { return installed ? *installed : systemClock; }

void Clock::install(Clock* clock) { installed = clock; }

double SystemClock::nowSeconds() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace engine
