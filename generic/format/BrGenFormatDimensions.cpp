/*
 * Reads the required width and height as integers.
 */
#include "generic/format/BrGenFormatDimensions.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatDimensions";
}

bool BrGenFormatDimensions::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute width = BrGenFormatError::requireAttribute(node, "width", error, kSource);
    if (!width) return false;
    width_ = width.as_int();
    const pugi::xml_attribute height = BrGenFormatError::requireAttribute(node, "height", error, kSource);
    // The new width is already stored here, so a missing height returns false with just the width
    // changed.
    if (!height) return false;
    height_ = height.as_int();
    return true;
}
