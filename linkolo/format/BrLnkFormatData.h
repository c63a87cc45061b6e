#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatData.h"
#include "generic/format/BrGenFormatPalette.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"

// The dot game's "data" element: dimensions, palette and the dot paths.
class BrLnkFormatData : public BrGenFormatData {
public:
    BrLnkFormatData();
    ~BrLnkFormatData() override;

    // Palette, then "source" with its paths, then the dimensions (last).
    bool fromXML(pugi::xml_node node, engine::String** error) override;
    virtual BrGenFormatPalette* getPalette() const { return palette_; }
    // Array of BrLnkFormatPath in document order.
    virtual engine::Array* getPaths() const { return paths_; }

private:
    BrGenFormatPalette* palette_ = nullptr;
    engine::Array* paths_ = nullptr;
};
