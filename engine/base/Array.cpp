/*
 * Keeps an ordered list that owns one reference per entry, so an object added twice is retained
 * twice. Adding retains the object before storing it, and removing takes the entry out before
 * releasing it, so a destructor run by the release sees the list already updated. Null objects are
 * ignored.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <utility>

namespace engine {

Array::~Array() { removeAllObjects(); }

Array* Array::create() { return autoreleased(new Array()); }

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* array = create();
    array->reserve(capacity);
    return array;
}

Array* Array::createWithArray(const Array* other) {
    Array* array = create();
    array->addObjectsFromArray(other);
    return array;
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    items_.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    items_.reserve(items_.size() + other->items_.size());
    for (Ref* object : other->items_) addObject(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end is cut to the size: with 3 entries, index 10 becomes 3 and the object
    // is appended.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
}

void Array::replaceObjectAtIndex(std::size_t index, Ref* object) {
    if (!object || index >= items_.size()) return;
    // Retaining the new object before releasing the old one keeps it alive when an entry is
    // replaced with itself.
    object->retain();
    Ref* old = items_[index];
    items_[index] = object;
    old->release();
}

void Array::exchangeObjectsAtIndices(std::size_t first, std::size_t second) {
    if (first >= items_.size() || second >= items_.size()) return;
    // Both objects stay in the list, so no reference counts change.
    std::swap(items_[first], items_[second]);
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index >= items_.size()) return;
    Ref* old = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    old->release();
}

void Array::removeObject(const Ref* object) {
    const std::size_t index = indexOfObject(object);
    // Takes out the first match only; a duplicate further on stays, with its own reference.
    if (index != npos) removeObjectAtIndex(index);
}

void Array::removeLastObject() {
    if (!items_.empty()) removeObjectAtIndex(items_.size() - 1);
}

void Array::removeAllObjects() {
    // Detach first: a released element's destructor may look at this array.
    std::vector<Ref*> old;
    old.swap(items_);
    for (Ref* object : old) object->release();
}

void Array::reverseObjects() { std::reverse(items_.begin(), items_.end()); }

std::size_t Array::indexOfObject(const Ref* object) const {
    // Compares addresses, not contents.
    const auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? npos : static_cast<std::size_t>(it - items_.begin());
}

}  // namespace engine
