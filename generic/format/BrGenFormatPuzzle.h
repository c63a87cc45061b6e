#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatData.h"
#include "generic/format/BrGenFormatHeader.h"

// Root of a definition file ("caf.xml"): the shared header plus the game's
// data element, which the game's subclass makes and reads.
class BrGenFormatPuzzle : public engine::Ref {
public:
    BrGenFormatPuzzle();
    ~BrGenFormatPuzzle() override;

    // Null in this class; the game's subclass makes its own data object.
    virtual BrGenFormatData* getData() const { return data_; }
    virtual BrGenFormatHeader* getHeader() const { return header_; }
    // Requires the child "header" and reads it.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

protected:
    // Takes ownership of the game's data object (the one reference it is given).
    void adoptData(BrGenFormatData* data);

private:
    BrGenFormatData* data_ = nullptr;
    BrGenFormatHeader* header_ = nullptr;
};
