#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatColor.h"

// The colour palette: position i of the colours holds the colour whose id is i.
class BrGenFormatPalette : public engine::Ref {
public:
    BrGenFormatPalette();
    ~BrGenFormatPalette() override;

    virtual int getSize() const { return size_; }
    // Array of BrGenFormatColor.
    virtual engine::Array* getColors() const { return colors_; }
    // Requires "size"; every colour's id must name a place among the colours
    // read before it (0 to their count), and the count must equal size.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    int size_ = 0;
    engine::Array* colors_ = nullptr;
};
