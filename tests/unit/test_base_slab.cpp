// Objects made in a slab: each lives as long as it is retained, whatever
// becomes of the slab and of the others; oversized objects are made alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Slab.h"

#if defined(__SANITIZE_ADDRESS__)
#define SLAB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAB_TEST_ASAN 1
#endif
#endif
#ifdef SLAB_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

using engine::Ref;
using engine::Slab;

namespace {

// Counts destructions and carries a value to read back.
class Item : public Ref {
public:
    Item(int value, int* deaths) : value_(value), deaths_(deaths) {}
    ~Item() override { ++*deaths_; }

    static void* operator new(std::size_t size) { return Slab::allocateAlone(size); }
    static void* operator new(std::size_t size, Slab& slab) { return slab.allocate(size); }
    static void operator delete(void* object) { Slab::release(object); }
    static void operator delete(void* object, Slab&) { Slab::release(object); }

    int value() const { return value_; }

private:
    int value_;
    int* deaths_;
};

// Larger than the slots of a slab made for Item.
class BigItem : public Item {
public:
    BigItem(int value, int* deaths) : Item(value, deaths) {}
    char payload[200] = {};
};

}  // namespace

TEST(SlabTest, ObjectsOutliveTheSlabAndEachOtherInAnyOrder) {
    int deaths = 0;
    std::vector<Item*> items;
    {
        Slab slab(sizeof(Item), 3);
        for (int i = 0; i < 8; ++i) items.push_back(new (slab) Item(100 + i, &deaths));
        EXPECT_EQ(slab.getObjectsMade(), 8u);
        EXPECT_EQ(slab.getBlocksOpened(), 3u);  // 3 + 3 + 2
        // Places that do not overlap.
        std::vector<const char*> places;
        for (const Item* item : items) places.push_back(reinterpret_cast<const char*>(item));
        std::sort(places.begin(), places.end());
        for (std::size_t i = 1; i < places.size(); ++i) {
            EXPECT_GE(places[i] - places[i - 1], static_cast<std::ptrdiff_t>(sizeof(Item)));
        }
        items[1]->retain();
        items[1]->release();  // still one reference
    }
    // The slab is gone; every object still reads right. Drop them out of
    // order: the first block loses its objects last but one.
    for (int i : {4, 0, 7, 2, 5, 3, 6}) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->value(), 100 + i);
        items[static_cast<std::size_t>(i)]->release();
    }
    EXPECT_EQ(deaths, 7);
    // The one left keeps its block: still readable, then gone.
    EXPECT_EQ(items[1]->value(), 101);
    items[1]->release();
    EXPECT_EQ(deaths, 8);
}

TEST(SlabTest, ObjectsMadeAloneOrTooLargeForASlotLiveOnTheirOwn) {
    int deaths = 0;
    Slab slab(sizeof(Item), 4);
    Item* alone = new Item(1, &deaths);
    Item* big = new (slab) BigItem(2, &deaths);
    Item* small = new (slab) Item(3, &deaths);
    EXPECT_EQ(slab.getObjectsMade(), 1u);  // only the one that fits a slot
    EXPECT_EQ(alone->value() + big->value() + small->value(), 6);
    alone->release();
    big->release();
    small->release();
    EXPECT_EQ(deaths, 3);
}

TEST(SlabTest, ASlabThatMadeNothingTakesNoBlock) {
    Slab slab(sizeof(Item), 16);
    EXPECT_EQ(slab.getBlocksOpened(), 0u);
    Slab::release(nullptr);
}

#ifdef SLAB_TEST_ASAN
TEST(SlabTest, DeadObjectsAndUnusedSlotsArePoisoned) {
    int deaths = 0;
    Slab slab(sizeof(Item), 4);
    Item* first = new (slab) Item(1, &deaths);
    Item* second = new (slab) Item(2, &deaths);
    // The slot after the second is not in use yet.
    const char* unused = reinterpret_cast<const char*>(second) + (reinterpret_cast<const char*>(second) -
                                                                   reinterpret_cast<const char*>(first));
    EXPECT_TRUE(__asan_address_is_poisoned(unused));
    EXPECT_FALSE(__asan_address_is_poisoned(first));
    first->release();
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<const char*>(first) + sizeof(Item) - 1));
    EXPECT_FALSE(__asan_address_is_poisoned(second));
    second->release();
}
#endif
