/*
 * Keeps the paths in the order of their elements and delegates each element to BrGenFormatPath in
 * both directions.
 */
#include "generic/format/BrGenFormatPathGroup.h"

BrGenFormatPathGroup::BrGenFormatPathGroup() : paths_(new engine::Array()) {}

BrGenFormatPathGroup::~BrGenFormatPathGroup() {
    engine::releaseAndClear(paths_);
}

bool BrGenFormatPathGroup::fromXML(pugi::xml_node node, engine::String** error) {
    paths_->removeAllObjects();
    for (pugi::xml_node item = node.child("path"); item; item = item.next_sibling("path")) {
        auto* path = engine::autoreleased(new BrGenFormatPath());
        // The paths read before the failing one stay in the group, and the old ones are already
        // gone.
        if (!path->fromXML(item, error)) return false;
        paths_->addObject(path);
    }
    return true;
}

bool BrGenFormatPathGroup::toXML(pugi::xml_node node) {
    for (engine::Ref* item : *paths_) {
        // The cast comes before append_child, so an object of another type leaves no empty
        // element.
        if (auto* path = dynamic_cast<BrGenFormatPath*>(item)) path->toXML(node.append_child("path"));
    }
    return true;
}
