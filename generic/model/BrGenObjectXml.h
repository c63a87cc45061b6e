#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"

class BrGenObjectXmlInit;

// A history entry's optional payload: a private XML document whose only
// child is an element "object"; the payload is that element's attributes
// and child elements.
class BrGenObjectXml : public engine::Ref {
public:
    BrGenObjectXml();
    ~BrGenObjectXml() override;

    // Copies the element's content (not its name) into "object"; deferred release.
    static BrGenObjectXml* create(pugi::xml_node element);
    // Lets the source write itself into "object"; deferred release.
    static BrGenObjectXml* create(BrGenObjectXmlInit* source);

    pugi::xml_node getObjectNode() const { return object_; }
    // Copies the content of "object" into element.
    void copyToXmlNode(pugi::xml_node element) const;
    // Lets the target read itself from "object"; true when it reported no error.
    bool copyToObject(BrGenObjectXmlInit* target) const;

    // Appends to destination a copy of each attribute of source, then a deep
    // copy of each child element, in order; each exactly once.
    static void copyXmlNode(pugi::xml_node destination, pugi::xml_node source);

    // Deepest nesting of a payload read from a file. The history is written
    // indented, one tab per level, so a deeply nested payload would cost the
    // square of its depth to save.
    static constexpr int kMaxDepth = 32;
    // True when no element below node lies more than maxDepth levels down.
    // Walks without recursion and stops at the first element too deep.
    static bool isWithinDepth(pugi::xml_node node, int maxDepth);

private:
    pugi::xml_document document_;
    pugi::xml_node object_;
};
