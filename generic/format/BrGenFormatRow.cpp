/*
 * Reads a row's number and cells and writes them back. The number is taken before the text is
 * checked, so a row that fails for want of text may already have a new number.
 */
#include "generic/format/BrGenFormatRow.h"

#include "generic/format/BrGenFormatError.h"
#include "generic/format/BrGenFormatList.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatRow";
}

BrGenFormatRow::BrGenFormatRow() : cells_(new engine::Array()) {}

BrGenFormatRow::BrGenFormatRow(const engine::Array* cells) : cells_(new engine::Array()) {
    // A null list leaves the row with an empty array, so getCells has one to return.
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
    // Retains the list, whose own release is deferred.
    setCells(BrGenFormatList::read(text));
    return true;
}

bool BrGenFormatRow::toXML(pugi::xml_node node) {
    node.append_attribute("y") = y_;
    BrGenFormatList::write(node, cells_);
    return true;
}
