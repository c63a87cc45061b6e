/*
 * Reads a definition's header into reference-counted objects that the class holds from
 * construction to destruction. fromXML takes the plain texts, the version, the code and then the
 * properties, and stops at a version or code that fails. Objects made with new pass into a field
 * through adopt, which takes over their one reference, while the getters hand out the held object
 * without adding one. The difficulty is kept as a number, and its name is looked up on demand.
 */
#include "generic/format/BrGenFormatHeader.h"

#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatDifficulty.h"
#include "generic/format/BrGenFormatError.h"

namespace {

engine::String* newChildText(pugi::xml_node node, const char* child) {
    // The caller gets the one reference and has to adopt or release it. A missing child has empty
    // text, so the field becomes "" and not null.
    return new engine::String(node.child(child).text().get());
}

}  // namespace

BrGenFormatHeader::BrGenFormatHeader()
    : guid_(new engine::String()),
      serialNumber_(new engine::String()),
      name_(new engine::String()),
      builderVersion_(new engine::String()),
      creationDate_(new engine::String()),
      formatVersion_(new BrGenFormatVersion()),
      code_(new BrGenFormatCode()),
      properties_(new engine::StringDictionary()) {}

BrGenFormatHeader::~BrGenFormatHeader() {
    engine::releaseAndClear(guid_);
    engine::releaseAndClear(serialNumber_);
    engine::releaseAndClear(name_);
    engine::releaseAndClear(builderVersion_);
    engine::releaseAndClear(creationDate_);
    engine::releaseAndClear(formatVersion_);
    engine::releaseAndClear(code_);
    engine::releaseAndClear(properties_);
}

engine::String* BrGenFormatHeader::getDifficultyName() const {
    // Made once and never released, so all headers can share it and the caller gets an object even
    // without a level.
    static engine::String* const none = new engine::String();
    if (difficulty_ < BrGenFormatDifficulty::getMinValue() || difficulty_ > BrGenFormatDifficulty::getMaxValue()) {
        return none;
    }
    auto* name =
        BrGenFormatDifficulty::getNames()->objectAtIndexAs<engine::String>(static_cast<std::size_t>(difficulty_));
    return name ? name : none;
}

bool BrGenFormatHeader::fromXML(pugi::xml_node node, engine::String** error) {
    engine::adopt(guid_, newChildText(node, "guid"));
    engine::adopt(serialNumber_, newChildText(node, "serialNumber"));
    engine::adopt(builderVersion_, newChildText(node, "builderVersion"));
    engine::adopt(creationDate_, newChildText(node, "creationDate"));

    engine::adopt(formatVersion_, new BrGenFormatVersion());
    // A missing child is passed on as an empty node, which has no "major", so the whole header
    // fails. The texts adopted above keep their new values.
    if (!formatVersion_->fromXML(node.child("formatVersion"), error)) return false;
    engine::adopt(code_, new BrGenFormatCode());
    if (!code_->fromXML(node.child("code"), error)) return false;

    // Name and difficulty are picked from the properties by XPath; without a match they become ""
    // and 0.
    engine::adopt(name_, new engine::String(node.select_node("properties/text[@name='name']").node().text().get()));
    difficulty_ = node.select_node("properties/numeric[@name='difficulty']/@value").attribute().as_int();

    // Numeric entries first, then text ones, so a text property overrides a
    // numeric property of the same name.
    auto* properties = new engine::StringDictionary();
    for (const pugi::xpath_node& numeric : node.select_nodes("properties/numeric")) {
        const pugi::xml_node item = numeric.node();
        properties->setObject(engine::Integer::create(item.attribute("value").as_int()),
                              item.attribute("name").value());
    }
    for (const pugi::xpath_node& text : node.select_nodes("properties/text")) {
        const pugi::xml_node item = text.node();
        properties->setObject(engine::String::create(item.text().get()), item.attribute("name").value());
    }
    // The old dictionary is replaced only here, so a read that failed earlier leaves the previous
    // properties in place.
    engine::adopt(properties_, properties);
    return true;
}
