#include "linkolo/model/BrLnkModelChains.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool holds(const std::vector<int>& chain, std::int64_t id) {
    return std::find(chain.begin(), chain.end(), id) != chain.end();
}

}  // namespace

// Intervals are disjoint, so only the last one starting at or before id can hold it. With [3..7]
// and [10..12], find(8) steps back to [3..7], sees 7 < 8 and returns end().
BrLnkModelChains::Map::iterator BrLnkModelChains::find(int id) {
    auto it = byFirst_.upper_bound(id);
    if (it == byFirst_.begin()) return byFirst_.end();
    --it;
    return it->second.last >= id ? it : byFirst_.end();
}

BrLnkModelChains::Map::const_iterator BrLnkModelChains::find(int id) const {
    auto it = byFirst_.upper_bound(id);
    if (it == byFirst_.begin()) return byFirst_.end();
    --it;
    return it->second.last >= id ? it : byFirst_.end();
}

void BrLnkModelChains::append(int first, int last, Map::const_iterator before) {
    const std::uint64_t order = nextOrder_++;
    hint_ = byFirst_.emplace_hint(before, first, Interval{last, order});
    // The newest chain has the highest order: its place is the end.
    order_.emplace_hint(order_.end(), order, first);
    totalLength_ += static_cast<std::int64_t>(last) - first + 1;
}

void BrLnkModelChains::append(int first, int last) {
    append(first, last, byFirst_.upper_bound(first));
}

void BrLnkModelChains::erase(Map::iterator it) {
    // The hint must be dropped before the erase, which would leave it dangling.
    if (it == hint_) hint_ = byFirst_.end();
    totalLength_ -= static_cast<std::int64_t>(it->second.last) - it->first + 1;
    order_.erase(it->second.order);
    byFirst_.erase(it);
}

void BrLnkModelChains::moveFirst(Map::iterator it, int first) {
    const Interval interval = it->second;
    totalLength_ += static_cast<std::int64_t>(it->first) - first;
    if (it == hint_) hint_ = byFirst_.end();
    // The same node under its new first id, in the same place: the chains
    // are disjoint, so none lies between the old first and the new one.
    const auto place = std::next(it);
    auto node = byFirst_.extract(it);
    node.key() = first;
    byFirst_.insert(place, std::move(node));
    order_[interval.order] = first;
}

void BrLnkModelChains::clear() {
    byFirst_.clear();
    hint_ = byFirst_.end();
    order_.clear();
    lists_.clear();
    intervals_ = true;
    totalLength_ = 0;
    // The version goes on counting instead of restarting, so a view made before the clear cannot
    // match it by chance.
    ++version_;
}

bool BrLnkModelChains::empty() const {
    return intervals_ ? byFirst_.empty() : lists_.empty();
}

std::size_t BrLnkModelChains::count() const {
    return intervals_ ? byFirst_.size() : lists_.size();
}

void BrLnkModelChains::add(int low, int high) {
    ++version_;
    if (intervals_ && static_cast<std::int64_t>(high) - low == 1) {
        // Runs are mostly drawn (and read from a save) one line after the
        // other: the chain that grew last ending at low is L, and H can only
        // be the next chain, starting at high.
        if (hint_ != byFirst_.end() && hint_->second.last == low) {
            const auto next = std::next(hint_);
            if (next == byFirst_.end() || next->first != high) {
                hint_->second.last = high;
                ++totalLength_;
                return;
            }
        }
        // The chains holding low and high, found with one search: the
        // intervals are disjoint, so high (low + 1) is in the chain that
        // holds low or in one that starts at high, the chain after it.
        const auto after = byFirst_.upper_bound(low);
        auto chainLow = byFirst_.end();
        auto chainHigh = byFirst_.end();
        if (after != byFirst_.begin()) {
            const auto before = std::prev(after);
            if (before->second.last >= low) chainLow = before;
            if (before->second.last >= high) chainHigh = before;
        }
        if (chainHigh == byFirst_.end() && after != byFirst_.end() && after->first == high) chainHigh = after;
        const bool hasHigh = chainHigh != byFirst_.end();
        const bool hasLow = chainLow != byFirst_.end();
        if (hasHigh && hasLow) {
            // Disjoint intervals: L ends at low and H starts at high, unless
            // both are one chain (the line closes nothing an interval holds).
            if (chainHigh != chainLow) {
                const int first = chainLow->first;
                const int last = chainHigh->second.last;
                const auto place = std::next(chainHigh);
                erase(chainLow);
                erase(chainHigh);
                append(first, last, place);
                return;
            }
        } else if (hasLow) {
            chainLow->second.last = high;
            ++totalLength_;
            hint_ = chainLow;
            return;
        } else if (hasHigh) {
            moveFirst(chainHigh, low);
            return;
        } else {
            append(low, high, after);
            return;
        }
    }
    toLists();
    addToLists(low, high);
}

void BrLnkModelChains::remove(int id, int other) {
    // Moves even when no chain holds id: a view may be rebuilt needlessly, but is never stale.
    ++version_;
    if (intervals_) {
        const auto chain = find(id);
        if (chain == byFirst_.end()) return;
        const int first = chain->first;
        const int last = chain->second.last;
        // At an end of the chain only id leaves and other is not consulted. A chain of two
        // disappears, because a single dot is not a chain.
        if (id == first || id == last) {
            if (static_cast<std::int64_t>(last) - first + 1 <= 2) {
                erase(chain);
            } else if (id == first) {
                moveFirst(chain, first + 1);
            } else {
                chain->second.last = last - 1;
                --totalLength_;
            }
            return;
        }
        // Cut inside: [first .. id] and [id .. last]; id leaves the half that
        // holds other. When neither does, id would stay in both halves.
        if (other >= first && other <= id) {
            // From [3..7], remove(5, 4) leaves [3..4] and [5..7], while remove(4, 3) leaves only
            // [4..7], as dot 3 would stand alone.
            erase(chain);
            if (id - 1 > first) append(first, id - 1);
            append(id, last);
            return;
        }
        if (other > id && other <= last) {
            erase(chain);
            append(first, id);
            if (last > id + 1) append(id + 1, last);
            return;
        }
        toLists();
    }
    removeFromLists(id, other);
}

