#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Synchronous named notifications.
//
// Observers are (target, member handler, name, optional sender filter).
// Posting calls every matching handler at once, on the posting thread, in
// registration order. A post works on a snapshot: observers added by a
// handler are not called by the same post, and observers removed by a
// handler (including the target destroying itself) are not called after
// their removal. The posted object is retained for the duration of the post.
// The centre does not retain targets: each target removes its registrations
// (`removeAllObservers`) before it is destroyed.
class NotificationCenter {
public:
    using Handler = void (Ref::*)(Ref*);

    static NotificationCenter& getInstance();

    // A sender filter of null accepts every posting of the name; otherwise
    // only postings whose object is that sender.
    void addObserver(Ref* target, Handler handler, const std::string& name, Ref* sender = nullptr);

    template <class T>
    void addObserver(T* target, void (T::*handler)(Ref*), const std::string& name, Ref* sender = nullptr) {
        addObserver(static_cast<Ref*>(target), static_cast<Handler>(handler), name, sender);
    }

    // Removes the target's registrations for one name.
    void removeObserver(Ref* target, const std::string& name);
    // Removes every registration of the target; returns how many there were.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    // Number of registrations of the target (all names when `name` is null).
    int observerCount(const Ref* target, const char* name = nullptr) const;

private:
    NotificationCenter() = default;

    struct Observer {
        Ref* target;
        Handler handler;
        std::string name;
        Ref* sender;
        bool active;
    };

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
