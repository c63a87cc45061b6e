/*
 * Holds a target from construction to destruction and calls a member function on it at the first
 * update after a start. called_ blocks further calls until startWithTarget clears it, so the
 * action can be run again. Subclasses supply only the call itself.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallAction::CallAction(Ref* target) {
    assignRetained(callTarget_, target);
}

CallAction::~CallAction() {
    releaseAndClear(callTarget_);
}

void CallAction::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallAction::update(float /*t*/) {
    // Sequences and spawns may update an instant more than once.
    if (called_ || !callTarget_) return;
    // Set before the call, so a handler that leads to another update of this action does not run
    // twice.
    called_ = true;
    Ref* keep = callTarget_;
    keep->retain();
    call(keep);
    keep->release();
}

CallFunc* CallFunc::create(Ref* target, Handler handler) {
    return autoreleased(new CallFunc(target, handler));
}

void CallFunc::call(Ref* target) {
    if (handler_) (target->*handler_)();
}

CallFuncWithObject::CallFuncWithObject(Ref* target, Handler handler, Ref* object)
    : CallAction(target), handler_(handler) {
    assignRetained(object_, object);
}

CallFuncWithObject* CallFuncWithObject::create(Ref* target, Handler handler, Ref* object) {
    return autoreleased(new CallFuncWithObject(target, handler, object));
}

CallFuncWithObject::~CallFuncWithObject() {
    releaseAndClear(object_);
}

void CallFuncWithObject::call(Ref* target) {
    if (handler_) (target->*handler_)(object_);
}

}  // namespace engine
