#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatDimensions.h"

// Base of a game's "data" element: it holds the picture's dimensions.
class BrGenFormatData : public engine::Ref {
public:
    BrGenFormatData();
    ~BrGenFormatData() override;

    virtual BrGenFormatDimensions* getDimensions() const { return dimensions_; }
    // Requires the child "dimensions" and reads it.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    BrGenFormatDimensions* dimensions_ = nullptr;
};
