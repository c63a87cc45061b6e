/*
 * Keeps the state of a puzzle in play: solution, initial and current values in arrays indexed by
 * cell, plus a two-way map between cell index and grid position. init must run first, as it
 * creates those arrays and the history. Single value changes pass through setCellCurrentObject,
 * which keeps the solved and filled counts in step, records history and notifies observers. Undo
 * and redo gather entries from the history and replay them through that same method with recording
 * off. clear and solve instead swap the whole value array, set the counts afresh and reset the
 * history.
 */
#include "generic/model/BrGenModelBoard.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/format/BrGenFormatData.h"
#include "generic/format/BrGenFormatHeader.h"
#include "generic/format/BrGenFormatSave.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "generic/model/BrGenModelHistoryNode.h"
#include "generic/model/BrGenModelPosition.h"
#include "generic/model/BrGenModelPuzzleContext.h"
#include "generic/model/BrGenModelUtils.h"

namespace {

bool hasText(const engine::String* text) {
    return text && !text->empty();
}

// "%FT%TZ" of now in UTC, "" when formatting fails.
engine::String* utcNowText() {
    const std::time_t now = static_cast<std::time_t>(engine::Clock::current().nowWholeSeconds());
    std::tm utc{};
    char buffer[100];
    if (!gmtime_r(&now, &utc) || std::strftime(buffer, sizeof buffer, "%FT%TZ", &utc) == 0) {
        return engine::String::create("");
    }
    return engine::String::create(buffer);
}

// Narrows a 64-bit play time to the int a save holds: -5 becomes 0, and 3000000000 becomes
// 2147483647 instead of wrapping.
int clampToInt(std::int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < 0) return 0;
    return static_cast<int>(value);
}

}  // namespace

BrGenModelBoard::BrGenModelBoard() = default;

BrGenModelBoard::~BrGenModelBoard() {
    engine::releaseAndClear(data_);
    engine::releaseAndClear(save_);
    engine::releaseAndClear(history_);
    engine::releaseAndClear(solutionValues_);
    engine::releaseAndClear(currentValues_);
    engine::releaseAndClear(initialValues_);
    engine::releaseAndClear(rows_);
    engine::releaseAndClear(cellRows_);
    engine::releaseAndClear(cellCols_);
}

int BrGenModelBoard::getRowsCount() const {
    return rows_ ? static_cast<int>(rows_->count()) : 0;
}

// The width is that of row 0 alone, so rows of other lengths do not show here. Without a first row
// it is 0.
int BrGenModelBoard::getColsCount() const {
    auto* row = dynamic_cast<engine::Array*>(BrGenModelUtils::safeArrayObjectAtIndex(rows_, 0));
    return row ? static_cast<int>(row->count()) : 0;
}

int BrGenModelBoard::getCellsCount() const {
    return solutionValues_ ? static_cast<int>(solutionValues_->count()) : 0;
}

// Compares running counts instead of scanning the cells, so it is right only while solvedCells_ is
// kept in step with currentValues_. Straight after init both sides are 0 and the result is true.
bool BrGenModelBoard::getIsSolved() const {
    return solvedCells_ == getCellsCount();
}

// Stricter than getIsEmpty: the history must exist and be empty as well. A value entered and then
// erased restores the count, but its history entries still make this false.
bool BrGenModelBoard::getIsCleared() const {
    return filledCells_ == static_cast<std::int64_t>(filledAtStart_) && history_ && history_->getLength() == 0;
}

bool BrGenModelBoard::getIsFilled() const {
    return filledCells_ == getCellsCount();
}

bool BrGenModelBoard::getIsEmpty() const {
    return filledCells_ == static_cast<std::int64_t>(filledAtStart_);
}

// INT_MIN means that there is no value to read, for instance for an index out of range, while
// emptyValue's -1 is a value stored in a cell. getIsCellFilled treats both as not filled.
int BrGenModelBoard::nullValue() const {
    return INT_MIN;
}

int BrGenModelBoard::emptyValue() const {
    return -1;
}

int BrGenModelBoard::nullIndex() const {
    return INT_MIN;
}

