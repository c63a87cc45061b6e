/*
 * Checks the reference-counted value objects and the point and rectangle comparisons. The lifetime
 * tests give their objects a counter that the destructor raises, then compare it after each
 * retain, release, removal or drain to pin down the step at which an object dies. The autorelease
 * pool is a single shared instance, so a test that leaves objects in it drains it before ending.
 * Those counters are locals of the test, so each counted object has to be destroyed before its
 * test returns.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"

using namespace engine;

namespace {

// Counts destructions, so tests can see exactly when an object dies.
struct Tracked : Ref {
    // The counter is borrowed: it must outlive the object, because the destructor writes through
    // the pointer.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

}  // namespace

TEST(RefTest, AutoreleaseDefersTheReleaseToTheDrain) {
    int deaths = 0;
    auto* object = autoreleased(new Tracked(&deaths));
    // This second reference keeps the object alive through the drain; without it the reads that
    // follow would touch a destroyed object.
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, AdoptTakesOverTheCallersReference) {
    int deaths = 0;
    Tracked* held = nullptr;
    engine::adopt(held, new Tracked(&deaths));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    Tracked* first = held;
    // The argument is built before adopt runs, so the old and new objects exist together for a
    // moment and cannot have the same address. That is what lets the pointer comparison below
    // stand, although first already points to a dead object.
    engine::adopt(held, new Tracked(&deaths));  // the old one goes
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(held, first);
    held->retain();  // handing over the one already held drops the extra reference
    // The count goes from 2 to 1 here and the object survives, so adopting the pointer already
    // held is not treated as replacing it.
    engine::adopt(held, held);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    engine::adopt(held, static_cast<Tracked*>(nullptr));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(deaths, 2);
}

TEST(RefTest, DrainAlsoReleasesObjectsAutoreleasedDuringTheDrain) {
    int deaths = 0;
    struct Chain : Ref {
        Chain(int* d, bool spawn) : deaths(d), spawn(spawn) {}
        ~Chain() override {
            ++*deaths;
            // This adds to the pool from a destructor that the drain itself is running. The new
            // object has spawn false, so the chain ends at two deaths.
            if (spawn) autoreleased(new Chain(deaths, false));
        }
        int* deaths;
        bool spawn;
    };
    autoreleased(new Chain(&deaths, true));
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(AutoreleasePool::getInstance().getPendingCount(), 0u);
}

TEST(StringTest, LeadingNumberAndComparison) {
    // The expected reading skips leading spaces, takes an optional sign and stops at the first
    // character that is not a digit. Text without digits gives 0, and values beyond 32 bits stop
    // at the nearest limit. The lower limit is written as a subtraction because 2147483648 does
    // not fit an int literal.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  -7 apples", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(String(c.text).intValue(), c.value) << c.text;

    String* formatted = String::createWithFormat("%s::%s: %s empty", "a/B", "fromXML", "guid");
    EXPECT_STREQ(formatted->getCString(), "a/B::fromXML: guid empty");
    EXPECT_EQ(formatted->compare("a/B::fromXML: guid empty"), 0);
    EXPECT_LT(String("a").compare("b"), 0);
    EXPECT_TRUE(String("x").isEqual(String::create("x")));
    EXPECT_FALSE(String("x").isEqual(Integer::create(1)));
    AutoreleasePool::getInstance().drain();
}

TEST(ArrayTest, RetainsItsElementsAndReleasesThemOnRemoval) {
    int deaths = 0;
    auto* array = new Array();
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    array->addObject(a);
    array->addObject(b);
    // The array is now b, a, b and holds two references to b, one for each place.
    array->insertObject(b, 0);
    // After these two releases the array is the only owner, so the later deaths come from the
    // array alone.
    a->release();
    b->release();
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(array->indexOfObject(a), 1u);
    // An index one past the end yields null.
    EXPECT_EQ(array->objectAtIndex(3), nullptr);
    array->removeObject(b);  // first occurrence only
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(array->objectAtIndex(0), a);
    // Only the array still held a, so it dies at once, while b lives on in its remaining place
    // until the array goes.
    array->removeObjectAtIndex(0);
    EXPECT_EQ(deaths, 1);
    array->release();
    EXPECT_EQ(deaths, 2);
}

TEST(DictionaryTest, IntAndStringKeysReplaceAndRelease) {
    int deaths = 0;
    auto* byId = new IntDictionary();
    auto* first = new Tracked(&deaths);
    byId->setObject(first, 5);
    first->release();
    // The dictionary held the last reference to the first object, so replacing the value under key
    // 5 destroys it.
    byId->setObject(Integer::create(9), 5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(byId->objectForKeyAs<Integer>(5)->getValue(), 9);
    EXPECT_EQ(byId->objectForKey(6), nullptr);
    byId->release();

    auto* byName = new StringDictionary();
    byName->setObject(String::create("v"), "k");
    byName->setObject(Integer::create(1), "");
    EXPECT_EQ(byName->count(), 2u);
    // This key was set second but is listed first, so the keys do not come in order of insertion.
    EXPECT_EQ(byName->allKeys().front(), "");
    byName->removeObjectForKey("k");
    EXPECT_EQ(byName->count(), 1u);
    byName->release();
    AutoreleasePool::getInstance().drain();
}

TEST(GeometryTest, PointEqualityToleratesLessThanTwoToTheMinus23) {
    // The two values lie on either side of the tolerance of 2^-23: tiny is half of it and step is
    // twice it. Powers of two are exact in a float, so no rounding blurs the result.
    const float tiny = 1.0f / (1 << 24);
    const float step = 1.0f / (1 << 22);
    EXPECT_EQ(Point(0, 0), Point(tiny, -tiny));
    EXPECT_NE(Point(0, 0), Point(step, 0));
    // The far corner belongs to the rectangle, so its edges are inclusive.
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Point(10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(Point(10.5f, 1)));
}

TEST(BoxedTest, IntValueOfTakesOnlyBoxedIntegers) {
    auto* seven = new engine::Integer(7);
    auto* text = new engine::String("7");
    auto* real = new engine::Float(7.0f);
    EXPECT_EQ(engine::intValueOf(seven), 7);
    EXPECT_EQ(engine::intValueOr(seven, -1), 7);
    // Neither a text that reads as a number nor a float with a whole value is converted; both are
    // treated like null.
    for (const engine::Ref* other :
         {static_cast<engine::Ref*>(nullptr), static_cast<engine::Ref*>(text), static_cast<engine::Ref*>(real)}) {
        EXPECT_FALSE(engine::intValueOf(other).has_value());
        EXPECT_NE(engine::intValueOf(other), 0);  // empty compares unequal to every int
        EXPECT_EQ(engine::intValueOr(other, -5), -5);
    }
    seven->release();
    text->release();
    real->release();
}
