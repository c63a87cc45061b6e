#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatRow.h"

// A grid of rows, each kept at the position its "y" gives.
class BrGenFormatGrid : public engine::Ref {
public:
    BrGenFormatGrid();
    ~BrGenFormatGrid() override;

    // Array of BrGenFormatRow.
    virtual engine::Array* getRows() const { return rows_; }
    // Adds every child "row": one without "y" is appended; a "y" from 0 to
    // the number of rows held is an insert position; any other "y" fails.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    // Renumbers the rows by position, then writes one "row" each.
    virtual bool toXML(pugi::xml_node node);

private:
    engine::Array* rows_ = nullptr;
};