bool BrGenModelBoard::init(BrGenFormatData* data, BrGenFormatSave* save) {
    engine::assignRetained(data_, data);
    engine::assignRetained(save_, save);
    // The definition's height is not trusted to size anything: rows grow as
    // cells are mapped.
    engine::adopt(rows_, new engine::Array());
    engine::adopt(solutionValues_, new engine::Array());
    engine::adopt(currentValues_, new engine::Array());
    engine::adopt(initialValues_, new engine::Array());
    engine::adopt(cellRows_, new engine::Array());
    engine::adopt(cellCols_, new engine::Array());
    // The counts restart together with the empty arrays, because later changes only adjust them by
    // one at a time.
    filledAtStart_ = 0;
    solvedCells_ = 0;
    filledCells_ = 0;
    groupDepth_ = 0;
    makeHistory(context_ && context_->getIsSaveUsed());
    return true;
}

void BrGenModelBoard::makeHistory(bool load) {
    const std::string directory = context_ ? context_->getDataDirectory() : std::string();
    // The two parts are joined without adding a separator, so the directory or the file name must
    // bring it. An empty directory gives an empty path, not a bare file name.
    const std::string path = directory.empty() ? std::string() : directory + BrGenModelHistory::kFileName;
    engine::assignRetained(history_, BrGenModelHistory::create(path, load));
}

// Completes the given save from the board and then holds it in place of the previous one. Family,
// variant and serial come from the held save where it has text, otherwise from the puzzle's
// header.
void BrGenModelBoard::update(BrGenFormatSave* save) {
    if (!save) return;
    BrGenFormatHeader* header = context_ ? context_->getHeader() : nullptr;
    BrGenFormatCode* code = header ? header->getCode() : nullptr;
    BrGenFormatSave* held = save_;

    save->setFamilyRef(held && hasText(held->getFamilyRef()) ? held->getFamilyRef()
                                                             : (code ? code->getFamily() : nullptr));
    save->setVariantRef(held && hasText(held->getVariantRef()) ? held->getVariantRef()
                                                               : (code ? code->getVariant() : nullptr));
    save->setSerial(held && hasText(held->getSerial()) ? held->getSerial()
                                                       : (header ? header->getSerialNumber() : nullptr));
    save->setMemberRef(held ? held->getMemberRef() : nullptr);
    save->setSolved(getIsSolved());
    engine::String* lastSave = utcNowText();
    save->setLastSave(lastSave);
    // The first-save time survives only if the held save has a non-zero total. With a held total
    // of 120 its date is carried over; with 0 this save counts as the first and gets the current
    // time.
    save->setFirstSave(held && held->getTotal() != 0 && held->getFirstSave() ? held->getFirstSave() : lastSave);
    save->setTotal(context_ ? clampToInt(context_->getPlayTime()) : (held ? held->getTotal() : 0));
    // Comes last because held is the object save_ points to, and replacing it may drop its last
    // reference.
    engine::assignRetained(save_, save);
}

// A save object alone is not enough: one with no play time that is also unsolved counts as no
// save.
bool BrGenModelBoard::hasSave() const {
    return save_ && (save_->getTotal() > 0 || save_->getSolved());
}

bool BrGenModelBoard::hasExtraUserChange() {
    return false;
}

void BrGenModelBoard::updateExtraUserChange() {}

void BrGenModelBoard::clear() {
    // A fresh array is filled so that later edits replace entries in it and leave initialValues_
    // intact for the next clear.
    engine::Array* values = new engine::Array();
    values->addObjectsFromArray(initialValues_);
    engine::adopt(currentValues_, values);
    // Must follow the swap, since it counts from currentValues_.
    calculateSolvedCellsCount();
    groupDepth_ = 0;
    if (history_) history_->reset();
    dispatchEvent(NOTIFY_CLEARED);
}

void BrGenModelBoard::solve() {
    engine::Array* values = new engine::Array();
    values->addObjectsFromArray(solutionValues_);
    engine::adopt(currentValues_, values);
    // No recount is needed: current and solution entries are now the same, so each cell is solved.
    // The filled count takes for granted that the solution has no empty values.
    solvedCells_ = getCellsCount();
    filledCells_ = getCellsCount();
    groupDepth_ = 0;
    if (history_) history_->reset();
    dispatchEvent(NOTIFY_SOLVED);
}

engine::Ref* BrGenModelBoard::getCellSolutionObject(int index) const {
    return index < 0 ? nullptr : BrGenModelUtils::safeArrayObjectAtIndex(solutionValues_, static_cast<unsigned>(index));
}

