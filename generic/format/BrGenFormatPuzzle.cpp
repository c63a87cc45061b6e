/*
 * Reads the shared header and holds a data object that is null until a subclass hands one over
 * through adoptData. The header exists from construction and is read in place.
 */
#include "generic/format/BrGenFormatPuzzle.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatPuzzle";
}

BrGenFormatPuzzle::BrGenFormatPuzzle() : header_(new BrGenFormatHeader()) {}

BrGenFormatPuzzle::~BrGenFormatPuzzle() {
    engine::releaseAndClear(data_);
    engine::releaseAndClear(header_);
}

void BrGenFormatPuzzle::adoptData(BrGenFormatData* data) {
    // No extra retain: the destructor releases the reference taken here.
    engine::adopt(data_, data);
}

bool BrGenFormatPuzzle::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_node header = BrGenFormatError::requireChild(node, "header", error, kSource);
    if (!header) return false;
    return header_->fromXML(header, error);
}
