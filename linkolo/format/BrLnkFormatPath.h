#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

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

private:
    int totalPoints_ = 0;
    engine::Array* dots_ = nullptr;
};