engine::Ref* BrGenModelBoard::getCellCurrentObject(int index) const {
    return index < 0 ? nullptr : BrGenModelUtils::safeArrayObjectAtIndex(currentValues_, static_cast<unsigned>(index));
}

int BrGenModelBoard::getCellSolution(int index) const {
    return engine::intValueOr(getCellSolutionObject(index), nullValue());
}

int BrGenModelBoard::getCellCurrent(int index) const {
    return engine::intValueOr(getCellCurrentObject(index), nullValue());
}

// Changes one cell and everything that depends on it. An index out of range, a null object or a
// value equal to the current one returns early, with no history entry and no event.
void BrGenModelBoard::setCellCurrentObject(int index, engine::Ref* object, bool addToHistory, BrGenObjectXml* data) {
    if (index < 0 || index >= getCellsCount() || !object || !currentValues_) return;
    engine::Ref* old = getCellCurrentObject(index);
    if (BrGenModelUtils::isObjectsEqual(old, object)) return;
    // Observers and the history may drop the last other references.
    if (old) old->retain();
    object->retain();
    // Recorded with both values, so the entry can be replayed in either direction. Replays pass
    // addToHistory as false, otherwise each undo would add a new step.
    if (addToHistory && history_) history_->add(BrGenModelCellHistoryNode::create(index, old, object, data));
    // The old value's share is taken out before the store and the new one's added after it. With
    // solution 5, going from 5 to 3 lowers solvedCells_ by 1 and leaves filledCells_ unchanged
    // (-1, then +1); going from -1 to 5 raises both by 1.
    if (getIsCellSolved(index)) --solvedCells_;
    if (getIsCellFilled(index)) --filledCells_;
    BrGenModelUtils::safeArrayInsertObject(currentValues_, object, static_cast<unsigned>(index));
    if (getIsCellSolved(index)) ++solvedCells_;
    if (getIsCellFilled(index)) ++filledCells_;
    // Runs before the event, so observers told of the solving move find the history already reset.
    updatePuzzleSolved();
    dispatchEvent(NOTIFY_CELL_CHANGED, index, old, object);
    object->release();
    if (old) old->release();
}

void BrGenModelBoard::setCellCurrent(int index, int value, bool addToHistory, BrGenObjectXml* data) {
    setCellCurrentObject(index, engine::Integer::create(value), addToHistory, data);
}

// An index out of range reads as INT_MIN on both sides and so compares as solved. The callers in
// this file therefore check or bound the index first.
bool BrGenModelBoard::getIsCellSolved(int index) const {
    return getCellCurrent(index) == getCellSolution(index);
}

bool BrGenModelBoard::getIsCellFilled(int index) const {
    const int value = getCellCurrent(index);
    return value != nullValue() && value != emptyValue();
}

// Full recount for when the value array has been replaced as a whole; setCellCurrentObject adjusts
// the counts step by step from there.
void BrGenModelBoard::calculateSolvedCellsCount() {
    solvedCells_ = 0;
    filledCells_ = 0;
    const int count = getCellsCount();
    for (int index = 0; index < count; ++index) {
        if (getIsCellSolved(index)) ++solvedCells_;
        if (getIsCellFilled(index)) ++filledCells_;
    }
}

engine::Array* BrGenModelBoard::getErrorCells() const {
    engine::Array* errors = engine::Array::create();
    const int count = getCellsCount();
    for (int index = 0; index < count; ++index) {
        const int current = getCellCurrent(index);
        // Cells that are empty or have no value are unfinished, not wrong: with solution 4, a
        // current 7 is an error and -1 is not.
        if (current != getCellSolution(index) && current != nullValue() && current != emptyValue()) {
            errors->addObject(engine::Integer::create(current));
        }
    }
    return errors;
}

int BrGenModelBoard::getErrorsInPuzzle() const {
    return static_cast<int>(getErrorCells()->count());
}

int BrGenModelBoard::getNextMoveHintCategory() const {
    return -1;
}