// Leaves first and last untouched when it returns false. In list form they are the front and back
// of the list, whatever their values.
bool BrLnkModelChains::endsOfChainWith(int id, int& first, int& last) const {
    if (intervals_) {
        const auto chain = find(id);
        if (chain == byFirst_.end()) return false;
        first = chain->first;
        last = chain->second.last;
        return true;
    }
    const int at = listWith(id, false);
    if (at < 0) return false;
    first = lists_[static_cast<std::size_t>(at)].front();
    last = lists_[static_cast<std::size_t>(at)].back();
    return true;
}

bool BrLnkModelChains::chainWithHolds(int id, std::int64_t other) const {
    if (intervals_) {
        const auto chain = find(id);
        return chain != byFirst_.end() && other >= chain->first && other <= chain->second.last;
    }
    const int at = listWith(id, false);
    return at >= 0 && holds(lists_[static_cast<std::size_t>(at)], other);
}

std::vector<std::vector<int>> BrLnkModelChains::toVectors() const {
    if (!intervals_) return lists_;
    std::vector<std::vector<int>> out;
    out.reserve(order_.size());
    // Going through order_ instead of byFirst_ lists the chains by order number, not by id.
    for (const auto& entry : order_) {
        const int first = entry.second;
        const int last = byFirst_.at(first).last;
        out.emplace_back();
        out.back().reserve(static_cast<std::size_t>(static_cast<std::int64_t>(last) - first + 1));
        // A 64-bit counter lets the loop end even when last is the largest int.
        for (std::int64_t id = first; id <= last; ++id) out.back().push_back(static_cast<int>(id));
    }
    return out;
}

void BrLnkModelChains::toLists() {
    if (!intervals_) return;
    // Must come before intervals_ turns false, since toVectors would then return the still empty
    // lists_. The total length stays valid because the dots are the same.
    lists_ = toVectors();
    byFirst_.clear();
    hint_ = byFirst_.end();
    order_.clear();
    intervals_ = false;
}

// In list form an id may stand in several lists, so the caller chooses: adding takes the last
// match, removing and the queries take the first.
int BrLnkModelChains::listWith(int id, bool last) const {
    int found = -1;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (holds(lists_[i], id)) {
            found = static_cast<int>(i);
            if (!last) break;
        }
    }
    return found;
}

void BrLnkModelChains::addToLists(int low, int high) {
    const int h = listWith(high, true);
    const int l = listWith(low, true);
    if (h >= 0 && l >= 0) {
        std::vector<int> merged = lists_[static_cast<std::size_t>(l)];
        merged.insert(merged.end(), lists_[static_cast<std::size_t>(h)].begin(),
                      lists_[static_cast<std::size_t>(h)].end());
        lists_.push_back(std::move(merged));
        // The merged list was pushed at the back, so l and h still hold; erasing the larger index
        // first keeps the smaller one valid. When both are the same list it is erased once.
        lists_.erase(lists_.begin() + std::max(l, h));
        if (l != h) lists_.erase(lists_.begin() + std::min(l, h));
    } else if (l >= 0) {
        lists_[static_cast<std::size_t>(l)].push_back(high);
    } else if (h >= 0) {
        auto& chain = lists_[static_cast<std::size_t>(h)];
        chain.insert(chain.begin(), low);
    } else {
        lists_.push_back({low, high});
    }
    totalLength_ = 0;
    for (const auto& chain : lists_) totalLength_ += static_cast<std::int64_t>(chain.size());
    if (lists_.empty()) clear();
}

void BrLnkModelChains::removeFromLists(int id, int other) {
    const int at = listWith(id, false);
    if (at >= 0) {
        const auto c = static_cast<std::size_t>(at);
        const std::vector<int> chain = lists_[c];
        const std::size_t n = static_cast<std::size_t>(std::find(chain.begin(), chain.end(), id) - chain.begin());
        if (n > 0 && n + 1 < chain.size()) {
            lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(c));
            // Both halves start out with id. For 3 4 5 6 7 with id 5 and other 6 they are 3 4 5
            // and 5 6 7, and 5 then leaves the second. If neither holds other, id stays in both.
            std::vector<int> first(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(n) + 1);
            std::vector<int> second(chain.begin() + static_cast<std::ptrdiff_t>(n), chain.end());
            if (holds(first, other)) {
                first.erase(std::find(first.begin(), first.end(), id));
            } else if (holds(second, other)) {
                second.erase(std::find(second.begin(), second.end(), id));
            }
            if (first.size() > 1) lists_.push_back(std::move(first));
            if (second.size() > 1) lists_.push_back(std::move(second));
        } else {
            lists_[c].erase(lists_[c].begin() + static_cast<std::ptrdiff_t>(n));
            if (lists_[c].size() < 2) lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }
    totalLength_ = 0;
    for (const auto& chain : lists_) totalLength_ += static_cast<std::int64_t>(chain.size());
    // Emptying the lists is what returns the store to interval form.
    if (lists_.empty()) clear();
}
