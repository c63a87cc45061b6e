#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"

// The space-separated lists of the puzzle files: an element's text such as
// "12 13 14", read as string objects and written back from strings or boxed
// integers.
class BrGenFormatList {
public:
    // The pieces of the text, empty ones dropped. New array (deferred release).
    static engine::Array* read(const char* text);
    static engine::Array* read(pugi::xml_node node) { return read(node.text().get()); }
    // The list joined by single spaces as the element's text. An empty list
    // (or none) writes no text node at all, so the element is written empty.
    static void write(pugi::xml_node node, const engine::Array* list);
};
