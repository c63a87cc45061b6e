#include "generic/format/BrGenFormatDimensions.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatDimensions";
}

bool BrGenFormatDimensions::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute width = node.attribute("width");
    if (!width) {
        BrGenFormatError::setMissing(error, kSource, "width");
        return false;
    }
    width_ = width.as_int();
    const pugi::xml_attribute height = node.attribute("height");
    if (!height) {
        BrGenFormatError::setMissing(error, kSource, "height");
        return false;
    }
    height_ = height.as_int();
    return true;
}
