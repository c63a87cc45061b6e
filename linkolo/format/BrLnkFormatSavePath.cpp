#include "linkolo/format/BrLnkFormatSavePath.h"

#include <charconv>
#include <climits>
#include <string>

#include "engine/base/Boxed.h"
#include "generic/app/BrAppUtils.h"

BrLnkFormatSavePath::BrLnkFormatSavePath() = default;

BrLnkFormatSavePath::~BrLnkFormatSavePath() {
    engine::releaseAndClear(dots_);
}

engine::Array* BrLnkFormatSavePath::getDots() const {
    if (!arrayHeld_) {
        auto* dots = new engine::Array();
        dots->reserve(ids_.size());
        for (int id : ids_) dots->addObject(engine::Integer::create(id));
        engine::releaseAndClear(dots_);
        dots_ = dots;
        arrayHeld_ = true;
    }
    return dots_;
}

void BrLnkFormatSavePath::setDots(engine::Array* dots) {
    if (arrayHeld_ && dots == dots_) return;
    if (dots) dots->retain();
    engine::releaseAndClear(dots_);
    dots_ = dots;
    arrayHeld_ = true;
}

const std::vector<int>& BrLnkFormatSavePath::getDotIds() const {
    if (arrayHeld_) {
        // The array may have changed since it was handed out.
        ids_.clear();
        if (dots_) {
            ids_.reserve(dots_->count());
            for (engine::Ref* item : *dots_) {
                auto* number = dynamic_cast<engine::Integer*>(item);
                ids_.push_back(number ? number->getValue() : INT_MIN);
            }
        }
    }
    return ids_;
}

void BrLnkFormatSavePath::setDotIds(std::vector<int> ids) {
    ids_ = std::move(ids);
    engine::releaseAndClear(dots_);
    arrayHeld_ = false;
}

bool BrLnkFormatSavePath::fromXML(pugi::xml_node node, engine::String**) {
    setDotIds(BrAppUtils::intComponentsSeparatedByString(node.text().get(), " "));
    return true;
}

bool BrLnkFormatSavePath::toXML(pugi::xml_node node) {
    // No text node at all for an empty list, so it is written as an empty element.
    if (arrayHeld_) {
        const engine::String* joined = BrAppUtils::arrayComponentsJoinedByString(dots_, " ");
        if (!joined->empty()) node.text().set(joined->getCString());
        return true;
    }
    if (ids_.empty()) return true;
    std::string joined;
    joined.reserve(ids_.size() * 7);
    char buffer[16];
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (i) joined += ' ';
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, ids_[i]);
        joined.append(buffer, result.ptr);
    }
    node.text().set(joined.c_str());
    return true;
}
