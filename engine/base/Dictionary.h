#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Map from a key to an object; it holds one reference to each value.
// Iteration is in ascending key order.
template <class Key>
class Dictionary : public Ref {
public:
    Dictionary() = default;
    ~Dictionary() override { removeAllObjects(); }

    static Dictionary* create() { return autoreleased(new Dictionary()); }

    std::size_t count() const { return items_.size(); }

    // Null when the key is absent.
    Ref* objectForKey(const Key& key) const {
        const auto it = items_.find(key);
        return it == items_.end() ? nullptr : it->second;
    }
    template <class T>
    T* objectForKeyAs(const Key& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }

    // Replaces any value under the key; a null object removes the key.
    void setObject(Ref* object, const Key& key) {
        if (!object) {
            removeObjectForKey(key);
            return;
        }
        object->retain();
        auto [it, inserted] = items_.emplace(key, object);
        if (!inserted) {
            Ref* old = it->second;
            it->second = object;
            old->release();
        }
    }

    void removeObjectForKey(const Key& key) {
        const auto it = items_.find(key);
        if (it == items_.end()) return;
        Ref* old = it->second;
        items_.erase(it);
        old->release();
    }

    void removeAllObjects() {
        std::map<Key, Ref*> old;
        old.swap(items_);
        for (auto& entry : old) entry.second->release();
    }

    std::vector<Key> allKeys() const {
        std::vector<Key> keys;
        keys.reserve(items_.size());
        for (const auto& entry : items_) keys.push_back(entry.first);
        return keys;
    }

    typename std::map<Key, Ref*>::const_iterator begin() const { return items_.begin(); }
    typename std::map<Key, Ref*>::const_iterator end() const { return items_.end(); }

private:
    std::map<Key, Ref*> items_;
};

using IntDictionary = Dictionary<int>;
using StringDictionary = Dictionary<std::string>;

}  // namespace engine
