/*
 * Maps a save record to a header with time, flags and code elements, and back. The elements
 * themselves are required, but their attributes are not: a missing one reads as "", 0 or false.
 * fromXML stores each group as soon as its element is found, so a failure further on leaves the
 * earlier groups changed. Both directions go through the virtual getters and setters, so an
 * override takes part.
 */
#include "generic/format/BrGenFormatSave.h"

#include "generic/format/BrGenFormatError.h"

namespace {

const char* const kSource = "generic/format/BrGenFormatSave";

engine::String* attributeText(pugi::xml_node node, const char* name) {
    // pugixml gives "" for a missing attribute, so after a full read the strings are objects, not
    // null.
    return engine::String::create(node.attribute(name).value());
}

const char* textOrEmpty(const engine::String* text) {
    // The string fields are null until set or read; they are written as "" because a null cannot
    // be given to pugixml as text.
    return text ? text->getCString() : "";
}

}  // namespace

BrGenFormatSave::~BrGenFormatSave() {
    engine::releaseAndClear(firstSave_);
    engine::releaseAndClear(lastSave_);
    engine::releaseAndClear(familyRef_);
    engine::releaseAndClear(variantRef_);
    engine::releaseAndClear(memberRef_);
    engine::releaseAndClear(serial_);
}

bool BrGenFormatSave::fromXML(pugi::xml_node node, engine::String** error) {
    // An empty node counts as success and leaves the record as it was, so true does not prove that
    // something was read.
    if (!node) return true;
    const pugi::xml_node header = BrGenFormatError::requireChild(node, "header", error, kSource);
    if (!header) return false;
    const pugi::xml_node time = BrGenFormatError::requireChild(header, "time", error, kSource);
    if (!time) return false;
    setFirstSave(attributeText(time, "firstSave"));
    setLastSave(attributeText(time, "lastSave"));
    setTotal(time.attribute("total").as_int());

    // Looked up after the times are stored: a save without "flags" fails with the new times but
    // the old solved flag and references.
    const pugi::xml_node flags = BrGenFormatError::requireChild(header, "flags", error, kSource);
    if (!flags) return false;
    setSolved(flags.attribute("solved").as_bool());

    const pugi::xml_node code = BrGenFormatError::requireChild(header, "code", error, kSource);
    if (!code) return false;
    setFamilyRef(attributeText(code, "familyRef"));
    setVariantRef(attributeText(code, "variantRef"));
    setMemberRef(attributeText(code, "memberRef"));
    setSerial(attributeText(code, "serial"));
    return true;
}

bool BrGenFormatSave::toXML(pugi::xml_node node) {
    pugi::xml_node header = node.append_child("header");
    pugi::xml_node time = header.append_child("time");
    time.append_attribute("firstSave") = textOrEmpty(getFirstSave());
    time.append_attribute("lastSave") = textOrEmpty(getLastSave());
    time.append_attribute("total") = getTotal();
    header.append_child("flags").append_attribute("solved") = getSolved();
    pugi::xml_node code = header.append_child("code");
    code.append_attribute("familyRef") = textOrEmpty(getFamilyRef());
    code.append_attribute("variantRef") = textOrEmpty(getVariantRef());
    code.append_attribute("memberRef") = textOrEmpty(getMemberRef());
    code.append_attribute("serial") = textOrEmpty(getSerial());
    node.append_child("data");
    return true;
}
