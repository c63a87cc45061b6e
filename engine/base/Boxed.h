#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Boxed scalar values, so numbers and flags can live in arrays, dictionaries
// and notification payloads.
template <class T>
class Boxed : public Ref {
public:
    explicit Boxed(T value = T()) : value_(value) {}
    static Boxed* create(T value) { return autoreleased(new Boxed(value)); }

    T getValue() const { return value_; }
    void setValue(T value) { value_ = value; }

    bool isEqual(const Ref* other) const {
        const auto* boxed = dynamic_cast<const Boxed*>(other);
        return boxed && boxed->value_ == value_;
    }

private:
    T value_;
};

using Integer = Boxed<int>;
using Float = Boxed<float>;
using Double = Boxed<double>;
using Bool = Boxed<bool>;

}  // namespace engine
