#pragma once

#include <cstddef>
#include <pugixml.hpp>

#include "engine/base/Boxed.h"
#include "engine/base/Ref.h"
#include "engine/base/Slab.h"
#include "engine/base/String.h"

// One numbered dot of a path. Its reading code lives in BrLnkFormatData.cpp.
// The dots of a definition are made in a slab (engine/base/Slab.h), a dot
// made on its own alone; either lives as long as it is retained.
class BrLnkFormatDot : public engine::Ref {
public:
    BrLnkFormatDot() = default;

    static void* operator new(std::size_t size) { return engine::Slab::allocateAlone(size); }
    static void* operator new(std::size_t size, engine::Slab& slab) { return slab.allocate(size); }
    static void operator delete(void* object) { engine::Slab::release(object); }
    static void operator delete(void* object, engine::Slab&) { engine::Slab::release(object); }

    virtual int getDotId() const { return dotId_; }
    virtual int getX() const { return x_; }
    virtual int getY() const { return y_; }
    virtual int getColorId() const { return colorId_; }
    // Direction (radians) and distance from the dot to its number label.
    virtual float getAngle() const { return angle_; }
    virtual float getRadius() const { return radius_; }
    // Requires "id", "color", "x", "y", "angle", "radius", storing each as it is read.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    // Definitions are never written: nothing to append.
    virtual bool toXML(pugi::xml_node node);

    // New boxed dot id (deferred release), for notification values.
    engine::Integer* oDotId() const;
    void setNewXY(int x, int y);
    // A new dot equal in all six fields, owned by the caller.
    BrLnkFormatDot* copy() const;

private:
    int dotId_ = -1;
    int x_ = -1;
    int y_ = -1;
    int colorId_ = -1;
    float angle_ = -1000.0f;
    float radius_ = -1.0f;
};

static_assert(alignof(BrLnkFormatDot) <= engine::Slab::kAlignment, "dots are made in slabs");
