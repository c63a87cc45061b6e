#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(Ref* target, Handler handler) {
    auto* action = new CallFunc();
    assignRetained(action->callTarget_, target);
    action->handler_ = handler;
    return autoreleased(action);
}

CallFunc::~CallFunc() {
    releaseAndClear(callTarget_);
}

void CallFunc::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float /*t*/) {
    // Sequences and spawns may update an instant more than once.
    if (called_ || !callTarget_ || !handler_) return;
    called_ = true;
    Ref* keep = callTarget_;
    keep->retain();
    (keep->*handler_)();
    keep->release();
}

CallFuncWithObject* CallFuncWithObject::create(Ref* target, Handler handler, Ref* object) {
    auto* action = new CallFuncWithObject();
    assignRetained(action->callTarget_, target);
    assignRetained(action->object_, object);
    action->handler_ = handler;
    return autoreleased(action);
}

CallFuncWithObject::~CallFuncWithObject() {
    releaseAndClear(callTarget_);
    releaseAndClear(object_);
}

void CallFuncWithObject::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallFuncWithObject::update(float /*t*/) {
    if (called_ || !callTarget_ || !handler_) return;
    called_ = true;
    Ref* keep = callTarget_;
    keep->retain();
    (keep->*handler_)(object_);
    keep->release();
}

}  // namespace engine
