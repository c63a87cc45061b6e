/*
 * Reads the colours of a palette into an array by id and checks their number against the declared
 * size. A failed read can leave the new size and some of the colours behind, so the caller has to
 * heed the result.
 */
#include "generic/format/BrGenFormatPalette.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatPalette";
}

BrGenFormatPalette::BrGenFormatPalette() : colors_(new engine::Array()) {}

BrGenFormatPalette::~BrGenFormatPalette() {
    engine::releaseAndClear(colors_);
}

bool BrGenFormatPalette::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute size = BrGenFormatError::requireAttribute(node, "size", error, kSource);
    if (!size) return false;
    size_ = size.as_int();

    // Emptied first, because the ids are checked against the count of this read alone.
    colors_->removeAllObjects();
    for (pugi::xml_node item = node.child("color"); item; item = item.next_sibling("color")) {
        auto* color = engine::autoreleased(new BrGenFormatColor());
        if (!color->fromXML(item, error)) return false;
        // The id is a position in the colours read so far; anything else
        // would leave a hole or land outside the array.
        const int id = color->getId();
        // With 2 colours read, the next id may be 0, 1 or 2, and 3 fails.
        if (id < 0 || static_cast<std::size_t>(id) > colors_->count()) {
            BrGenFormatError::setMissing(error, kSource, "id");
            return false;
        }
        colors_->insertObject(color, static_cast<std::size_t>(id));
    }
    // The sign is tested before the cast, which would turn -1 into a huge count. A size of 3 with
    // two colours fails.
    if (size_ < 0 || colors_->count() != static_cast<std::size_t>(size_)) {
        BrGenFormatError::setMissing(error, kSource, "size");
        return false;
    }
    return true;
}
