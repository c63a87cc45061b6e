#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "generic/model/BrGenModelBoard.h"
#include "linkolo/model/BrLnkModelDotIdMap.h"

class BrLnkFormatData;
class BrLnkFormatDot;
class BrLnkFormatSave;
class BrLnkModelLine;

// The dot game's model: the definition's dots and paths, the lines the
// player has drawn and their chains (runs of joined dots, ascending ids),
// the connection rules, and undo/redo of lines and of the active dot. It has
// no cells; the generic board gives it the history, groups, notifications and
// save bookkeeping.
//
// Beside the arrays of the model (lines, chains, solution lines) it keeps
// hash indexes, so a join, an undo or a rule query costs the same on a
// puzzle of 300 dots as on one of 10,000. The arrays stay the truth: order of
// lines, chains, saved paths and notifications is theirs.
class BrLnkModelBoard : public BrGenModelBoard {
public:
    BrLnkModelBoard();
    ~BrLnkModelBoard() override;

    // Deferred release; no dots, lines or source until init.
    static BrLnkModelBoard* create();

    bool getIsSolved() const override;
    bool getIsCleared() const override;
    bool getIsFilled() const override;
    bool getIsEmpty() const override;
    // data and save are the game's BrLnkFormatData and BrLnkFormatSave.
    bool init(BrGenFormatData* data, BrGenFormatSave* save) override;
    // The bookkeeping of the generic board, then one saved path per chain.
    void update(BrGenFormatSave* save) override;
    void clear() override;
    void solve() override;
    void actualUndo(BrGenModelCellHistoryNode* entry) override;
    void actualRedo(BrGenModelCellHistoryNode* entry) override;
    void calculateSolvedCellsCount() override;

    virtual float getMaxLineSize() const { return maxLineSize_; }
    virtual void setMaxLineSize(float size) { maxLineSize_ = size; }
    virtual bool getMultiLinePuzzle() const { return multiLinePuzzle_; }
    virtual void setMultiLinePuzzle(bool multiLine) { multiLinePuzzle_ = multiLine; }
    // The number of dots: the paths' "totalPoints" when they add up to the
    // dots read, else the number of distinct dots read (never negative).
    virtual int getDotsCount() const { return dotsCount_; }
    virtual void setDotsCount(int count) { dotsCount_ = count; }
    virtual engine::Size getBoardSize() const { return boardSize_; }
    virtual void setBoardSize(const engine::Size& size) { boardSize_ = size; }
    // BrLnkModelLine objects in drawing order. Read it; change the lines
    // through addDotToDot, removeDotFromDot or setLines.
    virtual engine::Array* getLines() const { return lines_; }
    virtual void setLines(engine::Array* lines);
    virtual BrLnkFormatData* getSource() const { return source_; }
    virtual void setSource(BrLnkFormatData* source);
    // Dot id -> BrLnkFormatDot. Read it; replace it with setSourceDots.
    virtual engine::IntDictionary* getSourceDots() const { return sourceDots_; }
    virtual void setSourceDots(engine::IntDictionary* dots);

