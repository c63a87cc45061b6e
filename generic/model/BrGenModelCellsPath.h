#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"

// An ordered sequence of cell indexes (head first) with a colour. INT_MIN
// stands for "no cell" in the answers.
class BrGenModelCellsPath : public engine::Ref {
public:
    explicit BrGenModelCellsPath(unsigned int color = 0);
    ~BrGenModelCellsPath() override;

    // Deferred release.
    static BrGenModelCellsPath* create(unsigned int color);
    // Cells from the array in order: boxed integers as they are, string
    // objects by their integer value, anything else skipped.
    static BrGenModelCellsPath* create(unsigned int color, const engine::Array* cells);

    virtual unsigned int getColor() const { return color_; }
    virtual void setColor(unsigned int color) { color_ = color; }
    // The path's own array.
    virtual engine::Array* getCells() const { return cells_; }

    // New paths (deferred release); the operands are unchanged.
    BrGenModelCellsPath* concat(const BrGenModelCellsPath* other) const;
    BrGenModelCellsPath* reverse() const;

    int getHead() const;
    int getTail() const;
    int getCount() const { return static_cast<int>(cells_->count()); }
    void insertHeadCell(int cell);
    void insertTailCell(int cell);
    // Removes and returns the first or last cell; INT_MIN when empty.
    int removeHeadCell();
    int removeTailCell();
    // The cell after the first occurrence of cell; INT_MIN when none.
    int next(int cell) const;
    // The cell before the first occurrence of cell at place 1 or later.
    int prev(int cell) const;

private:
    int cellAt(std::size_t index) const;

    unsigned int color_;
    engine::Array* cells_;
};
