#pragma once
// Helpers shared by the format reader tests: loading XML text and cutting
// pieces out of a fixture with XPath.

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

namespace format_test {

inline void load(pugi::xml_document& doc, const std::string& text) {
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
}

// Removes every node or attribute an XPath selects.
inline void removeAll(pugi::xml_document& doc, const char* xpath) {
    for (const pugi::xpath_node& hit : doc.select_nodes(xpath)) {
        if (hit.attribute()) {
            hit.parent().remove_attribute(hit.attribute());
        } else {
            hit.node().parent().remove_child(hit.node());
        }
    }
}

}  // namespace format_test
