/*
 * Builds and releases the payload of a model notification. The short constructor and both create
 * functions end in the five-argument constructor, which hands four pointers to assignRetained; the
 * destructor passes the same four to releaseAndClear, so a pointer member added on one side needs
 * its counterpart on the other.
 */
#include "generic/app/BrGenModelUpdateNotification.h"

using engine::Ref;
using engine::String;

BrGenModelUpdateNotification::BrGenModelUpdateNotification(String* name, Ref* sender)
    : BrGenModelUpdateNotification(name, sender, -1, nullptr, nullptr) {}

BrGenModelUpdateNotification::BrGenModelUpdateNotification(String* name, Ref* sender, int cellIndex, Ref* oldValue,
                                                           Ref* newValue)
    : cellIndex_(cellIndex) {
    // The in-class initialisers have already set the pointers to nullptr, so assignRetained meets
    // no indeterminate old value here.
    engine::assignRetained(name_, name);
    engine::assignRetained(sender_, sender);
    engine::assignRetained(oldValue_, oldValue);
    engine::assignRetained(newValue_, newValue);
}

BrGenModelUpdateNotification::~BrGenModelUpdateNotification() {
    engine::releaseAndClear(name_);
    engine::releaseAndClear(sender_);
    engine::releaseAndClear(oldValue_);
    engine::releaseAndClear(newValue_);
}

BrGenModelUpdateNotification* BrGenModelUpdateNotification::create(String* name, Ref* sender) {
    return engine::autoreleased(new BrGenModelUpdateNotification(name, sender));
}

BrGenModelUpdateNotification* BrGenModelUpdateNotification::create(String* name, Ref* sender, int cellIndex,
                                                                    Ref* oldValue, Ref* newValue) {
    return engine::autoreleased(new BrGenModelUpdateNotification(name, sender, cellIndex, oldValue, newValue));
}
