#pragma once

#include <pugixml.hpp>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/Slab.h"
#include "engine/base/String.h"

class BrLnkFormatDot;

// One path of dots in drawing order. Its reading code lives in BrLnkFormatData.cpp.
class BrLnkFormatPath : public engine::Ref {
public:
    BrLnkFormatPath();
    ~BrLnkFormatPath() override;

    // "totalPoints" as written; not checked against the dots.
    virtual int getTotalPoints() const { return totalPoints_; }
    // Array of BrLnkFormatDot.
    virtual engine::Array* getDots() const { return dots_; }
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    // The same, the dots made in `dots` (the data element reads the dots of
    // all its paths into one slab).
    bool readFromXML(pugi::xml_node node, engine::String** error, engine::Slab& dots);

    // The dots of getDots() that are BrLnkFormatDot, in order, for loops over
    // every dot: checked by identity against the array, and cast again only
    // when the array was changed from outside.
    const std::vector<BrLnkFormatDot*>& getTypedDots() const;

private:
    void releaseTyped() const;

    int totalPoints_ = 0;
    engine::Array* dots_ = nullptr;
    // One reference each.
    mutable std::vector<BrLnkFormatDot*> typed_;
};
