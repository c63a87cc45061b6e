#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Ordered array of objects; it holds one reference to each element.
// Null elements are not stored.
class Array : public Ref {
public:
    Array() = default;
    ~Array() override;

    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    // A new array holding the same elements (shallow copy).
    static Array* createWithArray(const Array* other);

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // Null when the index is out of range.
    Ref* objectAtIndex(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    template <class T>
    T* objectAtIndexAs(std::size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    Ref* lastObject() const { return items_.empty() ? nullptr : items_.back(); }

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    // Inserts before `index`; an index past the end appends.
    void insertObject(Ref* object, std::size_t index);
    void replaceObjectAtIndex(std::size_t index, Ref* object);
    void exchangeObjectsAtIndices(std::size_t first, std::size_t second);
    void removeObjectAtIndex(std::size_t index);
    // Removes the first occurrence (by identity).
    void removeObject(const Ref* object);
    void removeLastObject();
    void removeAllObjects();
    void reverseObjects();

    // Index of the first occurrence by identity; npos when absent.
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    void reserve(std::size_t capacity) { items_.reserve(capacity); }

    std::vector<Ref*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return items_.end(); }
    const std::vector<Ref*>& data() const { return items_; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<Ref*> items_;
};

}  // namespace engine
