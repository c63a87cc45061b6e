/*
 * Folds the outcomes reported while a puzzle opens into one status by ranking each status 0, 1 or
 * 2. The ranking decides both which report survives and whether the definition counts as loaded,
 * so giving a status another weight changes both. The queries look only at the stored status, not
 * at the message.
 */
#include "generic/app/BrGenPuzzleLoadResult.h"

namespace {

// 0: no problem, 1: a problem with the save, 2: with the definition.
int weight(BrGenPuzzleLoadStatus status) {
    // There is no default label, so a compiler that checks enum switches can warn when a new
    // status has no weight.
    switch (status) {
        case BrGenPuzzleLoadStatus::notLoaded:
        case BrGenPuzzleLoadStatus::loaded:
        case BrGenPuzzleLoadStatus::loadedWithoutSave:
            return 0;
        case BrGenPuzzleLoadStatus::saveRejected:
        case BrGenPuzzleLoadStatus::saveUnreadable:
        case BrGenPuzzleLoadStatus::saveMalformed:
        case BrGenPuzzleLoadStatus::saveMismatched:
            return 1;
        case BrGenPuzzleLoadStatus::definitionMissing:
        case BrGenPuzzleLoadStatus::definitionUnreadable:
        case BrGenPuzzleLoadStatus::definitionMalformed:
        case BrGenPuzzleLoadStatus::definitionRejected:
        case BrGenPuzzleLoadStatus::noFactory:
            return 2;
    }
    // Reached only by a value outside the enumerators, which then ranks with the definition
    // problems and counts as not loaded.
    return 2;
}

}  // namespace

const char* BrGenPuzzleLoadResult::description() const {
    switch (status_) {
        case BrGenPuzzleLoadStatus::notLoaded:
            return "not loaded";
        case BrGenPuzzleLoadStatus::loaded:
            return "loaded";
        case BrGenPuzzleLoadStatus::loadedWithoutSave:
            return "loaded without a save";
        case BrGenPuzzleLoadStatus::saveRejected:
            return "save rejected";
        case BrGenPuzzleLoadStatus::saveUnreadable:
            return "save unreadable";
        case BrGenPuzzleLoadStatus::saveMalformed:
            return "save not well-formed";
        case BrGenPuzzleLoadStatus::saveMismatched:
            return "save of another definition";
        case BrGenPuzzleLoadStatus::definitionMissing:
            return "definition missing";
        case BrGenPuzzleLoadStatus::definitionUnreadable:
            return "definition unreadable";
        case BrGenPuzzleLoadStatus::definitionMalformed:
            return "definition not well-formed";
        case BrGenPuzzleLoadStatus::definitionRejected:
            return "definition rejected";
        case BrGenPuzzleLoadStatus::noFactory:
            return "no puzzle factory";
    }
    return "unknown";
}

bool BrGenPuzzleLoadResult::getIsDefinitionLoaded() const {
    // notLoaded shares weight 0 with the successes, so it has to be excluded by name.
    // saveMalformed has weight 1 and still gives true.
    return status_ != BrGenPuzzleLoadStatus::notLoaded && weight(status_) < 2;
}

bool BrGenPuzzleLoadResult::getIsSaveDiscarded() const {
    return getIsSaveUnreadable() || status_ == BrGenPuzzleLoadStatus::saveMismatched;
}

bool BrGenPuzzleLoadResult::getIsSaveUnreadable() const {
    return status_ == BrGenPuzzleLoadStatus::saveUnreadable || status_ == BrGenPuzzleLoadStatus::saveMalformed;
}

void BrGenPuzzleLoadResult::report(BrGenPuzzleLoadStatus status, std::string message) {
    // From notLoaded (0), saveMalformed (1) is stored, a later loaded (0) or saveMismatched (1) is
    // dropped, and definitionRejected (2) replaces it. Between two statuses of weight 0 the later
    // one wins, which is how loaded replaces notLoaded.
    const int current = weight(status_);
    const int incoming = weight(status);
    // A success never hides a problem; among problems the first of the
    // heaviest kind stays.
    if (incoming < current || (incoming == current && current > 0)) return;
    status_ = status;
    message_ = std::move(message);
}
