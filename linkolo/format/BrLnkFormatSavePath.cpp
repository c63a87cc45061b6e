/*
 * Keeps one chain's dot ids as plain ints or as an array of boxed integers, with arrayHeld_
 * telling which form counts. Reading a file fills the plain form. The first getDots() boxes it,
 * and from then on the array counts until setDotIds() switches back.
 */
#include "linkolo/format/BrLnkFormatSavePath.h"

#include <climits>

#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatList.h"

BrLnkFormatSavePath::BrLnkFormatSavePath() = default;

BrLnkFormatSavePath::~BrLnkFormatSavePath() {
    engine::releaseAndClear(dots_);
}

engine::Array* BrLnkFormatSavePath::getDots() const {
    // Later calls return this same array, so what a caller changes in it is kept and saved.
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

// While the array counts, each call refills the list, so iterators from an earlier call become
// invalid.
const std::vector<int>& BrLnkFormatSavePath::getDotIds() const {
    if (arrayHeld_) {
        // The array may have changed since it was handed out.
        ids_.clear();
        // After setDots(nullptr) the list is empty.
        if (dots_) {
            ids_.reserve(dots_->count());
            for (engine::Ref* item : *dots_) ids_.push_back(engine::intValueOr(item, INT_MIN));
        }
    }
    return ids_;
}

void BrLnkFormatSavePath::setDotIds(std::vector<int> ids) {
    ids_ = std::move(ids);
    engine::releaseAndClear(dots_);
    // An array handed out earlier no longer affects this path.
    arrayHeld_ = false;
}

bool BrLnkFormatSavePath::fromXML(pugi::xml_node node, engine::String**) {
    setDotIds(BrGenFormatList::readInts(node));
    return true;
}

bool BrLnkFormatSavePath::toXML(pugi::xml_node node) {
    // No text node at all for an empty list, so it is written as an empty element.
    if (arrayHeld_) {
        BrGenFormatList::write(node, dots_);
    } else {
        BrGenFormatList::writeInts(node, ids_);
    }
    return true;
}
