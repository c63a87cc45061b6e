/*
 * Reads and writes the marks of one cell as an index attribute and a list in the element's text. A
 * missing index fails before any field is changed.
 */
#include "generic/format/BrGenFormatPencilMark.h"

#include "generic/format/BrGenFormatError.h"
#include "generic/format/BrGenFormatList.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatPencilMark";
}

BrGenFormatPencilMark::BrGenFormatPencilMark() : marks_(new engine::Array()) {}

BrGenFormatPencilMark::~BrGenFormatPencilMark() {
    engine::releaseAndClear(marks_);
}

bool BrGenFormatPencilMark::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute index = BrGenFormatError::requireAttribute(node, "index", error, kSource);
    if (!index) return false;
    setIndex(index.as_int());
    // Retained because the list from read has a deferred release; an empty text replaces the old
    // marks with an empty array.
    engine::assignRetained(marks_, BrGenFormatList::read(node));
    return true;
}

bool BrGenFormatPencilMark::toXML(pugi::xml_node node) {
    node.append_attribute("index") = index_;
    BrGenFormatList::write(node, marks_);
    return true;
}
