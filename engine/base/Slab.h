#pragma once

#include <cstddef>

namespace engine {

// Memory for many small objects made in one go (the dots of a definition,
// the lines read from a save), taken from a few large blocks instead of one
// allocation each.
//
// A class opts in by declaring its own operators new and delete, which
// forward to this class:
//
//     static void* operator new(std::size_t size) { return engine::Slab::allocateAlone(size); }
//     static void* operator new(std::size_t size, engine::Slab& slab) { return slab.allocate(size); }
//     static void operator delete(void* object) { engine::Slab::release(object); }
//     static void operator delete(void* object, engine::Slab&) { engine::Slab::release(object); }
//
// Then `new (slab) T(...)` places an object in the slab, a plain `new T(...)`
// makes one on its own, and `delete` (the last Ref::release) is right for
// both. The class's alignment must not exceed kAlignment.
//
// Every object keeps its own lifetime, whatever becomes of the slab and of
// the other objects: a block is given back when the slab has moved on from it
// (or is destroyed) and the last object in it has been deleted. An object
// retained long after the others keeps its whole block (at most `perBlock`
// slots) until it goes. Slots freed are not used again, so a slab serves
// objects made together, not objects made and dropped one by one over a
// long time.
//
// Each object is preceded by a header naming its block (none for an object
// made alone). Like the reference counts, main thread only. Under
// AddressSanitizer, slots not in use are poisoned, so a dead object read
// through a stale pointer is still reported.
class Slab {
public:
    // The alignment every slot (and every object made alone) has.
    static constexpr std::size_t kAlignment = alignof(void*);

    // Blocks of `perBlock` slots (at least one), each for an object of up to
    // `objectSize` bytes. No block is taken before the first allocate.
    Slab(std::size_t objectSize, std::size_t perBlock);
    // Gives up the slab's hold on its current block: the block goes now when
    // no object in it is alive, else with the last of them.
    ~Slab();
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;

    // Room for one object of `size` bytes: the next slot, in a new block when
    // the current one is full; an object larger than a slot is made alone.
    void* allocate(std::size_t size);
    // Room for one object made alone, with the header `release` reads.
    static void* allocateAlone(std::size_t size);
    // Gives back the room of an object from allocate or allocateAlone (null
    // does nothing).
    static void release(void* object) noexcept;

    // Slots taken from this slab so far, and blocks it has opened.
    std::size_t getObjectsMade() const { return made_; }
    std::size_t getBlocksOpened() const { return blocks_; }

private:
    void openBlock();


    std::size_t slotSize_;
    std::size_t perBlock_;
    // The block slots are taken from (see Slab.cpp), null before the first.
    void* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t made_ = 0;
    std::size_t blocks_ = 0;
};

}  // namespace engine
