// Reading code of the dot definition's data element, its paths and their dots.
#include "linkolo/format/BrLnkFormatData.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "linkolo/format/BrLnkFormatData";
}

// ---- BrLnkFormatData

BrLnkFormatData::BrLnkFormatData() : palette_(new BrGenFormatPalette()), paths_(new engine::Array()) {}

BrLnkFormatData::~BrLnkFormatData() {
    engine::releaseAndClear(palette_);
    engine::releaseAndClear(paths_);
}

bool BrLnkFormatData::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_node palette = node.child("palette");
    if (!palette) {
        BrGenFormatError::setMissing(error, kSource, "palette");
        return false;
    }
    if (!palette_->fromXML(palette, error)) return false;

    const pugi::xml_node source = node.child("source");
    if (!source) {
        BrGenFormatError::setMissing(error, kSource, "source");
        return false;
    }
    paths_->removeAllObjects();
    for (pugi::xml_node item = source.child("path"); item; item = item.next_sibling("path")) {
        auto* path = engine::autoreleased(new BrLnkFormatPath());
        if (!path->fromXML(item, error)) return false;
        paths_->addObject(path);
    }
    return BrGenFormatData::fromXML(node, error);
}

// ---- BrLnkFormatPath

BrLnkFormatPath::BrLnkFormatPath() : dots_(new engine::Array()) {}

BrLnkFormatPath::~BrLnkFormatPath() {
    engine::releaseAndClear(dots_);
}

bool BrLnkFormatPath::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute totalPoints = node.attribute("totalPoints");
    if (totalPoints) totalPoints_ = totalPoints.as_int();
    dots_->removeAllObjects();
    for (pugi::xml_node item = node.child("dot"); item; item = item.next_sibling("dot")) {
        auto* dot = engine::autoreleased(new BrLnkFormatDot());
        if (!dot->fromXML(item, error)) return false;
        dots_->addObject(dot);
    }
    return true;
}

// ---- BrLnkFormatDot

bool BrLnkFormatDot::fromXML(pugi::xml_node node, engine::String** error) {
    struct IntItem {
        const char* name;
        int* field;
    };
    const IntItem ints[] = {{"id", &dotId_}, {"color", &colorId_}, {"x", &x_}, {"y", &y_}};
    for (const IntItem& item : ints) {
        const pugi::xml_attribute attribute = node.attribute(item.name);
        if (!attribute) {
            BrGenFormatError::setMissing(error, kSource, item.name);
            return false;
        }
        *item.field = attribute.as_int();
    }
    struct FloatItem {
        const char* name;
        float* field;
    };
    const FloatItem floats[] = {{"angle", &angle_}, {"radius", &radius_}};
    for (const FloatItem& item : floats) {
        const pugi::xml_attribute attribute = node.attribute(item.name);
        if (!attribute) {
            BrGenFormatError::setMissing(error, kSource, item.name);
            return false;
        }
        *item.field = attribute.as_float();
    }
    return true;
}

bool BrLnkFormatDot::toXML(pugi::xml_node) {
    return true;
}

engine::Integer* BrLnkFormatDot::oDotId() const {
    return engine::Integer::create(dotId_);
}

void BrLnkFormatDot::setNewXY(int x, int y) {
    x_ = x;
    y_ = y;
}

BrLnkFormatDot* BrLnkFormatDot::copy() const {
    auto* dot = new BrLnkFormatDot();
    dot->dotId_ = dotId_;
    dot->x_ = x_;
    dot->y_ = y_;
    dot->colorId_ = colorId_;
    dot->angle_ = angle_;
    dot->radius_ = radius_;
    return dot;
}
