/*
 * Keeps a list of timers per target and fires the due ones from one update call per frame.
 * Handlers may schedule and remove timers, so while update runs, removal only sets a flag and new
 * timers are marked to sit out the pass; compact then erases flagged timers, clears the marks and
 * drops targets left without timers. Outside update, removal compacts at once. Lookups skip
 * flagged timers, so a removed timer counts as gone even before it is erased.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/platform/Clock.h"

namespace engine {

namespace {
// Clock values near 1e9 s lose about 1e-7 s to rounding; a timer set for
// 0.35 s must still fire when exactly 0.35 s have passed.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(Handler handler, Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Timer& timer : it->second.timers) {
        if (!timer.removed && timer.handler == handler) return &timer;
    }
    return nullptr;
}

void Scheduler::schedule(Handler handler, Ref* target, float interval, unsigned int repeat, float delay, bool paused) {
    if (!target || !handler) return;
    const double now = Clock::current().nowSeconds();
    // The delay is pending first, so a zero delay makes the timer due at its next tick, however
    // long the interval.
    Timer fresh{handler, std::max(0.0f, interval), std::max(0.0f, delay), repeat, 0, true, false, now, 0.0, updating_};
    // Overwriting in place restarts the timer: elapsed time and call count return to zero, while
    // the target's paused state stays as it is.
    if (Timer* existing = findTimer(handler, target)) {
        *existing = fresh;
        return;
    }
    TargetTimers& entry = targets_[target];
    // Timers flagged as removed may still sit in the list during an update; they must not stop
    // `paused` from applying.
    const bool hasLive =
        std::any_of(entry.timers.begin(), entry.timers.end(), [](const Timer& t) { return !t.removed; });
    if (!hasLive) entry.paused = paused;
    entry.timers.push_back(fresh);
}

void Scheduler::unschedule(Handler handler, Ref* target) {
    if (Timer* timer = findTimer(handler, target)) timer->removed = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer& timer : it->second.timers) timer.removed = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : targets_) {
        for (Timer& timer : entry.second.timers) timer.removed = true;
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(Handler handler, Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimer(handler, target) != nullptr;
}

int Scheduler::getTimerCount(const Ref* target) const {
    int count = 0;
    for (const auto& entry : targets_) {
        if (target && entry.first != target) continue;
        for (const Timer& timer : entry.second.timers) count += timer.removed ? 0 : 1;
    }
    return count;
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.paused) return;
    it->second.paused = false;
    const double now = Clock::current().nowSeconds();
    // Only the time base moves; time gathered before the pause still counts. A 1 s timer paused
    // with 0.4 s gathered fires 0.6 s after resuming.
    for (Timer& timer : it->second.timers) timer.lastTime = now;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(double now) {
    if (updating_) return;  // a handler that ticks the director again must not re-enter
    updating_ = true;
    // std::map nodes stay put while handlers add targets; erasure waits for compact().
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        Ref* target = it->first;
        TargetTimers& entry = it->second;
        // Indexing and rereading the size stay valid when a handler's schedule call grows the
        // vector.
        for (std::size_t i = 0; i < entry.timers.size(); ++i) {
            if (entry.paused) break;  // a handler may pause its own target
            Timer& timer = entry.timers[i];
            if (timer.removed || timer.addedThisUpdate) continue;
            timer.elapsed += std::max(0.0, now - timer.lastTime);
            timer.lastTime = now;
            const double due = timer.delayPending ? timer.delay : timer.interval;
            if (timer.elapsed + kTimeSlack < due) continue;
            const Handler handler = timer.handler;
            const float dt = static_cast<float>(timer.elapsed);
            // The overshoot is dropped, not carried over: with a 0.5 s interval and frames every
            // 0.3 s, calls come 0.6 s apart with dt 0.6. A timer fires at most once per update.
            timer.elapsed = 0.0;
            timer.delayPending = false;
            ++timer.timesExecuted;
            // Flagged before the call, so a handler that schedules itself again gets a fresh
            // timer. With repeat 2, the third call sets the flag.
            if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) timer.removed = true;
            // `timer` may move if the handler schedules; it is not touched again.
            target->retain();
            (target->*handler)(dt);
            target->release();
        }
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& timers = it->second.timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return t.removed; }),
                     timers.end());
        for (Timer& timer : timers) timer.addedThisUpdate = false;
        if (timers.empty()) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
