#pragma once

#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

class BrGenFormatData;
class BrGenFormatSave;
class BrGenModelCellHistoryNode;
class BrGenModelHistory;
class BrGenModelPosition;
class BrGenModelPuzzleContext;
class BrGenObjectXml;

// The generic model of one open puzzle: cells with current and solution
// values, the cell map, the selection, solved/filled counters, the undo/redo
// history with its groups, and the save bookkeeping. Every change becomes a
// notification (payload BrGenModelUpdateNotification, sender this board).
//
// A game derives its own board and overrides the virtual operations its rules
// need; the generic algorithms (groups, undo, redo, cell changes) call them
// through the virtual table. Made by the game's factory, given its puzzle
// with `setPuzzleContext`, then `init` once, then `update` at each save.
class BrGenModelBoard : public engine::Ref {
public:
    BrGenModelBoard();
    ~BrGenModelBoard() override;

    virtual bool getIsInUndoUpdate() const { return inUndoUpdate_; }
    virtual bool getIsInRedoUpdate() const { return inRedoUpdate_; }
    virtual int getRowsCount() const;
    virtual int getColsCount() const;
    virtual int getCellsCount() const;
    virtual bool getIsSolved() const;
    virtual bool getIsCleared() const;
    virtual bool getIsFilled() const;
    virtual bool getIsEmpty() const;
    // INT_MIN: a cell without a value object (or one that is not a boxed integer).
    virtual int nullValue() const;
    // -1: an empty cell; it does not count as filled.
    virtual int emptyValue() const;
    // INT_MIN: no cell.
    virtual int nullIndex() const;
    // Stores data and save, makes the (empty) value arrays and cell map and
    // the history, which loads the puzzle's history file when the puzzle
    // context says the save it belongs to was used. Fills no cells.
    virtual bool init(BrGenFormatData* data, BrGenFormatSave* save);
    // Fills the new record's bookkeeping fields from the held one, then holds it.
    virtual void update(BrGenFormatSave* save);
    virtual bool hasExtraUserChange();
    virtual void updateExtraUserChange();
    virtual void clear();
    virtual void solve();
    virtual engine::Ref* getCellSolutionObject(int index) const;
    virtual engine::Ref* getCellCurrentObject(int index) const;
    virtual void setCellCurrentObject(int index, engine::Ref* object, bool addToHistory, BrGenObjectXml* data);
    virtual bool getIsCellSolved(int index) const;
    virtual bool getIsCellFilled(int index) const;
    virtual int getErrorsInPuzzle() const;
    virtual int getNextMoveHintCategory() const;
    virtual void actualUndo(BrGenModelCellHistoryNode* entry);
    virtual void actualRedo(BrGenModelCellHistoryNode* entry);
    virtual void calculateSolvedCellsCount();
    // Resets the history once the puzzle is solved: a solved puzzle has no undo.
    virtual void updatePuzzleSolved();

    // Setup and save bookkeeping.
    // The puzzle that owns this board (not retained: the puzzle clears it
    // before it lets go of the board). Without one the history lives in
    // memory only and `update` keeps the held record's play time.
    void setPuzzleContext(const BrGenModelPuzzleContext* context) { context_ = context; }
    const BrGenModelPuzzleContext* getPuzzleContext() const { return context_; }
    BrGenFormatData* getData() const { return data_; }
    BrGenFormatSave* getSave() const { return save_; }
    // The held save has play time or is marked solved.
    bool hasSave() const;
    unsigned int getFilledAtStart() const { return filledAtStart_; }
    int getSolvedCellsCount() const { return solvedCells_; }
    int getFilledCellsCount() const { return filledCells_; }

    // Cells.
    int getCellSolution(int index) const;
    int getCellCurrent(int index) const;
    void setCellCurrent(int index, int value, bool addToHistory, BrGenObjectXml* data);
    // Boxed current values of the cells that are filled but wrong (deferred release).
    engine::Array* getErrorCells() const;

    // Cell map. Rows are introduced in increasing order from 0.
    void setCellIndex(int index, int row, int col);
    int getCellIndex(int row, int col) const;
    int getCellIndex(const BrGenModelPosition* position) const;
    // A new position (deferred release), or the null position.
    BrGenModelPosition* getCellPosition(int index) const;
    int getCellIndexOffset(int dRow, int dCol, int index) const;
    // Boxed indexes: self, then 4 orthogonal, then 4 diagonal neighbours; a
    // neighbour off the board is INT_MIN, so each group adds four entries.
    engine::Array* getCellsAroundCell(int index, bool orthogonal, bool diagonal, bool includeSelf) const;

    // Selection.
    void setSelectedCell(int row, int col);
    void setSelectedCell(const BrGenModelPosition* position);
    int getSelectedCellIndex() const;
    BrGenModelPosition* getSelectedCell() const;

    // History and groups.
    BrGenModelHistory* getHistory() const { return history_; }
    int getGroupDepth() const { return groupDepth_; }
    bool getIsInGroupUpdate() const { return groupDepth_ > 0; }
    bool hasUndo() const;
    bool hasRedo() const;
    // Reopens the group just closed (so further changes join it), else starts one.
    void openHistoryGroup();
    void startHistoryGroup();
    void endHistoryGroup();
    // Takes back the last entry, or the last group with its nested groups, as
    // one step; with trim the undone entries cannot be redone.
    void undo(bool trim);
    void redo();
    // Replaces the history by an empty one on the same file, which the next
    // write then replaces: for a history found not to belong to the save.
    void dropHistory() { makeHistory(false); }

    // Notifications (sender: this board).
    void dispatchEvent(const char* name);
    void dispatchEvent(const char* name, int cellIndex, engine::Ref* oldValue, engine::Ref* newValue);

protected:
    engine::Array* getSolutionValues() const { return solutionValues_; }
    engine::Array* getCurrentValues() const { return currentValues_; }
    engine::Array* getInitialValues() const { return initialValues_; }
    void setSolvedCellsCount(int count) { solvedCells_ = count; }
    void setFilledCellsCount(int count) { filledCells_ = count; }
    void setGroupDepth(int depth) { groupDepth_ = depth; }
    // Releases the history and makes a new one on the puzzle's history file;
    // with `load` false it starts empty (a save that was dropped or
    // unreadable must not be paired with its old history).
    void makeHistory(bool load);

private:
    void replay(const std::vector<BrGenModelCellHistoryNode*>& entries, bool groupSeen, bool backwards);
    bool isMarker(const engine::Ref* entry, const char* dataType) const;
    int mappedRow(int index) const;
    int mappedCol(int index) const;

    const BrGenModelPuzzleContext* context_ = nullptr;
    BrGenFormatData* data_ = nullptr;
    BrGenFormatSave* save_ = nullptr;
    unsigned int filledAtStart_ = 0;
    int solvedCells_ = 0;
    int filledCells_ = 0;
    BrGenModelHistory* history_ = nullptr;
    int groupDepth_ = 0;
    engine::Array* solutionValues_ = nullptr;
    engine::Array* currentValues_ = nullptr;
    engine::Array* initialValues_ = nullptr;
    engine::Array* rows_ = nullptr;
    engine::Array* cellRows_ = nullptr;
    engine::Array* cellCols_ = nullptr;
    bool inUndoUpdate_ = false;
    bool inRedoUpdate_ = false;
    int selectedRow_ = -1;
    int selectedCol_ = -1;
};
