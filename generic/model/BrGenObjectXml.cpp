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

namespace {

// True when node is ancestor itself or lies somewhere below it.
bool isWithin(pugi::xml_node node, pugi::xml_node ancestor) {
    for (; node; node = node.parent()) {
        if (node == ancestor) return true;
    }
    return false;
}

void appendContent(pugi::xml_node destination, pugi::xml_node source) {
    for (pugi::xml_attribute attribute : source.attributes()) {
        destination.append_attribute(attribute.name()).set_value(attribute.value());
    }
    for (pugi::xml_node child : source.children()) {
        if (child.type() == pugi::node_element) destination.append_copy(child);
    }
}

}  // namespace

void BrGenObjectXml::copyXmlNode(pugi::xml_node destination, pugi::xml_node source) {
    if (!destination || !source) return;
    if (!isWithin(destination, source)) {
        appendContent(destination, source);
        return;
    }
    // Copying a node onto itself or into its own descendant would walk over
    // the copies as they are made: copy from a snapshot of the source.
    pugi::xml_document snapshot;
    appendContent(snapshot.append_child("snapshot"), source);
    appendContent(destination, snapshot.document_element());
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
