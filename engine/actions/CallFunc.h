#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Calls a member function once, when the action runs: `(target->*handler)()`.
// The target is retained until the action is destroyed, so a delayed call
// cannot outlive it.
class CallFunc : public ActionInstant {
public:
    using Handler = void (Ref::*)();

    static CallFunc* create(Ref* target, Handler handler);
    template <class T>
    static CallFunc* create(T* target, void (T::*handler)()) {
        return create(static_cast<Ref*>(target), static_cast<Handler>(handler));
    }
    ~CallFunc() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref* getCallTarget() const { return callTarget_; }

private:
    Ref* callTarget_ = nullptr;
    Handler handler_ = nullptr;
    bool called_ = false;
};

// The same with one object argument: `(target->*handler)(object)`. Both the
// target and the object are retained until the action is destroyed.
class CallFuncWithObject : public ActionInstant {
public:
    using Handler = void (Ref::*)(Ref*);

    static CallFuncWithObject* create(Ref* target, Handler handler, Ref* object);
    template <class T>
    static CallFuncWithObject* create(T* target, void (T::*handler)(Ref*), Ref* object) {
        return create(static_cast<Ref*>(target), static_cast<Handler>(handler), object);
    }
    ~CallFuncWithObject() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref* getObject() const { return object_; }

private:
    Ref* callTarget_ = nullptr;
    Handler handler_ = nullptr;
    Ref* object_ = nullptr;
    bool called_ = false;
};

}  // namespace engine
