#pragma once

#include <climits>
#include <map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Timed member calls: `handler(dt)` on a target, after a delay, once, a
// number of times or for ever.
//
// Time comes from the director's frame tick (`update(now)`, the clock's
// seconds). Each timer measures its own elapsed time from the moment it was
// scheduled (or its target resumed), not from the previous frame, so a
// 0.35 s timer set between two frames fires on the first frame at least
// 0.35 s later. A microsecond of slack absorbs the rounding of large clock
// values.
//
// Targets are not retained; a target unschedules itself before it dies (nodes
// do so in their destructor). Handlers may schedule, unschedule and destroy
// targets, including their own: removals during an update are deferred.
class Scheduler {
public:
    using Handler = void (Ref::*)(float);
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Calls `handler` every `interval` seconds (0: every frame), after a first
    // wait of `delay`, `repeat` + 1 times in all (kRepeatForever: until
    // unscheduled). Scheduling an already scheduled handler of the target
    // replaces its timing. `paused` applies when the target has no timer yet.
    void schedule(Handler handler, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    // Every `interval` seconds until unscheduled.
    void schedule(Handler handler, Ref* target, float interval, bool paused) {
        schedule(handler, target, interval, kRepeatForever, 0.0f, paused);
    }
    // Once, `delay` seconds from now (0: on the next frame).
    void scheduleOnce(Handler handler, Ref* target, float delay, bool paused = false) {
        schedule(handler, target, 0.0f, 0, delay, paused);
    }

    template <class T>
    void schedule(void (T::*handler)(float), T* target, float interval, unsigned int repeat, float delay, bool paused) {
        schedule(static_cast<Handler>(handler), static_cast<Ref*>(target), interval, repeat, delay, paused);
    }
    template <class T>
    void schedule(void (T::*handler)(float), T* target, float interval, bool paused) {
        schedule(static_cast<Handler>(handler), static_cast<Ref*>(target), interval, paused);
    }
    template <class T>
    void scheduleOnce(void (T::*handler)(float), T* target, float delay, bool paused = false) {
        scheduleOnce(static_cast<Handler>(handler), static_cast<Ref*>(target), delay, paused);
    }

    void unschedule(Handler handler, Ref* target);
    template <class T>
    void unschedule(void (T::*handler)(float), T* target) {
        unschedule(static_cast<Handler>(handler), static_cast<Ref*>(target));
    }
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    bool isScheduled(Handler handler, Ref* target) const;
    template <class T>
    bool isScheduled(void (T::*handler)(float), T* target) const {
        return isScheduled(static_cast<Handler>(handler), static_cast<Ref*>(target));
    }
    // Pending timers of the target (all targets when null).
    int getTimerCount(const Ref* target = nullptr) const;

    // A paused target's timers do not advance; resuming restarts their clocks
    // from now, so paused time does not count.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // The frame tick: `now` in clock seconds.
    void update(double now);

private:
    struct Timer {
        Handler handler;
        float interval;
        float delay;
        unsigned int repeat;
        unsigned int timesExecuted;
        bool delayPending;
        bool removed;
        double lastTime;
        double elapsed;
        bool addedThisUpdate;  // made by a handler during update: waits for the next frame
    };
    struct TargetTimers {
        std::vector<Timer> timers;
        bool paused = false;
    };

    Timer* findTimer(Handler handler, Ref* target);
    void compact();

    std::map<Ref*, TargetTimers> targets_;
    bool updating_ = false;
};

}  // namespace engine
