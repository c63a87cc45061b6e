/*
 * Keeps distinct ints in ascending order and converts them to and from two integer encodings,
 * arrays and text. The static makers fill a set from create and return it with deferred release,
 * while copy returns one the caller must release. The encodings rely on the order and range of the
 * values, so not every set survives a round trip.
 */
#include "generic/model/BrGenModelIntSet.h"

#include <string>

#include "engine/base/Boxed.h"

BrGenModelIntSet::BrGenModelIntSet() = default;

BrGenModelIntSet::~BrGenModelIntSet() = default;

BrGenModelIntSet* BrGenModelIntSet::create() {
    return engine::autoreleased(new BrGenModelIntSet());
}

BrGenModelIntSet* BrGenModelIntSet::copy() const {
    auto* set = new BrGenModelIntSet();
    set->values_ = values_;
    return set;
}

BrGenModelIntSet* BrGenModelIntSet::mutableCopy() const {
    return copy();
}

void BrGenModelIntSet::addValues(const BrGenModelIntSet* other) {
    // std::set does not allow inserting a range of its own iterators, and adding a set to itself
    // would change nothing.
    if (other && other != this) values_.insert(other->values_.begin(), other->values_.end());
}

void BrGenModelIntSet::removeValues(const BrGenModelIntSet* other) {
    if (!other) return;
    // Erasing from the set being walked would invalidate the loop's iterator, so removing a set
    // from itself is handled apart.
    if (other == this) {
        values_.clear();
        return;
    }
    for (int value : other->values_) values_.erase(value);
}

int BrGenModelIntSet::valueAtIndex(int i) const {
    if (i < 0 || i >= count()) return -1;
    auto it = values_.begin();
    // Set iterators move one step at a time, so the cost grows with i; to visit every value, use
    // begin and end instead.
    std::advance(it, i);
    return *it;
}

bool BrGenModelIntSet::isEqual(const engine::Ref* other) const {
    return other == this;
}

bool BrGenModelIntSet::isEqualToSet(const BrGenModelIntSet* other) const {
    return other && other->values_ == values_;
}

int BrGenModelIntSet::integerMask() const {
    unsigned int mask = 0;
    for (int value : values_) {
        // Stopping at 30 leaves the sign bit clear, so -1 can't be confused with a real mask. For
        // example {0, 3} gives 1 + 8 = 9, and an empty set gives 0.
        if (value < 0 || value > 30) return -1;
        mask |= 1u << value;
    }
    return static_cast<int>(mask);
}

BrGenModelIntSet* BrGenModelIntSet::createFromIntegerMask(int mask) {
    BrGenModelIntSet* set = create();
    const auto bits = static_cast<unsigned int>(mask);
    // Bit 31 is ignored, so a mask of -1 gives all the values 0 to 30.
    for (int i = 0; i <= 30; ++i) {
        if (bits & (1u << i)) set->values_.insert(i);
    }
    return set;
}

int BrGenModelIntSet::decimalIntegerMask() const {
    unsigned int sum = 0;
    unsigned int weight = 1;
    // Only sets of values 1 to 9 can be read back: {3, 12} gives 12 + 30 = 42, which decodes as
    // {2, 4}, and a 0 adds nothing to the sum.
    for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
        sum += weight * static_cast<unsigned int>(*it);
        weight *= 10u;
    }
    return static_cast<int>(sum);
}

BrGenModelIntSet* BrGenModelIntSet::createFromDecimalIntegerMask(int mask) {
    BrGenModelIntSet* set = create();
    // Negative masks give an empty set (their digits are never positive).
    for (int n = mask; n > 0; n /= 10) {
        const int digit = n % 10;
        // Zero digits are skipped and repeated ones merge, so 505 gives {5}.
        if (digit > 0) set->values_.insert(digit);
    }
    return set;
}

BrGenModelIntSet* BrGenModelIntSet::createFromArray(const engine::Array* array) {
    BrGenModelIntSet* set = create();
    if (!array) return set;
    for (engine::Ref* element : *array) {
        if (auto* text = dynamic_cast<engine::String*>(element)) {
            set->values_.insert(text->intValue());
        } else if (auto* boxed = dynamic_cast<engine::Integer*>(element)) {
            set->values_.insert(boxed->getValue());
        }
    }
    return set;
}

engine::String* BrGenModelIntSet::description() const {
    std::string text = "[";
    bool first = true;
    for (int value : values_) {
        if (!first) text += ',';
        text += std::to_string(value);
        first = false;
    }
    text += ']';
    return engine::String::create(text);
}
