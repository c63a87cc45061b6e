#pragma once

#include <pugixml.hpp>

#include "engine/base/String.h"
#include "generic/format/BrGenFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatData.h"

// The dot game's definition root: the shared header, then the dot data.
class BrLnkFormatPuzzle : public BrGenFormatPuzzle {
public:
    BrLnkFormatPuzzle();

    bool fromXML(pugi::xml_node node, engine::String** error) override;
};
