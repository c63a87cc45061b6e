/*
 * Owns the dimensions object and hands its child element on to it.
 */
#include "generic/format/BrGenFormatData.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatData";
}

// Created here, so getDimensions() has an object to return even before fromXML or after it fails.
BrGenFormatData::BrGenFormatData() : dimensions_(new BrGenFormatDimensions()) {}

BrGenFormatData::~BrGenFormatData() {
    engine::releaseAndClear(dimensions_);
}

bool BrGenFormatData::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_node dimensions = BrGenFormatError::requireChild(node, "dimensions", error, kSource);
    if (!dimensions) return false;
    return dimensions_->fromXML(dimensions, error);
}
