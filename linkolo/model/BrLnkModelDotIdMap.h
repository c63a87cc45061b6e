#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A map from dot id to a small value (a pointer, a place), for the dot
// board's indexes. Definitions number their dots 1 to N, so a plain vector
// over the id range serves most puzzles without one allocation per dot; ids
// spread far apart (or an id outside the range) switch it to a hash map.
// T() stands for "absent".
template <class T>
class BrLnkModelDotIdMap {
public:
    // Prepares for about `count` ids from `low` to `high`; empties the map.
    void reset(int low, int high, std::size_t count) {
        sparse_.clear();
        dense_.clear();
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        isDense_ = count > 0 && span > 0 && span <= 4 * static_cast<std::int64_t>(count) + 64;
        low_ = low;
        if (isDense_) {
            dense_.assign(static_cast<std::size_t>(span), T());
        } else {
            sparse_.reserve(count);
        }
    }

    T get(int id) const {
        if (isDense_) {
            const std::int64_t at = static_cast<std::int64_t>(id) - low_;
            return at >= 0 && at < static_cast<std::int64_t>(dense_.size()) ? dense_[static_cast<std::size_t>(at)]
                                                                            : T();
        }
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? T() : it->second;
    }

    void set(int id, T value) {
        if (isDense_) {
            const std::int64_t at = static_cast<std::int64_t>(id) - low_;
            if (at >= 0 && at < static_cast<std::int64_t>(dense_.size())) {
                dense_[static_cast<std::size_t>(at)] = value;
                return;
            }
        }
        setSparse(id, value);
    }

    void erase(int id) { set(id, T()); }

    void clear() {
        if (isDense_) {
            std::fill(dense_.begin(), dense_.end(), T());
        } else {
            sparse_.clear();
        }
    }

private:
    // The rest of set, kept out of line so that the dense case stays small
    // enough to be inlined where ids are set in loops.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void setSparse(int id, T value) {
        if (isDense_) toSparse();
        if (value == T()) {
            sparse_.erase(id);
        } else {
            sparse_[id] = value;
        }
    }

    void toSparse() {
        for (std::size_t i = 0; i < dense_.size(); ++i) {
            if (dense_[i] != T()) sparse_[static_cast<int>(low_ + static_cast<std::int64_t>(i))] = dense_[i];
        }
        dense_.clear();
        isDense_ = false;
    }

    bool isDense_ = false;
    std::int64_t low_ = 0;
    std::vector<T> dense_;
    std::unordered_map<int, T> sparse_;
};
