/*
 * Reads the three code texts through one table of attribute names and field addresses.
 */
#include "generic/format/BrGenFormatCode.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatCode";
}

// Each empty string starts with the reference from new, which the destructor or a later
// assignRetained gives back.
BrGenFormatCode::BrGenFormatCode()
    : family_(new engine::String()), variant_(new engine::String()), model_(new engine::String()) {}

BrGenFormatCode::~BrGenFormatCode() {
    engine::releaseAndClear(family_);
    engine::releaseAndClear(variant_);
    engine::releaseAndClear(model_);
}

bool BrGenFormatCode::fromXML(pugi::xml_node node, engine::String** error) {
    struct Item {
        const char* name;
        engine::String** field;
    };
    const Item items[] = {{"family", &family_}, {"variant", &variant_}, {"model", &model_}};
    for (const Item& item : items) {
        const pugi::xml_attribute attribute = BrGenFormatError::requireAttribute(node, item.name, error, kSource);
        // Stops at the first missing attribute: without "variant", the family is already replaced
        // while variant and model keep their old text.
        if (!attribute) return false;
        engine::assignRetained(*item.field, engine::String::create(attribute.value()));
    }
    return true;
}
