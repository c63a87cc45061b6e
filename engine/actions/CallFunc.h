#pragma once

#include "engine/actions/Action.h"

namespace engine {

// What the two calls share: a target retained until the action is
// destroyed, so a delayed call cannot outlive it, and one call however often
// a sequence or a spawn updates the instant.
class CallAction : public ActionInstant {
public:
    ~CallAction() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref* getCallTarget() const { return callTarget_; }

protected:
    explicit CallAction(Ref* target);
    // Makes the call on the target (kept alive for its length).
    virtual void call(Ref* target) = 0;

private:
    Ref* callTarget_ = nullptr;
    bool called_ = false;
};

// Calls a member function once, when the action runs: `(target->*handler)()`.
class CallFunc : public CallAction {
public:
    using Handler = void (Ref::*)();

    static CallFunc* create(Ref* target, Handler handler);
    template <class T>
    static CallFunc* create(T* target, void (T::*handler)()) {
        return create(static_cast<Ref*>(target), static_cast<Handler>(handler));
    }

protected:
    void call(Ref* target) override;

private:
    CallFunc(Ref* target, Handler handler) : CallAction(target), handler_(handler) {}

    Handler handler_ = nullptr;
};

// The same with one object argument: `(target->*handler)(object)`. The
// object is retained like the target.
class CallFuncWithObject : public CallAction {
public:
    using Handler = void (Ref::*)(Ref*);

    static CallFuncWithObject* create(Ref* target, Handler handler, Ref* object);
    template <class T>
    static CallFuncWithObject* create(T* target, void (T::*handler)(Ref*), Ref* object) {
        return create(static_cast<Ref*>(target), static_cast<Handler>(handler), object);
    }
    ~CallFuncWithObject() override;

    Ref* getObject() const { return object_; }

protected:
    void call(Ref* target) override;

private:
    CallFuncWithObject(Ref* target, Handler handler, Ref* object);

    Handler handler_ = nullptr;
    Ref* object_ = nullptr;
};

}  // namespace engine
