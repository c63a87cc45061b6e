#pragma once

#include <cstdint>
#include <map>
#include <vector>

// The dot board's chains: runs of joined dots, in the order the board keeps
// them (a new or merged chain goes last, a chain that grows or shrinks at an
// end keeps its place, the halves of a split go last, lower half first).
//
// Lines are drawn between dots whose ids differ by one, so a chain is an
// interval of consecutive ids and no id stands in two chains. The store keeps
// such chains as intervals in an ordered map, with their order as a sequence
// number: a join, a merge or a split costs O(log n) whatever the length of
// the chains. A line between other ids (only a direct call can draw one)
// gives chains that are no intervals; the store then turns into plain lists
// and follows the same algorithm step by step, until it is emptied.
class BrLnkModelChains {
public:
    BrLnkModelChains() = default;
    // It keeps an iterator into its own map.
    BrLnkModelChains(const BrLnkModelChains&) = delete;
    BrLnkModelChains& operator=(const BrLnkModelChains&) = delete;

    // Adds the line low-high (low <= high): with H the last chain holding
    // high and L the last holding low, both -> L's ids then H's as a new last
    // chain (L and H removed); only L -> high appended to L; only H -> low
    // put in front of H; neither -> a new last chain [low, high].
    void add(int low, int high);
    // Removes `id` on behalf of the line id-other: C is the first chain
    // holding id. Inside C: C is cut at id into [.. id] and [id ..]; id leaves
    // the half holding other (the first half when both do); each half of two
    // ids or more goes last. At an end of C: id leaves C, and C goes when
    // fewer than two ids are left.
    void remove(int id, int other);
    void clear();

    bool empty() const;
    std::size_t count() const;
    // Sum of the lengths of all chains.
    std::int64_t totalLength() const { return totalLength_; }
    // The first chain holding id: false when there is none, else its first
    // and last ids.
    bool endsOfChainWith(int id, int& first, int& last) const;
    // Whether the first chain holding id also holds other.
    bool chainWithHolds(int id, std::int64_t other) const;
    // Each chain's ids in order, chains in order.
    std::vector<std::vector<int>> toVectors() const;
    // Calls f(first, last) for each chain in order while it is an interval
    // store, and returns true; returns false (calling nothing) otherwise.
    template <class F>
    bool forEachInterval(F f) const {
        if (!intervals_) return false;
        for (const auto& entry : order_) f(entry.second, byFirst_.at(entry.second).last);
        return true;
    }
    // Changes with every change of the chains.
    std::uint64_t getVersion() const { return version_; }
    // False once a line between ids that are not one apart made plain lists.
    bool isIntervalStore() const { return intervals_; }

private:
    struct Interval {
        int last;
        std::uint64_t order;
    };
    using Map = std::map<int, Interval>;

    Map::iterator find(int id);
    Map::const_iterator find(int id) const;
    // A new last chain [first, last]; `before` is the chain after it in
    // the map (or end()), a hint for its place.
    void append(int first, int last, Map::const_iterator before);
    void append(int first, int last);
    void erase(Map::iterator it);
    void moveFirst(Map::iterator it, int first);
    void toLists();
    // The plain algorithm on lists.
    void addToLists(int low, int high);
    void removeFromLists(int id, int other);
    int listWith(int id, bool last) const;

    bool intervals_ = true;
    Map byFirst_;
    // The chain that grew or was made last (end() when none).
    Map::iterator hint_ = byFirst_.end();
    std::map<std::uint64_t, int> order_;  // order -> first id
    std::uint64_t nextOrder_ = 0;
    std::vector<std::vector<int>> lists_;
    std::int64_t totalLength_ = 0;
    std::uint64_t version_ = 0;
};
