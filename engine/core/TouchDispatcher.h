#pragma once

#include <memory>
#include <vector>

namespace engine {

class Touch;
class TouchDelegate;

// Hands each touch event to the registered delegates, one touch at a time.
//
// Delegates are asked in priority order (lower numbers first; equal
// priorities in registration order). A new touch goes to each delegate in
// turn until one that swallows touches claims it; a moved, ended or
// cancelled touch goes to every delegate that claimed it, stopping after the
// first swallowing one. A delegate that is also an engine object is retained
// while registered and while it is being called.
//
// Delegates may register and unregister (themselves included) from inside a
// callback: a removed delegate is not called again, a new one takes part
// from the next event on.
class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;
    std::size_t getDelegateCount() const;

    // When off, events are dropped.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    void dispatch(Touch* touch, Phase phase);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool active;
        std::vector<Touch*> claimed;  // retained
    };

    void release(Handler& handler);

    std::vector<std::shared_ptr<Handler>> handlers_;
    bool dispatchEvents_ = true;
};

}  // namespace engine
