#include "engine/base/Slab.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_SLAB_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_SLAB_POISONING 1
#endif
#endif

#ifdef ENGINE_SLAB_POISONING
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

// What precedes each object: its block, or null for an object made alone.
struct Header {
    void* block;
};

constexpr std::size_t roundUp(std::size_t size) {
    return (size + Slab::kAlignment - 1) / Slab::kAlignment * Slab::kAlignment;
}

constexpr std::size_t kHeaderSize = roundUp(sizeof(Header));

Header* headerOf(void* object) {
    return reinterpret_cast<Header*>(static_cast<char*>(object) - kHeaderSize);
}

void poison(void* at, std::size_t size) {
#ifdef ENGINE_SLAB_POISONING
    ASAN_POISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

void unpoison(void* at, std::size_t size) {
#ifdef ENGINE_SLAB_POISONING
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

// A block's references: one per live object in it, one for the slab while
// it still takes slots from it. Its slots follow it.
struct Block {
    std::size_t references;
    std::size_t bytes;
    std::size_t slotSize;
};

constexpr std::size_t kBlockSize = roundUp(sizeof(Block));
static_assert(alignof(Block) <= Slab::kAlignment && alignof(Header) <= Slab::kAlignment, "slots follow the block");

void dropReference(Block* block) noexcept {
    if (--block->references > 0) return;
    unpoison(block, block->bytes);
    block->~Block();
    ::operator delete(block);
}

char* slotsOf(Block* block) {
    return reinterpret_cast<char*>(block) + kBlockSize;
}

}  // namespace

Slab::Slab(std::size_t objectSize, std::size_t perBlock)
    : slotSize_(kHeaderSize + roundUp(std::max<std::size_t>(objectSize, 1))), perBlock_(std::max<std::size_t>(perBlock, 1)) {}

Slab::~Slab() {
    if (block_) dropReference(static_cast<Block*>(block_));
}

void Slab::openBlock() {
    if (block_) dropReference(static_cast<Block*>(block_));
    const std::size_t bytes = kBlockSize + slotSize_ * perBlock_;
    auto* block = new (::operator new(bytes)) Block{1, bytes, slotSize_};
    block_ = block;
    used_ = 0;
    ++blocks_;
    poison(slotsOf(block), slotSize_ * perBlock_);
}

void* Slab::allocate(std::size_t size) {
    if (kHeaderSize + size > slotSize_) return allocateAlone(size);
    if (!block_ || used_ == perBlock_) openBlock();
    auto* block = static_cast<Block*>(block_);
    char* slot = slotsOf(block) + used_ * slotSize_;
    ++used_;
    ++made_;
    ++block->references;
    unpoison(slot, kHeaderSize + size);
    ::new (static_cast<void*>(slot)) Header{block};
    return slot + kHeaderSize;
}

void* Slab::allocateAlone(std::size_t size) {
    char* memory = static_cast<char*>(::operator new(kHeaderSize + size));
    ::new (static_cast<void*>(memory)) Header{nullptr};
    return memory + kHeaderSize;
}

void Slab::release(void* object) noexcept {
    if (!object) return;
    Header* header = headerOf(object);
    auto* block = static_cast<Block*>(header->block);
    if (!block) {
        ::operator delete(header);
        return;
    }
    // The slot stays taken (slots are not used again); only its block's count moves.
    poison(header, block->slotSize);
    dropReference(block);
}

}  // namespace engine
