/*
 * Builds the readers' error text and wraps the pugixml lookups that have to succeed. Each require
 * function tests what it found and, on failure, goes through setMissing to missing, so the text is
 * made in one place. The caller tests the returned value and returns false itself.
 */
#include "generic/format/BrGenFormatError.h"

engine::String* BrGenFormatError::missing(const char* source, const char* item, const char* operation) {
    // Null parts become "", since a null for %s is undefined. Source "a", operation "fromXML" and
    // item "id" give "a::fromXML: id empty".
    return engine::String::createWithFormat("%s::%s: %s empty", source ? source : "", operation ? operation : "",
                                            item ? item : "");
}

void BrGenFormatError::setMissing(engine::String** error, const char* source, const char* item, const char* operation) {
    if (error) *error = missing(source, item, operation);
}

pugi::xml_attribute BrGenFormatError::requireAttribute(pugi::xml_node node, const char* name, engine::String** error,
                                                       const char* source, const char* operation) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) setMissing(error, source, name, operation);
    return attribute;
}

pugi::xml_node BrGenFormatError::requireChild(pugi::xml_node node, const char* name, engine::String** error,
                                              const char* source, const char* operation) {
    const pugi::xml_node child = node.child(name);
    if (!child) setMissing(error, source, name, operation);
    return child;
}

const char* BrGenFormatError::requireText(pugi::xml_node node, engine::String** error, const char* source,
                                          const char* operation) {
    const char* text = node.text().get();
    // pugixml answers an absent text with an empty string, not null, so the first character
    // decides.
    if (*text) return text;
    setMissing(error, source, "text()", operation);
    return nullptr;
}
