/*
 * Keeps delegates sorted by priority and records in each entry which touches its delegate has
 * claimed. A Began event builds those claims; later phases reach only entries holding the touch,
 * and Ended or Cancelled clears the claim. Dispatch walks a copy of the list whose shared entries
 * stay valid when callbacks add or remove delegates, and the active flag tells it to pass over
 * removed ones.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDelegate.h"

namespace engine {

namespace {
Ref* asRef(TouchDelegate* delegate) {
    // Null for a delegate that is not also a Ref; its owner must then keep it alive while it is
    // registered.
    return dynamic_cast<Ref*>(delegate);
}
}  // namespace

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) return;
    if (Ref* ref = asRef(delegate)) ref->retain();
    auto handler = std::make_shared<Handler>(Handler{delegate, priority, swallowsTouches, true, {}});
    // upper_bound places the entry after equal priorities: adding 0 to 0, 0, 5 inserts at index 2.
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                               [](int p, const std::shared_ptr<Handler>& h) { return p < h->priority; });
    handlers_.insert(at, std::move(handler));
}

void TouchDispatcher::release(Handler& handler) {
    handler.active = false;
    std::vector<Touch*> claimed;
    claimed.swap(handler.claimed);
    for (Touch* touch : claimed) touch->release();
    if (Ref* ref = asRef(handler.delegate)) ref->release();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto at = std::find_if(handlers_.begin(), handlers_.end(),
                           [delegate](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
    if (at == handlers_.end()) return;
    std::shared_ptr<Handler> handler = *at;
    handlers_.erase(at);
    release(*handler);  // may destroy the delegate: nothing of it is touched afterwards
}

void TouchDispatcher::removeAllDelegates() {
    // The list is emptied first, so a delegate whose destructor calls removeDelegate finds nothing
    // and cannot disturb this loop.
    std::vector<std::shared_ptr<Handler>> handlers;
    handlers.swap(handlers_);
    for (auto& handler : handlers) release(*handler);
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [delegate](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
}

std::size_t TouchDispatcher::getDelegateCount() const {
    return handlers_.size();
}

void TouchDispatcher::dispatch(Touch* touch, Phase phase) {
    if (!touch || !dispatchEvents_) return;
    touch->retain();
    const std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
    for (const auto& handler : snapshot) {
        if (!handler->active) continue;
        TouchDelegate* delegate = handler->delegate;
        Ref* ref = asRef(delegate);
        if (phase == Phase::Began) {
            if (ref) ref->retain();
            const bool claimed = delegate->onTouchBegan(touch);
            // If the delegate removed itself during the call, its claims were already released; a
            // claim added now would never be given back.
            if (claimed && handler->active) {
                touch->retain();
                handler->claimed.push_back(touch);
            }
            // A swallowing claim stops the event even if the delegate has just unregistered.
            const bool stop = claimed && handler->swallows;
            if (ref) ref->release();
            if (stop) break;
            continue;
        }
        auto claimedAt = std::find(handler->claimed.begin(), handler->claimed.end(), touch);
        if (claimedAt == handler->claimed.end()) continue;
        if (phase == Phase::Ended || phase == Phase::Cancelled) {
            // Forget the claim first: the delegate may re-register during the call.
            handler->claimed.erase(claimedAt);
            // Drops the claim's reference only; the one taken at the start of dispatch keeps the
            // touch valid for the callback.
            touch->release();
        }
        if (ref) ref->retain();
        if (phase == Phase::Moved) {
            delegate->onTouchMoved(touch);
        } else if (phase == Phase::Ended) {
            delegate->onTouchEnded(touch);
        } else {
            delegate->onTouchCancelled(touch);
        }
        if (ref) ref->release();
        if (handler->swallows) break;
    }
    touch->release();
}

}  // namespace engine
