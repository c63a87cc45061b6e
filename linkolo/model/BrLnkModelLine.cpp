/*
 * Makes drawn lines and compares them by the two dots they join.
 */
#include "linkolo/model/BrLnkModelLine.h"

BrLnkModelLine::BrLnkModelLine() = default;

BrLnkModelLine::~BrLnkModelLine() = default;

BrLnkModelLine* BrLnkModelLine::create() {
    return engine::autoreleased(new BrLnkModelLine());
}

bool BrLnkModelLine::isEqual(const engine::Ref* other) const {
    const auto* line = dynamic_cast<const BrLnkModelLine*>(other);
    if (!line) return false;
    return (line->dotId1_ == dotId1_ && line->dotId2_ == dotId2_) ||
           (line->dotId1_ == dotId2_ && line->dotId2_ == dotId1_);
}
