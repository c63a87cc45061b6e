#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Slab.h"
#include "generic/model/BrGenModelBoard.h"
#include "linkolo/model/BrLnkModelChains.h"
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
// The lines are an array of line objects, beside it flat indexes by dot id;
// the solution is an index of the pairs it joins (its line objects are made
// only when asked for).
// The chains are intervals of dot ids in an ordered store
// (BrLnkModelChains), so a join, a merge, a split or a rule query costs about
// the same on a puzzle of 300 dots as on one of 50,000.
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
    // BrLnkModelLine objects in drawing order, for reading; change the lines
    // through addDotToDot, removeDotFromDot or setLines.
    virtual engine::Array* getLines() const { return lines_; }
    virtual void setLines(engine::Array* lines);
    virtual BrLnkFormatData* getSource() const { return source_; }
    virtual void setSource(BrLnkFormatData* source);
    // Dot id -> BrLnkFormatDot, for reading; replace it with setSourceDots.
    // Made on the first call (the board itself looks dots up by getSourceDot).
    virtual engine::IntDictionary* getSourceDots() const;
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

    // Read-only views for the board view, the save and tests. getChains()
    // makes arrays of boxed ids, again after each change: loops that run on
    // every move read getChainStore() instead.
    const engine::Array* getChains() const;
    const BrLnkModelChains& getChainStore() const { return chains_; }
    // Made from the definition read by init when first asked for.
    engine::Array* getSolutionLines() const;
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
    static bool isStep(int a, int b);
    // What indexDefinition finds besides the indexes.
    struct DefinitionCounts {
        std::int64_t totalPoints = 0;  // the paths' "totalPoints" added up
        std::size_t distinctDots = 0;
    };
    // From source_, in one pass over its dots: heldDots_, the dot and path
    // indexes, the solution's index (solutionSource_ = source_) and max line size.
    DefinitionCounts indexDefinition();
    // initCells' replay of the saved chains, without history or notifications.
    void replaySavedLines(const engine::Array* savedPaths);
    // Indexes heldDots_ by id; the number of distinct ids.
    std::size_t indexSourceDots();
    void rebuildPathIndex();
    void rebuildLineIndex();
    void syncLineIndex();
    // Which pairs the solution joins, from solutionSource_'s paths.
    void buildSolutionIndex();
    // Counts the pair (high, low) into the solution's index, once.
    void addSolutionPair(int high, int low);
    void clearLineIndex();
    // lineFromDotToDot's line, owned by the caller; in lineSlab_ while a
    // LineBatch lives.
    BrLnkModelLine* newLine(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const;
    // The same with the high and low dot known, and the definition's height.
    BrLnkModelLine* newLine(const BrLnkFormatDot* high, const BrLnkFormatDot* low, float height) const;
    // While it lives, the board's new lines are made in one slab: for the
    // lines made in one go (a save replayed, the whole solution).
    class LineBatch;
    void emptyLinesAndChains();
    void replayLine(BrGenModelCellHistoryNode* entry, bool forwards);
    void postActiveDot(int dotId);
    int firstPathOf(int dotId) const;
    bool pathHasDot(int pathIndex, std::int64_t dotId) const;
    bool isSolutionPair(int high, int low) const;
    BrLnkModelLine* drawnLine(int high, int low) const;
    void indexDrawnLine(BrLnkModelLine* line);
    void unindexDrawnLine(const BrLnkModelLine* line);
    void removeDrawnLine(BrLnkModelLine* line);
    void releaseHeldDots();
    float definitionHeight() const;

    float maxLineSize_ = 0.0f;
    bool multiLinePuzzle_ = false;
    int dotsCount_ = 0;
    engine::Size boardSize_;
    engine::Array* lines_ = nullptr;
    BrLnkFormatData* source_ = nullptr;
    // Made or refilled from heldDots_ when asked for (sourceDotsStale_).
    mutable engine::IntDictionary* sourceDots_ = nullptr;
    mutable bool sourceDotsStale_ = false;
    BrLnkModelChains chains_;
    // getChains(): made again when the store's version moved on.
    mutable engine::Array* chainsView_ = nullptr;
    mutable std::uint64_t chainsViewVersion_ = 0;
    mutable engine::Array* solutionLines_ = nullptr;
    mutable engine::Slab* lineSlab_ = nullptr;
    BrLnkFormatData* solutionSource_ = nullptr;

    // Indexes beside the arrays.
    int maxDotId_ = 0;
    // Every source dot in path order, one reference each; the index holds
    // the last dot of each id.
    std::vector<BrLnkFormatDot*> heldDots_;
    BrLnkModelDotIdMap<BrLnkFormatDot*> dotIndex_;
    // The first source path (its place + 1) of each dot id; a dot that
    // stands in more than one path also has a (path place, id) key here.
    BrLnkModelDotIdMap<int> firstPathOfDot_;
    std::unordered_set<std::uint64_t> laterPathsOfDot_;
    std::unordered_set<int> pathEnds_;
    // The pairs of the solution: by low id for ids one apart (the lines of
    // real paths), by pair key for the others.
    BrLnkModelDotIdMap<unsigned char> solutionByLow_;
    std::unordered_set<std::uint64_t> solutionOther_;
    // Distinct solution lines between two distinct dots: all drawn is solved.
    int solvableLines_ = 0;
    // Drawn line of each pair, indexed the same way (the array holds the
    // references); drawnIndexed_ counts them.
    BrLnkModelDotIdMap<BrLnkModelLine*> drawnByLow_;
    std::unordered_map<std::uint64_t, BrLnkModelLine*> drawnOther_;
    std::size_t drawnIndexed_ = 0;
    // False while setLines left two equal lines (or other objects) in the array.
    bool lineIndexExact_ = true;
    int drawnSolutionLines_ = 0;
};
