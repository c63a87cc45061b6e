#pragma once

namespace engine {

// Base of every engine and game object: an intrusive reference count.
// A new object starts with a count of 1, owned by whoever constructed it.
// `autorelease` hands one reference to the deferred-release pool, which drops
// it when drained (by the director at the end of each frame, or by a test).
class Ref {
public:
    Ref();
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when the count reaches 0.
    void release();
    // Schedules one release for the next drain of the pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

    // Value equality where a class defines one (strings, boxed values, model
    // value types); identity otherwise.
    virtual bool isEqual(const Ref* other) const { return other == this; }

private:
    unsigned int referenceCount_ = 1;
};

// Retains `incoming`, releases `held`, stores `incoming` in `held`.
// Does nothing when both are the same object, as setters of owned fields expect.
template <class T, class U>
void assignRetained(T*& held, U* incoming) {
    if (held == incoming) return;
    if (incoming) incoming->retain();
    if (held) held->release();
    held = incoming;
}

// Releases and clears an owned pointer.
template <class T>
void releaseAndClear(T*& held) {
    if (held) {
        T* old = held;
        held = nullptr;
        old->release();
    }
}

// Takes over a reference the caller owns (an object just made with `new`):
// releases `held` and stores `incoming` without retaining it. Handing over
// the object already held drops the extra reference, so the count stays
// right either way.
template <class T, class U>
void adopt(T*& held, U* incoming) {
    if (held == incoming) {
        if (incoming) incoming->release();
        return;
    }
    T* old = held;
    held = incoming;
    if (old) old->release();
}

// Calls autorelease and keeps the static type.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

}  // namespace engine
