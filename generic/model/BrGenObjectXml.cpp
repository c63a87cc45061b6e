#include "generic/model/BrGenObjectXml.h"

#include "generic/model/BrGenObjectXmlInit.h"

BrGenObjectXml::BrGenObjectXml() {
    object_ = document_.append_child("object");
}

BrGenObjectXml::~BrGenObjectXml() = default;

BrGenObjectXml* BrGenObjectXml::create(pugi::xml_node element) {
    auto* payload = engine::autoreleased(new BrGenObjectXml());
    copyXmlNode(payload->object_, element);
    return payload;
}

BrGenObjectXml* BrGenObjectXml::create(BrGenObjectXmlInit* source) {
    auto* payload = engine::autoreleased(new BrGenObjectXml());
    if (source) source->encodeToXml(payload->object_);
    return payload;
}

void BrGenObjectXml::copyToXmlNode(pugi::xml_node element) const {
    copyXmlNode(element, object_);
}

bool BrGenObjectXml::copyToObject(BrGenObjectXmlInit* target) const {
    if (!target) return false;
    engine::String* error = nullptr;
    target->decodeFromXml(object_, &error);
    return error == nullptr;
}

void BrGenObjectXml::copyXmlNode(pugi::xml_node destination, pugi::xml_node source) {
    if (!destination || !source) return;
    for (pugi::xml_attribute attribute : source.attributes()) {
        destination.append_attribute(attribute.name()).set_value(attribute.value());
    }
    // Stop at the child that was last on entry, so copying a node into itself
    // never walks over its own fresh copies.
    for (pugi::xml_node child = source.first_child(), last = source.last_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) destination.append_copy(child);
        if (child == last) break;
    }
}

bool BrGenObjectXml::isWithinDepth(pugi::xml_node node, int maxDepth) {
    if (!node) return true;
    int depth = 0;
    pugi::xml_node current = node.first_child();
    if (current) depth = 1;
    while (current) {
        // Text sits on its element's line; only elements add a level.
        if (depth > maxDepth && current.type() == pugi::node_element) return false;
        if (pugi::xml_node child = current.first_child()) {
            current = child;
            ++depth;
            continue;
        }
        // Up until a next sibling, stopping at node itself.
        while (current && current != node && !current.next_sibling()) {
            current = current.parent();
            --depth;
        }
        if (!current || current == node) break;
        current = current.next_sibling();
    }
    return true;
}
