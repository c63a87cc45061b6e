/*
 * Carries the drawn chains between the "solution" element and the solution object, each time after
 * the generic record has been handled.
 */
#include "linkolo/format/BrLnkFormatSave.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "linkolo/format/BrLnkFormatSave";
}

BrLnkFormatSave::BrLnkFormatSave() : solution_(new BrLnkFormatSaveSolution()) {}

BrLnkFormatSave::~BrLnkFormatSave() {
    engine::releaseAndClear(solution_);
}

bool BrLnkFormatSave::fromXML(pugi::xml_node node, engine::String** error) {
    // An absent node counts as success and leaves the record as it was.
    if (!node) return true;
    if (!BrGenFormatSave::fromXML(node, error)) return false;
    const pugi::xml_node solution = BrGenFormatError::requireChild(node.child("data"), "solution", error, kSource);
    if (!solution) return false;
    // setSolution(nullptr) may have cleared it. The setter retains the new object, so the
    // reference from new is given up.
    if (!solution_) setSolution(engine::autoreleased(new BrLnkFormatSaveSolution()));
    return solution_->fromXML(solution, error);
}

bool BrLnkFormatSave::toXML(pugi::xml_node node) {
    // Goes first, because the chains are appended under the "data" child looked up next.
    BrGenFormatSave::toXML(node);
    pugi::xml_node solution = node.child("data").append_child("solution");
    engine::Array* paths = solution_ ? solution_->getPaths() : nullptr;
    if (paths) {
        for (engine::Ref* item : *paths) {
            if (auto* path = dynamic_cast<BrLnkFormatSavePath*>(item)) path->toXML(solution.append_child("path"));
        }
    }
    return true;
}
