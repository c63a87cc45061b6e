#pragma once

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A cell position (row, column) on a grid. Lookups that find no cell answer
// with the shared null position, whose row and column are both INT_MIN.
class BrGenModelPosition : public engine::Ref {
public:
    BrGenModelPosition();
    BrGenModelPosition(int row, int col);
    ~BrGenModelPosition() override;

    // (-1, -1), deferred release.
    static BrGenModelPosition* create();
    static BrGenModelPosition* create(int row, int col);
    // The one shared null position; made on first use, never freed. It ignores
    // setRow, setCol and add, so no caller can turn "no cell" into a cell.
    static BrGenModelPosition* nullPosition();
    bool getIsNullPosition() const;

    virtual int getRow() const { return row_; }
    virtual void setRow(int row);
    virtual int getCol() const { return col_; }
    virtual void setCol(int col);
    // "row,col", deferred release.
    virtual engine::String* mapKey() const;

    static engine::String* mapKey(int row, int col);

    // False for null or a non-position; else isEqualToPosition.
    bool isEqual(const engine::Ref* other) const override;
    bool isEqualToPosition(const BrGenModelPosition* other) const;
    bool isEqualToPosition(int row, int col) const;

    // A new position (row + dRow, col + dCol), deferred release; saturates
    // at the int range instead of overflowing.
    BrGenModelPosition* offset(int dRow, int dCol) const;
    // Moves this position in place (saturating).
    void add(int dRow, int dCol);
    // A new position owned by the caller.
    BrGenModelPosition* copy() const;

private:
    int row_;
    int col_;
};
