#include "generic/format/BrGenFormatPencilMark.h"

#include "generic/base/BrGenBaseText.h"
#include "generic/format/BrGenFormatError.h"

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
    engine::assignRetained(marks_, BrGenBaseText::split(node.text().get(), " "));
    return true;
}

bool BrGenFormatPencilMark::toXML(pugi::xml_node node) {
    node.append_attribute("index") = index_;
    // No text node at all for an empty list, so it is written as an empty element.
    const engine::String* joined = BrGenBaseText::join(marks_, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
    return true;
}