// Writes both directions of the map. setCellIndex(7, 2, 3) makes getCellIndex(2, 3) return 7, and
// mappedRow(7) and mappedCol(7) return 2 and 3.
void BrGenModelBoard::setCellIndex(int index, int row, int col) {
    if (row < 0 || col < 0 || !rows_) return;
    if (row >= getRowsCount()) {
        BrGenModelUtils::safeArrayInsertObject(rows_, engine::autoreleased(new engine::Array()),
                                               static_cast<unsigned>(row));
    }
    auto* cells =
        dynamic_cast<engine::Array*>(BrGenModelUtils::safeArrayObjectAtIndex(rows_, static_cast<unsigned>(row)));
    if (!cells) return;
    BrGenModelUtils::safeArrayInsertObject(cells, engine::Integer::create(index), static_cast<unsigned>(col));
    // A negative index can be stored at a grid position, and getCellIndex returns it, but it
    // cannot serve as an array index and so gets no reverse entry.
    if (index >= 0) {
        BrGenModelUtils::safeArrayInsertObject(cellRows_, engine::Integer::create(row), static_cast<unsigned>(index));
        BrGenModelUtils::safeArrayInsertObject(cellCols_, engine::Integer::create(col), static_cast<unsigned>(index));
    }
}

int BrGenModelBoard::getCellIndex(int row, int col) const {
    if (row < 0 || col < 0) return INT_MIN;
    auto* cells =
        dynamic_cast<engine::Array*>(BrGenModelUtils::safeArrayObjectAtIndex(rows_, static_cast<unsigned>(row)));
    return engine::intValueOr(BrGenModelUtils::safeArrayObjectAtIndex(cells, static_cast<unsigned>(col)), INT_MIN);
}

int BrGenModelBoard::getCellIndex(const BrGenModelPosition* position) const {
    return position ? getCellIndex(position->getRow(), position->getCol()) : INT_MIN;
}

int BrGenModelBoard::mappedRow(int index) const {
    if (index < 0) return INT_MIN;
    return engine::intValueOr(BrGenModelUtils::safeArrayObjectAtIndex(cellRows_, static_cast<unsigned>(index)),
                              INT_MIN);
}

int BrGenModelBoard::mappedCol(int index) const {
    if (index < 0) return INT_MIN;
    return engine::intValueOr(BrGenModelUtils::safeArrayObjectAtIndex(cellCols_, static_cast<unsigned>(index)),
                              INT_MIN);
}

BrGenModelPosition* BrGenModelBoard::getCellPosition(int index) const {
    const int row = mappedRow(index);
    const int col = mappedCol(index);
    // Either half missing means the index was never mapped, so the shared null position is
    // returned rather than one with INT_MIN in it.
    if (row == INT_MIN || col == INT_MIN) return BrGenModelPosition::nullPosition();
    return BrGenModelPosition::create(row, col);
}

int BrGenModelBoard::getCellIndexOffset(int dRow, int dCol, int index) const {
    const int row = mappedRow(index);
    const int col = mappedCol(index);
    if (row == INT_MIN || col == INT_MIN) return INT_MIN;
    // Added in 64 bits because a large offset could overflow int. From row 0, a dRow of -1 gives r
    // = -1, which the next check turns into INT_MIN.
    const std::int64_t r = static_cast<std::int64_t>(row) + dRow;
    const std::int64_t c = static_cast<std::int64_t>(col) + dCol;
    if (r < 0 || c < 0 || r > INT_MAX || c > INT_MAX) return INT_MIN;
    return getCellIndex(static_cast<int>(r), static_cast<int>(c));
}

