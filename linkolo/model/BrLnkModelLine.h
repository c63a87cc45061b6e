#pragma once

#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/base/Slab.h"

// One drawn line between two dots, named by their identifiers, high first.
// Two lines are equal when they join the same two dots, in either order.
// The board makes the lines it builds in one go (from a save, the whole
// solution) in a slab (engine/base/Slab.h), the lines of single moves
// alone; either lives as long as it is retained.
class BrLnkModelLine : public engine::Ref {
public:
    static void* operator new(std::size_t size) { return engine::Slab::allocateAlone(size); }
    static void* operator new(std::size_t size, engine::Slab& slab) { return slab.allocate(size); }
    static void operator delete(void* object) { engine::Slab::release(object); }
    static void operator delete(void* object, engine::Slab&) { engine::Slab::release(object); }

    BrLnkModelLine();
    // All fields at once, for the model that makes many lines in one go.
    BrLnkModelLine(int dotId1High, float x1, float y1, int dotId2Low, float x2, float y2, int colorId)
        : dotId1_(dotId1High), x1_(x1), y1_(y1), dotId2_(dotId2Low), x2_(x2), y2_(y2), colorId_(colorId) {}
    ~BrLnkModelLine() override;

    static BrLnkModelLine* create();

    virtual int getDotId1_high() const { return dotId1_; }
    virtual void setDotId1_high(int id) { dotId1_ = id; }
    virtual float getX1() const { return x1_; }
    virtual void setX1(float x) { x1_ = x; }
    virtual float getY1() const { return y1_; }
    virtual void setY1(float y) { y1_ = y; }
    virtual int getDotId2_low() const { return dotId2_; }
    virtual void setDotId2_low(int id) { dotId2_ = id; }
    virtual float getX2() const { return x2_; }
    virtual void setX2(float x) { x2_ = x; }
    virtual float getY2() const { return y2_; }
    virtual void setY2(float y) { y2_ = y; }
    virtual int getColorId() const { return colorId_; }
    virtual void setColorId(int id) { colorId_ = id; }

    // Same two dot identifiers in either order; coordinates and colour do not count.
    bool isEqual(const engine::Ref* other) const override;

private:
    int dotId1_ = 0;
    float x1_ = 0.0f;
    float y1_ = 0.0f;
    int dotId2_ = 0;
    float x2_ = 0.0f;
    float y2_ = 0.0f;
    int colorId_ = 0;
};

static_assert(alignof(BrLnkModelLine) <= engine::Slab::kAlignment, "lines are made in slabs");
