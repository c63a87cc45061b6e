/*
 * Reads one block element into type, sum, position and cell list. Fields are stored as they are
 * met, so a false result can leave the earlier ones changed.
 */
#include "generic/format/BrGenFormatBlock.h"

#include "generic/format/BrGenFormatError.h"
#include "generic/format/BrGenFormatList.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatBlock";
}

BrGenFormatBlock::~BrGenFormatBlock() {
    engine::releaseAndClear(type_);
    engine::releaseAndClear(cells_);
}

bool BrGenFormatBlock::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute type = BrGenFormatError::requireAttribute(node, "type", error, kSource);
    if (!type) return false;
    engine::assignRetained(type_, engine::String::create(type.value()));
    pugi::xml_attribute sum = node.attribute("sum");
    // "value" counts just when "sum" is absent: sum="12" value="9" gives 12, and with neither the
    // sum keeps its previous value, -1 at first.
    if (!sum) sum = node.attribute("value");
    if (sum) sum_ = sum.as_int();
    if (const pugi::xml_attribute x = node.attribute("x")) x_ = x.as_int();
    if (const pugi::xml_attribute y = node.attribute("y")) y_ = y.as_int();
    const char* text = BrGenFormatError::requireText(node, error, kSource);
    if (!text) return false;
    engine::assignRetained(cells_, BrGenFormatList::read(text));
    return true;
}