    // Setup from the definition and the save; called by init.
    void initCells(BrLnkFormatData* data, BrLnkFormatSave* save);
    // A new line (deferred release) between the two dots, high id first.
    BrLnkModelLine* lineFromDotToDot(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const;
    // Draws the line a-b and updates the chains; an existing line changes nothing.
    void addDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify);
    void addDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b) { addDotToDot(a, b, true, true); }
    // Removes the line a-b and splits its chain; when no such line is drawn
    // the chains and the history are left alone (the cell notification is
    // still posted).
    void removeDotFromDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify);
    void removeDotFromDot(BrLnkFormatDot* a, BrLnkFormatDot* b) { removeDotFromDot(a, b, true, true); }
    // Draws the whole solution, without history or notifications.
    void addAllDotsFromSource();
    void resetHistory();

    // Connection rules.
    BrLnkFormatDot* nextDotForDot(const BrLnkFormatDot* dot) const;
    BrLnkFormatDot* prevDotForDot(const BrLnkFormatDot* dot) const;
    // 1 when dot follows other in other's path, -1 when it precedes it, else 0.
    int isDotSuccededOrPrecededDot(const BrLnkFormatDot* dot, const BrLnkFormatDot* other) const;
    bool isSourcePathEndingDot(const BrLnkFormatDot* dot) const;
    // In no chain, or at either end of its chain.
    bool isAloneOrPathEndingDot(const BrLnkFormatDot* dot) const;
    bool isDotCompleted(int dotId) const;
    float distanceToDotFromPoint(const BrLnkFormatDot* dot, const engine::Point& point) const;
    BrLnkFormatDot* nearestDotToPoint(const engine::Point& point, float& distance) const;
    // Drawn lines that are not solution lines (deferred release).
    engine::Array* arrayOfInvalidLines() const;
    // Records a change of the active dot (null for none) as its own history group.
    void activeDotChangedByPress(BrLnkFormatDot* dot, BrLnkFormatDot* previous);

    // Read-only views for the board view, the save and tests.
    const engine::Array* getChains() const { return chains_; }
    engine::Array* getSolutionLines() const { return solutionLines_; }
    // The largest dot id read (0 without dots), for arrays indexed by dot id.
    int getMaxDotId() const { return maxDotId_; }
    BrLnkFormatDot* getSourceDot(int dotId) const;
    // Two distinct dots that are consecutive in some path of the definition.
    bool isSolutionLine(int dotIdA, int dotIdB) const;
    // A solution line between path neighbours (ids one apart): a line the
    // rules can draw, and so one the chains (runs of ascending ids) hold
    // faithfully. Saved lines and history entries replay only these.
    bool isDrawableLine(int dotIdA, int dotIdB) const;

private:
    static std::uint64_t lineKey(int a, int b);
    static std::uint64_t pathKey(int pathIndex, int dotId);
    void rebuildPathIndex();
    void rebuildLineIndex();
    void syncLineIndex();
    void rebuildChainIndex();
    void buildSolutionLines(BrLnkFormatData* data);
    void emptyLinesAndChains();
    void replayLine(BrGenModelCellHistoryNode* entry, bool forwards);
    void postActiveDot(int dotId);
    int firstPathOf(int dotId) const;
    bool pathHasDot(int pathIndex, std::int64_t dotId) const;
    engine::Array* chainOf(int dotId, bool last) const;
    bool chainContains(const engine::Array* chain, std::int64_t dotId) const;
    int placeInChain(const engine::Array* chain, int dotId) const;
    void indexChain(engine::Array* chain);
    void unindexChain(const engine::Array* chain);
    void removeChain(engine::Array* chain);
    void removeDrawnLine(BrLnkModelLine* line);
    float definitionHeight() const;

    float maxLineSize_ = 0.0f;
    bool multiLinePuzzle_ = false;
    int dotsCount_ = 0;
    engine::Size boardSize_;
    engine::Array* lines_ = nullptr;
    BrLnkFormatData* source_ = nullptr;
    engine::IntDictionary* sourceDots_ = nullptr;
    engine::Array* chains_ = nullptr;
    engine::Array* solutionLines_ = nullptr;

    // Indexes beside the arrays.
    int maxDotId_ = 0;
    // The source dots by id, as in sourceDots_ (which holds the references).
    BrLnkModelDotIdMap<BrLnkFormatDot*> dotIndex_;
    // The first source path (its place + 1) of each dot id; a dot that
    // stands in more than one path also has a (path place, id) key here.
    BrLnkModelDotIdMap<int> firstPathOfDot_;
    std::unordered_set<std::uint64_t> laterPathsOfDot_;
    std::unordered_set<int> pathEnds_;
    std::unordered_set<std::uint64_t> solutionKeys_;
    // Distinct solution lines between two distinct dots: all drawn is solved.
    int solvableLines_ = 0;
    // Drawn line of each key (the array holds the reference).
    std::unordered_map<std::uint64_t, BrLnkModelLine*> lineIndex_;
    // False while setLines left two equal lines in the array.
    bool lineIndexExact_ = true;
    int drawnSolutionLines_ = 0;
    // The chain holding each dot id; exact while no id stands in two chains
    // (only odd direct calls can cause that), else the arrays are scanned.
    BrLnkModelDotIdMap<engine::Array*> chainIndex_;
    bool chainIndexExact_ = true;
};
