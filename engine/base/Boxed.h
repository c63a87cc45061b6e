#pragma once

#include <optional>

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

// The value of a boxed integer; empty for null and for any other object.
// Compares with an int as one would hope: `intValueOf(item) == 3`.
inline std::optional<int> intValueOf(const Ref* object) {
    const auto* boxed = dynamic_cast<const Integer*>(object);
    return boxed ? std::optional<int>(boxed->getValue()) : std::nullopt;
}

// The value of a boxed integer, else the fallback (null, another object).
inline int intValueOr(const Ref* object, int fallback) {
    return intValueOf(object).value_or(fallback);
}

}  // namespace engine
