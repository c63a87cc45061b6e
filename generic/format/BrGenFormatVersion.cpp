/*
 * Reads two required integers, major before minor. If minor is missing, the new major has already
 * been stored, so a failed object holds a mixed version.
 */
#include "generic/format/BrGenFormatVersion.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatVersion";
}

bool BrGenFormatVersion::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute major = BrGenFormatError::requireAttribute(node, "major", error, kSource);
    if (!major) return false;
    major_ = major.as_int();
    const pugi::xml_attribute minor = BrGenFormatError::requireAttribute(node, "minor", error, kSource);
    if (!minor) return false;
    minor_ = minor.as_int();
    return true;
}
