#pragma once

#include <cstdint>

namespace engine {

// Source of wall-clock time. Everything that reads "now" (play time, the
// scheduler's frame tick, gesture timing) goes through `Clock::current()`,
// so tests can install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch, with fractions.
    virtual double nowSeconds() const = 0;
    // Whole seconds since the Unix epoch.
    std::int64_t nowWholeSeconds() const;

    static Clock& current();
    // Installs a clock (not owned); null restores the system clock.
    static void install(Clock* clock);
};

class SystemClock : public Clock {
public:
    double nowSeconds() const override;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1.0e9) : now_(start) {}
    double nowSeconds() const override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

// Installs a ManualClock for the lifetime of the guard.
class ScopedManualClock {
public:
    explicit ScopedManualClock(double start = 1.0e9) : clock_(start) { Clock::install(&clock_); }
    ~ScopedManualClock() { Clock::install(nullptr); }
    ManualClock& clock() { return clock_; }

private:
    ManualClock clock_;
};

}  // namespace engine