// Lists neighbours in a fixed order: the cell itself if asked for, then below, right, above, left,
// then the diagonals. Neighbours off the grid stay in the list as INT_MIN, so callers must skip
// them. In a 3 x 3 grid numbered row by row, the orthogonal neighbours of cell 0 are 3, 1,
// INT_MIN, INT_MIN.
engine::Array* BrGenModelBoard::getCellsAroundCell(int index, bool orthogonal, bool diagonal, bool includeSelf) const {
    engine::Array* cells = engine::Array::create();
    if (index < 0 || index >= getCellsCount()) return cells;
    if (includeSelf) cells->addObject(engine::Integer::create(index));
    static const int kOrthogonal[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const int kDiagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    if (orthogonal) {
        for (const auto& d : kOrthogonal)
            cells->addObject(engine::Integer::create(getCellIndexOffset(d[0], d[1], index)));
    }
    if (diagonal) {
        for (const auto& d : kDiagonal)
            cells->addObject(engine::Integer::create(getCellIndexOffset(d[0], d[1], index)));
    }
    return cells;
}

void BrGenModelBoard::setSelectedCell(int row, int col) {
    // Selecting the same position again sends no event, so observers hear only of real moves.
    if (row == selectedRow_ && col == selectedCol_) return;
    selectedRow_ = row;
    selectedCol_ = col;
    // The position may have no cell, in which case the event carries INT_MIN as its index. Both
    // value slots hold -1, since no cell value changes here.
    dispatchEvent(NOTIFY_SELECTED_CHANGED, getSelectedCellIndex(), engine::Integer::create(-1),
                  engine::Integer::create(-1));
}

void BrGenModelBoard::setSelectedCell(const BrGenModelPosition* position) {
    if (position) setSelectedCell(position->getRow(), position->getCol());
}

int BrGenModelBoard::getSelectedCellIndex() const {
    return getCellIndex(selectedRow_, selectedCol_);
}

// Goes from position to index and back, so a selection that is not on a mapped cell yields the
// null position instead of its row and column.
BrGenModelPosition* BrGenModelBoard::getSelectedCell() const {
    return getCellPosition(getSelectedCellIndex());
}

bool BrGenModelBoard::hasUndo() const {
    return history_ && history_->hasUndo();
}

bool BrGenModelBoard::hasRedo() const {
    return history_ && history_->hasRedo();
}

void BrGenModelBoard::updatePuzzleSolved() {
    if (getIsSolved() && history_) history_->reset();
}

bool BrGenModelBoard::isMarker(const engine::Ref* entry, const char* dataType) const {
    // Unchecked cast: entries passed in must be history nodes. Null gives false, which lets
    // callers pass the result of peek straight in.
    const auto* node = static_cast<const BrGenModelHistoryNode*>(entry);
    return node && node->isDataType(dataType);
}

// Adds a marker at each nesting level but announces only the outermost one. Two nested groups take
// groupDepth_ through 1, 2, 1, 0, with one start event at the first 1 and one end event at the
// final 0.
void BrGenModelBoard::startHistoryGroup() {
    if (history_) history_->add(BrGenModelHistoryNode::sharedMarker(HISTORY_GROUP_START));
    ++groupDepth_;
    if (groupDepth_ == 1) dispatchEvent(NOTIFY_GROUP_START);
}

void BrGenModelBoard::endHistoryGroup() {
    if (history_ && history_->hasUndo()) {
        // A start marker on top means that nothing was recorded since the group was opened.
        if (isMarker(history_->peek(), HISTORY_GROUP_START)) {
            // An empty group leaves no trace.
            history_->undo();
            history_->trim();
        } else {
            history_->add(BrGenModelHistoryNode::sharedMarker(HISTORY_GROUP_END));
        }
        if (groupDepth_ > 0) {
            --groupDepth_;
            if (groupDepth_ == 0) dispatchEvent(NOTIFY_GROUP_END);
        }
    } else if (groupDepth_ > 0) {
        // Reached when there is nothing to undo, for example after a solving move inside the group
        // reset the history. No start marker is left to close, so the depth drops to 0 at once,
        // whatever the nesting was.
        groupDepth_ = 0;
    }
    updatePuzzleSolved();
}

// Continues the most recent group if it is the last thing recorded, so that further changes undo
// together with it. START, A, END loses its END here; after change B and endHistoryGroup it reads
// START, A, B, END. Otherwise a new group is started.
void BrGenModelBoard::openHistoryGroup() {
    if (history_ && isMarker(history_->peek(), HISTORY_GROUP_END)) {
        history_->undo();
        history_->trim();
        ++groupDepth_;
        return;
    }
    startHistoryGroup();
}

// Steps back over one cell change or one whole group. For START, A, B, END the walk meets END
// (nesting 1), B, A and START (nesting 0), then stops with B and A collected, newest first. A lone
// change leaves nesting at 0 and ends the loop after one entry.
void BrGenModelBoard::undo(bool trim) {
    if (!history_) return;
    // Held for the replay: a replay that solves the puzzle resets the history.
    std::vector<BrGenModelCellHistoryNode*> entries;
    int nesting = 0;
    bool groupSeen = false;
    while (history_->hasUndo()) {
        BrGenModelHistoryNode* entry = history_->undo();
        if (entry->isDataType(HISTORY_GROUP_START)) {
            --nesting;
        } else if (entry->isDataType(HISTORY_GROUP_END)) {
            ++nesting;
            groupSeen = true;
        } else if (auto* cell = dynamic_cast<BrGenModelCellHistoryNode*>(entry)) {
            cell->retain();
            entries.push_back(cell);
        }
        // A marker of any other kind (only a damaged file holds one) is stepped
        // over. Stopping at 0 or below keeps an unmatched marker from
        // swallowing the whole history into one step.
        if (nesting <= 0) break;
    }
    // Dropping the undone entries makes this step impossible to redo. It happens before the
    // replay, whose cell changes may themselves reset the history.
    if (trim) history_->trim();
    replay(entries, groupSeen, true);
}

// Mirror of undo: walking forwards, the start marker opens the nesting and the end marker closes
// it, so START, A, B, END collects A and B in the order they were made.
void BrGenModelBoard::redo() {
    if (!history_) return;
    std::vector<BrGenModelCellHistoryNode*> entries;
    int nesting = 0;
    bool groupSeen = false;
    while (history_->hasRedo()) {
        BrGenModelHistoryNode* entry = history_->redo();
        if (entry->isDataType(HISTORY_GROUP_START)) {
            ++nesting;
            groupSeen = true;
        } else if (entry->isDataType(HISTORY_GROUP_END)) {
            --nesting;
        } else if (auto* cell = dynamic_cast<BrGenModelCellHistoryNode*>(entry)) {
            cell->retain();
            entries.push_back(cell);
        }
        if (nesting <= 0) break;
    }
    replay(entries, groupSeen, false);
}

// Applies the collected entries and takes over the reference held on each. Events run in the order
// undo or redo start, group start, cell changes, group end, undo or redo end, with the group pair
// sent only if a group marker was met. An empty list sends nothing and has nothing to release.
void BrGenModelBoard::replay(const std::vector<BrGenModelCellHistoryNode*>& entries, bool groupSeen, bool backwards) {
    if (entries.empty()) return;
    // The flag is up from before the start event until just before the end event, so code running
    // on the cell changes can tell a replay from a user's move.
    bool& flag = backwards ? inUndoUpdate_ : inRedoUpdate_;
    flag = true;
    dispatchEvent(backwards ? NOTIFY_UNDO_START : NOTIFY_REDO_START);
    if (groupSeen) {
        ++groupDepth_;
        dispatchEvent(NOTIFY_GROUP_START);
    }
    for (BrGenModelCellHistoryNode* entry : entries) {
        if (backwards) {
            actualUndo(entry);
        } else {
            actualRedo(entry);
        }
    }
    if (groupSeen) {
        --groupDepth_;
        dispatchEvent(NOTIFY_GROUP_END);
    }
    flag = false;
    dispatchEvent(backwards ? NOTIFY_UNDO_END : NOTIFY_REDO_END);
    updatePuzzleSolved();
    // Released only now, because the history may have been reset during the replay and these
    // references can be the last ones.
    for (BrGenModelCellHistoryNode* entry : entries) entry->release();
}

void BrGenModelBoard::actualUndo(BrGenModelCellHistoryNode* entry) {
    // Puts the earlier value back. An entry without one leaves the cell untouched, because
    // setCellCurrentObject ignores a null object.
    if (entry) setCellCurrentObject(entry->getCellIndex(), entry->getFromValue(), false, entry->getData());
}

void BrGenModelBoard::actualRedo(BrGenModelCellHistoryNode* entry) {
    if (entry) setCellCurrentObject(entry->getCellIndex(), entry->getToValue(), false, entry->getData());
}

void BrGenModelBoard::dispatchEvent(const char* name) {
    auto* text = new engine::String(name ? name : "");
    auto* payload = new BrGenModelUpdateNotification(text, this);
    // From here the payload has to keep the name alive, which is why the post reads it back from
    // the payload and not from text.
    text->release();
    engine::NotificationCenter::getInstance().postNotification(payload->getName()->str(), payload);
    payload->release();
}

void BrGenModelBoard::dispatchEvent(const char* name, int cellIndex, engine::Ref* oldValue, engine::Ref* newValue) {
    auto* text = new engine::String(name ? name : "");
    auto* payload = new BrGenModelUpdateNotification(text, this, cellIndex, oldValue, newValue);
    text->release();
    engine::NotificationCenter::getInstance().postNotification(payload->getName()->str(), payload);
    payload->release();
}
