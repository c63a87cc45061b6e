#pragma once

#include <set>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// An ordered set of distinct ints (a balanced search tree), with two compact
// integer encodings: a bit mask (values 0 to 30) and a decimal-digit mask.
class BrGenModelIntSet : public engine::Ref {
public:
    using const_iterator = std::set<int>::const_iterator;
    using const_reverse_iterator = std::set<int>::const_reverse_iterator;

    BrGenModelIntSet();
    ~BrGenModelIntSet() override;

    // Deferred release.
    static BrGenModelIntSet* create();
    // New sets owned by the caller; both do the same.
    BrGenModelIntSet* copy() const;
    BrGenModelIntSet* mutableCopy() const;

    int count() const { return static_cast<int>(values_.size()); }
    void addValue(int value) { values_.insert(value); }
    void removeValue(int value) { values_.erase(value); }
    void addValues(const BrGenModelIntSet* other);
    void removeValues(const BrGenModelIntSet* other);
    void removeAllValues() { values_.clear(); }
    bool containsValue(int value) const { return values_.count(value) != 0; }

    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }
    const_reverse_iterator rbegin() const { return values_.rbegin(); }
    const_reverse_iterator rend() const { return values_.rend(); }

    // Value at place i in ascending order; -1 when i is out of range.
    int valueAtIndex(int i) const;

    // Identity only (the very same set); content comparison is isEqualToSet.
    bool isEqual(const engine::Ref* other) const override;
    bool isEqualToSet(const BrGenModelIntSet* other) const;

    // Bit v set for each value v; -1 when a value lies outside 0 to 30.
    int integerMask() const;
    static BrGenModelIntSet* createFromIntegerMask(int mask);
    // Values from the largest down, weighted 1, 10, 100, ...: {2, 5, 7} -> 257.
    // Wraps in 32 bits like the original encoding, without signed overflow.
    int decimalIntegerMask() const;
    static BrGenModelIntSet* createFromDecimalIntegerMask(int mask);
    // String objects add their leading integer, boxed integers their value,
    // other elements are skipped.
    static BrGenModelIntSet* createFromArray(const engine::Array* array);

    // "[1,3,5]", deferred release.
    engine::String* description() const;

private:
    std::set<int> values_;
};
