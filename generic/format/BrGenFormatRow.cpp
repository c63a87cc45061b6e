#include "generic/format/BrGenFormatRow.h"

#include "generic/base/BrGenBaseText.h"
#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatRow";
}

BrGenFormatRow::BrGenFormatRow() : cells_(new engine::Array()) {}

BrGenFormatRow::BrGenFormatRow(const engine::Array* cells) : cells_(new engine::Array()) {
    if (cells) cells_->addObjectsFromArray(cells);
}

BrGenFormatRow::~BrGenFormatRow() {
    engine::releaseAndClear(cells_);
}

bool BrGenFormatRow::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute y = node.attribute("y");
    if (y) y_ = y.as_int();
    const char* text = BrGenFormatError::requireText(node, error, kSource);
    if (!text) return false;
    setCells(BrGenBaseText::split(text, " "));
    return true;
}

bool BrGenFormatRow::toXML(pugi::xml_node node) {
    node.append_attribute("y") = y_;
    // No text node at all for an empty list, so it is written as an empty element.
    const engine::String* joined = BrGenBaseText::join(cells_, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
    return true;
}
