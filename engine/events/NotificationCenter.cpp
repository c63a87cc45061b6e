/*
 * Calls member functions registered under a name when that name is posted. Posting first collects
 * the matching observers into a separate list, so handlers may add or remove observers during
 * delivery: removal clears the active flag that the loop checks, and additions wait for a later
 * post. Targets are not retained here, so one must be removed before it is destroyed.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter* centre = new NotificationCenter();
    return *centre;
}

void NotificationCenter::addObserver(Ref* target, Handler handler, const std::string& name, Ref* sender) {
    if (!target || !handler) return;
    // Duplicates are kept: registering the same handler twice makes two calls per post, and one
    // removeObserver call drops both.
    observers_.push_back(std::make_shared<Observer>(Observer{target, handler, name, sender, true}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto removed = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target || o->name != name) return false;
        o->active = false;
        return true;
    });
    observers_.erase(removed, observers_.end());
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    auto removed = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target) return false;
        o->active = false;
        ++count;
        return true;
    });
    observers_.erase(removed, observers_.end());
    return count;
}

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& observer : observers_) {
        // An observer without a sender hears every post of the name; one with a sender needs that
        // same object, so a post with a null object passes it by.
        if (observer->name == name && (!observer->sender || observer->sender == object)) matching.push_back(observer);
    }
    if (matching.empty()) return;
    // Keep the payload alive even if a handler releases the poster's reference.
    if (object) object->retain();
    for (const auto& observer : matching) {
        if (observer->active) (observer->target->*(observer->handler))(object);
    }
    if (object) object->release();
}

int NotificationCenter::observerCount(const Ref* target, const char* name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        return o->target == target && (!name || o->name == name);
    }));
}

}  // namespace engine
