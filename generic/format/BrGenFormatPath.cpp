#include "generic/format/BrGenFormatPath.h"

#include "generic/base/BrGenBaseText.h"
#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatPath";
}

BrGenFormatPath::BrGenFormatPath() : cells_(new engine::Array()) {}

BrGenFormatPath::~BrGenFormatPath() {
    engine::releaseAndClear(cells_);
}

bool BrGenFormatPath::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute color = BrGenFormatError::requireAttribute(node, "color", error, kSource);
    if (!color) return false;
    setColorId(color.as_int());
    const pugi::xml_attribute id = node.attribute("id");
    if (id) setId(id.as_int());
    setCells(BrGenBaseText::split(node.text().get(), " "));
    return true;
}

bool BrGenFormatPath::toXML(pugi::xml_node node) {
    node.append_attribute("color") = colorId_;
    node.append_attribute("id") = id_;
    // No text node at all for an empty list, so it is written as an empty element.
    const engine::String* joined = BrGenBaseText::join(cells_, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
    return true;
}
