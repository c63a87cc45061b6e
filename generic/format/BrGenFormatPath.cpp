/*
 * Reads a path's colour, id and cells from one element and writes them back through the same list
 * format. The colour is checked first, so an element without it changes nothing in the object.
 */
#include "generic/format/BrGenFormatPath.h"

#include "generic/format/BrGenFormatError.h"
#include "generic/format/BrGenFormatList.h"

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
    // Without the attribute the id stays as it was, -1 after construction.
    if (id) setId(id.as_int());
    // The array from read has a deferred release, and setCells retains it to keep it alive.
    setCells(BrGenFormatList::read(node));
    return true;
}

bool BrGenFormatPath::toXML(pugi::xml_node node) {
    node.append_attribute("color") = colorId_;
    node.append_attribute("id") = id_;
    BrGenFormatList::write(node, cells_);
    return true;
}
