#pragma once

#include <pugixml.hpp>

#include "engine/base/String.h"

// The one error text every file reader reports: "<source>::<operation>: <item> empty".
// `source` is the reader's source file, relative to the repository root and
// without its extension, so messages read the same on every build machine.
class BrGenFormatError {
public:
    // Stores a new string object (deferred release) in *error when error is not null.
    static void setMissing(engine::String** error, const char* source, const char* item,
                           const char* operation = "fromXML");
    // The text alone, for callers that do not hold an out-parameter.
    static engine::String* missing(const char* source, const char* item, const char* operation = "fromXML");

    // What a reader cannot do without: the attribute or child element of
    // that name, or the element's text. Each returns it when present, and
    // otherwise an empty one (false in a test) with the error text naming it
    // ("text()" for the text) stored in *error.
    static pugi::xml_attribute requireAttribute(pugi::xml_node node, const char* name, engine::String** error,
                                                const char* source, const char* operation = "fromXML");
    static pugi::xml_node requireChild(pugi::xml_node node, const char* name, engine::String** error,
                                       const char* source, const char* operation = "fromXML");
    // Null when the text is empty.
    static const char* requireText(pugi::xml_node node, engine::String** error, const char* source,
                                   const char* operation = "fromXML");
};
