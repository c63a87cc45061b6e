/*
 * Stores a path as boxed integers in one array, with the head at place 0 and the tail at the last
 * place. Head and tail edits change that array, while concat and reverse fill the array of a new
 * path. Searches run from the front and compare the integers, so a cell may occur more than once.
 */
#include "generic/model/BrGenModelCellsPath.h"

#include <climits>

#include "engine/base/Boxed.h"
#include "engine/base/String.h"

BrGenModelCellsPath::BrGenModelCellsPath(unsigned int color) : color_(color), cells_(new engine::Array()) {}

BrGenModelCellsPath::~BrGenModelCellsPath() {
    engine::releaseAndClear(cells_);
}

BrGenModelCellsPath* BrGenModelCellsPath::create(unsigned int color) {
    return engine::autoreleased(new BrGenModelCellsPath(color));
}

BrGenModelCellsPath* BrGenModelCellsPath::create(unsigned int color, const engine::Array* cells) {
    BrGenModelCellsPath* path = create(color);
    // A null array gives an empty path that still has the colour.
    if (!cells) return path;
    for (engine::Ref* element : *cells) {
        if (auto* boxed = dynamic_cast<engine::Integer*>(element)) {
            path->cells_->addObject(boxed);
        } else if (auto* text = dynamic_cast<engine::String*>(element)) {
            path->cells_->addObject(engine::Integer::create(text->intValue()));
        }
    }
    return path;
}

// An element that is not a boxed integer answers INT_MIN, just like a missing cell.
int BrGenModelCellsPath::cellAt(std::size_t index) const {
    auto* boxed = cells_->objectAtIndexAs<engine::Integer>(index);
    return boxed ? boxed->getValue() : INT_MIN;
}

BrGenModelCellsPath* BrGenModelCellsPath::concat(const BrGenModelCellsPath* other) const {
    BrGenModelCellsPath* path = create(color_);
    // The new path takes this path's colour, not the other's. A shared end cell is not merged: 1,
    // 2 followed by 2, 3 gives 1, 2, 2, 3.
    path->cells_->addObjectsFromArray(cells_);
    if (other) path->cells_->addObjectsFromArray(other->cells_);
    return path;
}

BrGenModelCellsPath* BrGenModelCellsPath::reverse() const {
    BrGenModelCellsPath* path = create(color_);
    path->cells_->addObjectsFromArray(cells_);
    path->cells_->reverseObjects();
    return path;
}

int BrGenModelCellsPath::getHead() const {
    return cells_->empty() ? INT_MIN : cellAt(0);
}

int BrGenModelCellsPath::getTail() const {
    return cells_->empty() ? INT_MIN : cellAt(cells_->count() - 1);
}

void BrGenModelCellsPath::insertHeadCell(int cell) {
    cells_->insertObject(engine::Integer::create(cell), 0);
}

void BrGenModelCellsPath::insertTailCell(int cell) {
    cells_->addObject(engine::Integer::create(cell));
}

int BrGenModelCellsPath::removeHeadCell() {
    if (cells_->empty()) return INT_MIN;
    // The number is copied out before the removal, which may free the box that holds it.
    const int cell = cellAt(0);
    cells_->removeObjectAtIndex(0);
    return cell;
}

int BrGenModelCellsPath::removeTailCell() {
    if (cells_->empty()) return INT_MIN;
    const int cell = cellAt(cells_->count() - 1);
    cells_->removeLastObject();
    return cell;
}

int BrGenModelCellsPath::next(int cell) const {
    const std::size_t n = cells_->count();
    for (std::size_t i = 0; i < n; ++i) {
        // In the path 4, 7, 4, 9 the cell after 4 is 7, from the first match, and 9 has no next
        // cell.
        if (cellAt(i) == cell) return i + 1 < n ? cellAt(i + 1) : INT_MIN;
    }
    return INT_MIN;
}

int BrGenModelCellsPath::prev(int cell) const {
    const std::size_t n = cells_->count();
    // Place 0 has nothing before it, so the search starts at 1. In 4, 7, 4, 9 the cell before 4 is
    // therefore 7, found from the second 4.
    for (std::size_t i = 1; i < n; ++i) {
        if (cellAt(i) == cell) return cellAt(i - 1);
    }
    return INT_MIN;
}
