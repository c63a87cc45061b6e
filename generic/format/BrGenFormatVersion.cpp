#include "generic/format/BrGenFormatVersion.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatVersion";
}

bool BrGenFormatVersion::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute major = node.attribute("major");
    if (!major) {
        BrGenFormatError::setMissing(error, kSource, "major");
        return false;
    }
    major_ = major.as_int();
    const pugi::xml_attribute minor = node.attribute("minor");
    if (!minor) {
        BrGenFormatError::setMissing(error, kSource, "minor");
        return false;
    }
    minor_ = minor.as_int();
    return true;
}
