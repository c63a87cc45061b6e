#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Process-wide pool of deferred releases. Objects made by `create` functions
// are added here; `drain` releases each once. Objects autoreleased while the
// pool drains are released by the same drain.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    void drain();
    std::size_t getPendingCount() const { return objects_.size(); }
    // True when `object` has at least one deferred release pending.
    bool contains(const Ref* object) const;

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace engine
