/*
 * Reads a definition in two steps, the shared header and then the "data" element, stopping at the
 * first that fails.
 */
#include "linkolo/format/BrLnkFormatPuzzle.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "linkolo/format/BrLnkFormatPuzzle";
}

BrLnkFormatPuzzle::BrLnkFormatPuzzle() {
    // The base holds the dot game's data object, so getData()->fromXML reaches the dot reader.
    adoptData(new BrLnkFormatData());
}

bool BrLnkFormatPuzzle::fromXML(pugi::xml_node node, engine::String** error) {
    if (!BrGenFormatPuzzle::fromXML(node, error)) return false;
    const pugi::xml_node data = BrGenFormatError::requireChild(node, "data", error, kSource);
    if (!data) return false;
    return getData()->fromXML(data, error);
}
