/*
 * Reads a colour hint in two passes, checking that the attributes exist before storing them.
 */
#include "generic/format/BrGenFormatColorHint.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatColorHint";
}

bool BrGenFormatColorHint::fromXML(pugi::xml_node node, engine::String** error) {
    for (const char* name : {"x", "y", "color"}) {
        if (!BrGenFormatError::requireAttribute(node, name, error, kSource)) return false;
    }
    // Presence is all that was checked: pugixml reads non-numeric text as 0.
    x_ = node.attribute("x").as_int();
    y_ = node.attribute("y").as_int();
    color_ = node.attribute("color").as_int();
    return true;
}
