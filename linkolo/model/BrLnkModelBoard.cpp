/*
 * Holds the state of a dot-joining puzzle: the lines drawn, the chains of dot ids they form, and
 * the solution read from the definition's paths. init empties the collections and calls initCells,
 * which indexes the dots, builds the solution lines and only then replays the save against them.
 * Later moves go through addDotToDot and removeDotFromDot, which keep the line array, the chains,
 * their indexes and the count of drawn solution lines in step, then record history and notify on
 * request. Undo and redo use the same two methods without recording. lineIndexExact_ and
 * chainIndexExact_ say whether an index may answer a lookup; when one is false the arrays are
 * scanned.
 */
#include "linkolo/model/BrLnkModelBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Boxed.h"
#include "engine/platform/Log.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/format/BrGenFormatCode.h"
#include "generic/format/BrGenFormatHeader.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "generic/model/BrGenModelPuzzleContext.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/format/BrLnkFormatSavePath.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "linkolo/model/BrLnkModelUtils.h"

namespace {

engine::Integer* boxed(int value) {
    return engine::Integer::create(value);
}

// INT_MIN stands for an element that is not an Integer, so a damaged list yields an id instead of
// a crash. The index must be within the array.
int intAt(const engine::Array* array, std::size_t index) {
    auto* value = dynamic_cast<engine::Integer*>(array->objectAtIndex(index));
    return value ? value->getValue() : INT_MIN;
}

// Ids are widened to 64 bits before 1 is added or subtracted; this check rejects a neighbour such
// as 2147483648, one past INT_MAX, before it is narrowed again.
bool inIntRange(std::int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

// The dots of a path that really are dots, in order.
std::vector<BrLnkFormatDot*> dotsOf(const BrLnkFormatPath* path) {
    // A null path or one without dots gives an empty vector, so the pair loops of the callers,
    // which test i + 1 < size, simply do not run. The pointers are borrowed from the path.
    std::vector<BrLnkFormatDot*> dots;
    if (!path || !path->getDots()) return dots;
    dots.reserve(path->getDots()->count());
    for (engine::Ref* element : *path->getDots()) {
        if (auto* dot = dynamic_cast<BrLnkFormatDot*>(element)) dots.push_back(dot);
    }
    return dots;
}

}  // namespace

BrLnkModelBoard::BrLnkModelBoard() = default;

BrLnkModelBoard::~BrLnkModelBoard() {
    engine::releaseAndClear(lines_);
    engine::releaseAndClear(source_);
    engine::releaseAndClear(sourceDots_);
    engine::releaseAndClear(chains_);
    engine::releaseAndClear(solutionLines_);
}

// The new board is autoreleased: a caller that wants to keep it must retain it.
BrLnkModelBoard* BrLnkModelBoard::create() {
    return engine::autoreleased(new BrLnkModelBoard());
}

// The order of the ids does not matter: (7, 3) and (3, 7) both put 3 in the upper 32 bits and 7 in
// the lower. Casting through uint32 first keeps a negative id from spreading its sign bits over
// the other half.
std::uint64_t BrLnkModelBoard::lineKey(int a, int b) {
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32) | static_cast<std::uint32_t>(high);
}

// Unlike lineKey this keeps the order of its arguments, because a path index and a dot id are
// different things: path 2 with dot 5 is not path 5 with dot 2.
std::uint64_t BrLnkModelBoard::pathKey(int pathIndex, int dotId) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pathIndex)) << 32) |
           static_cast<std::uint32_t>(dotId);
}

// State tests.

bool BrLnkModelBoard::getIsSolved() const {
    // Every solution line drawn; a definition without lines is never solved.
    return solvableLines_ > 0 && drawnSolutionLines_ == solvableLines_;
}

// Adds up the chain lengths and compares them with the number of dots, without asking whether the
// lines are right. Chains of 3 and 4 dots fill a board of 7. A board without dots or chains counts
// as filled, since 0 equals 0.
bool BrLnkModelBoard::getIsFilled() const {
    std::int64_t total = 0;
    if (chains_) {
        for (engine::Ref* chain : *chains_) total += static_cast<engine::Array*>(chain)->count();
    }
    return total == dotsCount_;
}

bool BrLnkModelBoard::getIsEmpty() const {
    return !lines_ || lines_->empty();
}

// Stricter than getIsEmpty: a board without lines but with recorded history is not cleared. A
// missing history counts as an empty one.
bool BrLnkModelBoard::getIsCleared() const {
    return getIsEmpty() && (!getHistory() || getHistory()->getLength() == 0);
}

// Nothing is computed here; getIsSolved reads drawnSolutionLines_, which is adjusted whenever a
// line comes or goes.
void BrLnkModelBoard::calculateSolvedCellsCount() {}

// Setup.

bool BrLnkModelBoard::init(BrGenFormatData* data, BrGenFormatSave* save) {
    // A refusal by the base class returns before any collection of this class has been replaced.
    if (!BrGenModelBoard::init(data, save)) return false;
    engine::releaseAndClear(lines_);
    lines_ = new engine::Array();
    engine::releaseAndClear(chains_);
    chains_ = new engine::Array();
    engine::releaseAndClear(solutionLines_);
    solutionLines_ = new engine::Array();
    engine::releaseAndClear(sourceDots_);
    sourceDots_ = new engine::IntDictionary();
    // The arrays are new and empty already, but the line and chain indexes may still point at
    // objects of the released ones, so they have to be cleared too.
    emptyLinesAndChains();

    multiLinePuzzle_ = false;
    const BrGenModelPuzzleContext* context = getPuzzleContext();
    const BrGenFormatHeader* header = context ? context->getHeader() : nullptr;
    const BrGenFormatCode* code = header ? header->getCode() : nullptr;
    engine::String* variant = code ? code->getVariant() : nullptr;
    // Only a variant that reads as 3 sets the flag; a missing header, code or variant leaves it
    // false.
    if (variant && !variant->empty()) multiLinePuzzle_ = variant->intValue() == 3;

    // Data or a save of another type becomes null in the cast. initCells then sets up a board
    // without dots, or one without saved lines, and init still succeeds.
    initCells(dynamic_cast<BrLnkFormatData*>(data), dynamic_cast<BrLnkFormatSave*>(save));
    setSelectedCell(0, 0);
    return true;
}

// Loads the definition, then the save. It does not empty lines_ or chains_ itself, so lines from
// an earlier call stay. The order of the steps matters: the source gives the height for the lines,
// the dots give the index ranges, and the solution decides which saved lines are accepted.
void BrLnkModelBoard::initCells(BrLnkFormatData* data, BrLnkFormatSave* save) {
    const BrGenFormatDimensions* dimensions = data ? data->getDimensions() : nullptr;
    const int width = dimensions ? dimensions->getWidth() : 0;
    const int height = dimensions ? dimensions->getHeight() : 0;
    if (data && (width <= 0 || height <= 0)) {
        engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                         "BrLnkModelBoard::initCells -> dimensions %d x %d, using 0 for the non-positive side", width,
                         height);
    }
    boardSize_ = engine::Size(static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0)));
    // Must come before buildSolutionLines: lineFromDotToDot takes the height for flipping y from
    // source_. The call also rebuilds the path index.
    setSource(data);

    if (!sourceDots_) sourceDots_ = new engine::IntDictionary();
    sourceDots_->removeAllObjects();
    std::int64_t totalPoints = 0;
    if (data && data->getPaths()) {
        for (engine::Ref* element : *data->getPaths()) {
            auto* path = dynamic_cast<BrLnkFormatPath*>(element);
            if (!path) continue;
            totalPoints += path->getTotalPoints();
            for (BrLnkFormatDot* dot : dotsOf(path)) sourceDots_->setObject(dot, dot->getDotId());
        }
    }
    // The dictionary is assigned to itself for the side effects: maxDotId_ and dotIndex_ are
    // derived again from the entries just read, and getSourceDot depends on them below.
    setSourceDots(sourceDots_);
    // The view sizes arrays from this count: a "totalPoints" sum that does not
    // match the dots read (or overflows) gives way to the dots themselves.
    const auto dotsRead = static_cast<std::int64_t>(sourceDots_->count());
    // Two paths of 4 dots that share one id declare 8 points but fill only 7 dictionary entries,
    // so 7 is used.
    if (totalPoints != dotsRead) {
        if (data) {
            engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                             "BrLnkModelBoard::initCells -> totalPoints add up to %lld for %lld dots, using the dots",
                             static_cast<long long>(totalPoints), static_cast<long long>(dotsRead));
        }
        totalPoints = dotsRead;
    }
    dotsCount_ = static_cast<int>(std::min<std::int64_t>(totalPoints, INT_MAX));

    lineIndex_.reserve(sourceDots_->count());
    // The first and last entries bound the ids because the dictionary is taken to iterate in
    // ascending order: dots 3 to 12 give the range 3..12. Without dots it is 0..0.
    chainIndex_.reset(sourceDots_->count() ? sourceDots_->begin()->first : 0,
                      sourceDots_->count() ? std::prev(sourceDots_->end())->first : 0, sourceDots_->count());

    // The solution first, so the saved lines can be checked against it.
    buildSolutionLines(data);
    // Lines already drawn (initCells called again) are indexed anew against
    // the new solution and dot range.
    rebuildLineIndex();
    rebuildChainIndex();

    // A save marked as solved is rebuilt from the definition's own paths, and the paths stored in
    // the save are not read.
    if (save && save->getSolved()) {
        addAllDotsFromSource();
    } else if (save && save->getSolution() && save->getSolution()->getPaths()) {
        int skipped = 0;
        for (engine::Ref* element : *save->getSolution()->getPaths()) {
            auto* path = dynamic_cast<BrLnkFormatSavePath*>(element);
            const engine::Array* ids = path ? path->getDots() : nullptr;
            if (!ids || ids->count() < 2) continue;
            for (std::size_t i = 0; i + 1 < ids->count(); ++i) {
                const int next = intAt(ids, i + 1);
                const int previous = intAt(ids, i);
                BrLnkFormatDot* a = getSourceDot(next);
                BrLnkFormatDot* b = getSourceDot(previous);
                // An id that the definition does not know is passed over without being counted in
                // skipped, which covers only pairs of known dots.
                if (!a || !b) continue;
                // Only lines the rules could have drawn: anything else would
                // corrupt the chains or the solved count.
                if (!isDrawableLine(next, previous)) {
                    ++skipped;
                    continue;
                }
                // Restoring a save is not a move, so it leaves no history entry and sends no
                // notification.
                addDotToDot(a, b, false, false);
            }
        }
        if (skipped > 0) {
            engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                             "BrLnkModelBoard::initCells -> %d saved line(s) that join no path neighbours skipped",
                             skipped);
        }
    }
}

void BrLnkModelBoard::buildSolutionLines(BrLnkFormatData* data) {
    // Everything is reset before the check for data, so a call without a definition leaves no
    // solution from an earlier one behind.
    maxLineSize_ = 0.0f;
    if (!solutionLines_) solutionLines_ = new engine::Array();
    solutionLines_->removeAllObjects();
    solutionKeys_.clear();
    solvableLines_ = 0;
    if (!data || !data->getPaths()) return;
    if (sourceDots_) {
        solutionKeys_.reserve(sourceDots_->count());
        solutionLines_->reserve(sourceDots_->count());
    }
    for (engine::Ref* element : *data->getPaths()) {
        const std::vector<BrLnkFormatDot*> dots = dotsOf(dynamic_cast<BrLnkFormatPath*>(element));
        float m = 0.0f;
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            BrLnkModelLine* line = lineFromDotToDot(dots[i + 1], dots[i]);
            solutionLines_->addObject(line);
            // The array keeps every line of every path, while the key set tells the distinct ones
            // apart. A line that two paths share is therefore counted once, just as it can be
            // drawn only once.
            const bool added = solutionKeys_.insert(lineKey(line->getDotId1_high(), line->getDotId2_low())).second;
            // A dot listed twice in a row has its key stored but is not counted. isSolutionLine
            // rejects equal ids as well, so the drawn count can still reach the solvable count.
            if (added && line->getDotId1_high() != line->getDotId2_low()) ++solvableLines_;
            // The size of a line is its larger extent along one axis, not its length: from (1, 1)
            // to (4, 3) it is 3.
            m = std::max(m, std::fabs(line->getX1() - line->getX2()));
            m = std::max(m, std::fabs(line->getY1() - line->getY2()));
        }
        maxLineSize_ = std::max(maxLineSize_, m);
    }
}

// Writes the chains into the save, one saved path per chain. A save of another type gets only the
// base class's part.
void BrLnkModelBoard::update(BrGenFormatSave* save) {
    BrGenModelBoard::update(save);
    auto* lnkSave = dynamic_cast<BrLnkFormatSave*>(save);
    if (!lnkSave) return;
    // A solution object is made when the save has none; after setSolution the reference from new
    // is released, so the save is left as its owner.
    if (!lnkSave->getSolution()) {
        auto* solution = new BrLnkFormatSaveSolution();
        lnkSave->setSolution(solution);
        solution->release();
    }
    // The list replaces the old paths even when there are no chains, so saving an emptied board
    // also removes the paths stored before.
    engine::Array* paths = engine::Array::create();
    if (chains_) {
        paths->reserve(chains_->count());
        for (engine::Ref* chain : *chains_) {
            auto* path = new BrLnkFormatSavePath();
            // A copy: the chain goes on changing after the save is built.
            path->setDots(engine::Array::createWithArray(static_cast<engine::Array*>(chain)));
            paths->addObject(path);
            path->release();
        }
    }
    lnkSave->getSolution()->setPaths(paths);
}

// Accessors that keep the indexes in step.

void BrLnkModelBoard::setLines(engine::Array* lines) {
    // Only the line index and the solved count follow the new array; the chains are left as they
    // are.
    engine::assignRetained(lines_, lines);
    rebuildLineIndex();
}

// The solution keys are not refreshed here; initCells calls buildSolutionLines after this for
// that.
void BrLnkModelBoard::setSource(BrLnkFormatData* source) {
    engine::assignRetained(source_, source);
    rebuildPathIndex();
}

void BrLnkModelBoard::setSourceDots(engine::IntDictionary* dots) {
    engine::assignRetained(sourceDots_, dots);
    // Never below 0, even when all ids are negative: ids -3 to -1 give maxDotId_ 0 while the index
    // still covers -3..-1.
    maxDotId_ = 0;
    if (!sourceDots_ || sourceDots_->count() == 0) {
        dotIndex_.reset(0, 0, 0);
        return;
    }
    const int lowest = sourceDots_->begin()->first;
    const int highest = std::prev(sourceDots_->end())->first;
    maxDotId_ = std::max(0, highest);
    dotIndex_.reset(lowest, highest, sourceDots_->count());
    for (const auto& entry : *sourceDots_) {
        if (auto* dot = dynamic_cast<BrLnkFormatDot*>(entry.second)) dotIndex_.set(entry.first, dot);
    }
}

BrLnkFormatDot* BrLnkModelBoard::getSourceDot(int dotId) const {
    return dotIndex_.get(dotId);
}

// Equal ids are refused outright because buildSolutionLines can store the key of a dot joined to
// itself.
bool BrLnkModelBoard::isSolutionLine(int dotIdA, int dotIdB) const {
    return dotIdA != dotIdB && solutionKeys_.count(lineKey(dotIdA, dotIdB)) != 0;
}

// Asks for more than a solution line: the ids must also be consecutive, as the chains expect. In a
// path 1, 2, 3, 7 the pair 2-3 passes, but 3-7 fails with a step of 4. The 64-bit subtraction
// cannot overflow for ids far apart.
bool BrLnkModelBoard::isDrawableLine(int dotIdA, int dotIdB) const {
    const std::int64_t step = static_cast<std::int64_t>(dotIdA) - dotIdB;
    return (step == 1 || step == -1) && isSolutionLine(dotIdA, dotIdB);
}

// Works in two passes: the first finds the range of ids to size the table, the second files each
// dot under its paths. The first path goes into the table and later ones into laterPathsOfDot_, so
// a dot 5 in paths 0 and 2 has a table entry for path 0 and the key (2, 5) in the set.
void BrLnkModelBoard::rebuildPathIndex() {
    laterPathsOfDot_.clear();
    pathEnds_.clear();
    if (!source_ || !source_->getPaths()) {
        firstPathOfDot_.reset(0, 0, 0);
        return;
    }
    const engine::Array* paths = source_->getPaths();
    std::size_t dots = 0;
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (engine::Ref* element : *paths) {
        for (BrLnkFormatDot* dot : dotsOf(dynamic_cast<BrLnkFormatPath*>(element))) {
            ++dots;
            lowest = std::min(lowest, dot->getDotId());
            highest = std::max(highest, dot->getDotId());
        }
    }
    firstPathOfDot_.reset(lowest, highest, dots);
    pathEnds_.reserve(2 * paths->count());
    for (std::size_t k = 0; k < paths->count(); ++k) {
        const std::vector<BrLnkFormatDot*> dots = dotsOf(dynamic_cast<BrLnkFormatPath*>(paths->objectAtIndex(k)));
        if (dots.empty()) continue;
        pathEnds_.insert(dots.front()->getDotId());
        pathEnds_.insert(dots.back()->getDotId());
        // Places count from 1 so that 0 in the table can mean "in no path"; firstPathOf takes the
        // 1 off again.
        const int place = static_cast<int>(k) + 1;
        for (BrLnkFormatDot* dot : dots) {
            const int first = firstPathOfDot_.get(dot->getDotId());
            // A dot repeated within one path finds its own place here and adds nothing.
            if (first == 0) {
                firstPathOfDot_.set(dot->getDotId(), place);
            } else if (first != place) {
                laterPathsOfDot_.insert(pathKey(static_cast<int>(k), dot->getDotId()));
            }
        }
    }
}

// Relies on solutionKeys_ being current, since each line indexed is checked against it to recount
// drawnSolutionLines_.
void BrLnkModelBoard::rebuildLineIndex() {
    lineIndex_.clear();
    lineIndexExact_ = true;
    drawnSolutionLines_ = 0;
    if (!lines_) return;
    for (engine::Ref* element : *lines_) {
        auto* line = dynamic_cast<BrLnkModelLine*>(element);
        if (!line) {
            // An element that is no line, or a second line with the same key, makes the index
            // inexact. The rest is still indexed, so the solved count covers each distinct line
            // once.
            lineIndexExact_ = false;
            continue;
        }
        const int high = line->getDotId1_high();
        const int low = line->getDotId2_low();
        if (!lineIndex_.emplace(lineKey(high, low), line).second) {
            lineIndexExact_ = false;
            continue;
        }
        if (isSolutionLine(high, low)) ++drawnSolutionLines_;
    }
}

// An inexact index is left alone: with duplicates or foreign elements its size differs from the
// array's anyway, and the callers scan the array instead.
void BrLnkModelBoard::syncLineIndex() {
    // The array is handed out by getLines: one that gained or lost lines
    // behind the board's back is indexed again before the index is trusted.
    if (lineIndexExact_ && lines_ && lineIndex_.size() != lines_->count()) rebuildLineIndex();
}

void BrLnkModelBoard::rebuildChainIndex() {
    chainIndex_.clear();
    chainIndexExact_ = true;
    if (!chains_) return;
    for (engine::Ref* element : *chains_) {
        auto* chain = static_cast<engine::Array*>(element);
        for (std::size_t i = 0; i < chain->count(); ++i) {
            const int id = intAt(chain, i);
            // The first chain to list an id keeps it. An id met again, in another chain or the
            // same one, makes the index inexact, and chainOf then searches the arrays.
            if (chainIndex_.get(id)) {
                chainIndexExact_ = false;
            } else {
                chainIndex_.set(id, chain);
            }
        }
    }
}

// The definition, the solution and solvableLines_ stay, so the same puzzle can be drawn again.
// Indexes of empty arrays are exact by definition, which also ends an earlier inexact state.
void BrLnkModelBoard::emptyLinesAndChains() {
    if (lines_) lines_->removeAllObjects();
    if (chains_) chains_->removeAllObjects();
    lineIndex_.clear();
    lineIndexExact_ = true;
    drawnSolutionLines_ = 0;
    chainIndex_.clear();
    chainIndexExact_ = true;
}

// Chains.

engine::Array* BrLnkModelBoard::chainOf(int dotId, bool last) const {
    if (!chains_) return nullptr;
    // With an exact index a dot is in one chain at most, so the first and the last match are the
    // same; the flag matters only for the scan below.
    if (chainIndexExact_) return chainIndex_.get(dotId);
    engine::Array* found = nullptr;
    for (engine::Ref* element : *chains_) {
        auto* chain = static_cast<engine::Array*>(element);
        if (doesArrayOfIntegersContainsInt(chain, dotId)) {
            found = chain;
            if (!last) break;
        }
    }
    return found;
}

// Takes a 64-bit id so that callers can pass dotId + 1 or dotId - 1 without overflow. A null chain
// contains nothing.
bool BrLnkModelBoard::chainContains(const engine::Array* chain, std::int64_t dotId) const {
    if (!chain || !inIntRange(dotId)) return false;
    if (chainIndexExact_) return chainOf(static_cast<int>(dotId), false) == chain;
    return doesArrayOfIntegersContainsInt(chain, static_cast<int>(dotId));
}

int BrLnkModelBoard::placeInChain(const engine::Array* chain, int dotId) const {
    // Chains list consecutive ids, so the place is normally dotId - first.
    if (chainIndexExact_ && !chain->empty()) {
        // In the chain 5, 6, 7 the id 7 gives the guess 2, and the element there confirms it. In
        // 3, 7 the id 7 gives 4, which is past the end, so the search below finds it.
        const std::int64_t guess = static_cast<std::int64_t>(dotId) - intAt(chain, 0);
        if (guess >= 0 && guess < static_cast<std::int64_t>(chain->count()) &&
            intAt(chain, static_cast<std::size_t>(guess)) == dotId) {
            return static_cast<int>(guess);
        }
    }
    return indexOfItemInArrayOfIntegersContainsInt(chain, dotId);
}

// Overwrites what was stored for these ids, which is how a merged chain takes its dots over from
// the two it replaces.
void BrLnkModelBoard::indexChain(engine::Array* chain) {
    for (std::size_t i = 0; i < chain->count(); ++i) chainIndex_.set(intAt(chain, i), chain);
}

void BrLnkModelBoard::unindexChain(const engine::Array* chain) {
    for (std::size_t i = 0; i < chain->count(); ++i) {
        const int id = intAt(chain, i);
        // An entry that already points to another chain is kept.
        if (chainIndex_.get(id) == chain) chainIndex_.erase(id);
    }
}

// The index is not touched, so the caller has to bring it up to date. The chain may be destroyed
// by this call unless someone else holds it.
void BrLnkModelBoard::removeChain(engine::Array* chain) {
    chains_->removeObject(chain);
}

// Lines.

BrLnkModelLine* BrLnkModelBoard::lineFromDotToDot(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const {
    if (!a || !b) return nullptr;
    // The line comes out the same whichever dot is passed first, so it matches its key and can be
    // compared with the solution.
    const BrLnkFormatDot* high = a->getDotId() > b->getDotId() ? a : b;
    const BrLnkFormatDot* low = b->getDotId() < a->getDotId() ? b : a;
    const float height = definitionHeight();
    BrLnkModelLine* line = BrLnkModelLine::create();
    line->setDotId1_high(high->getDotId());
    line->setX1(static_cast<float>(high->getX()));
    // Definitions count y from the top and lines from the bottom: with a height of 10, a dot at y
    // 3 gives a line end at y 7.
    line->setY1(height - static_cast<float>(high->getY()));
    line->setDotId2_low(low->getDotId());
    line->setX2(static_cast<float>(low->getX()));
    line->setY2(height - static_cast<float>(low->getY()));
    // The colour comes from the lower dot, so it does not depend on the direction in which the
    // line was drawn.
    line->setColorId(low->getColorId());
    return line;
}

float BrLnkModelBoard::definitionHeight() const {
    const BrGenFormatDimensions* dimensions = source_ ? source_->getDimensions() : nullptr;
    return dimensions ? static_cast<float>(std::max(dimensions->getHeight(), 0)) : 0.0f;
}

// Draws the line between two dots and joins their chains. A line already drawn returns early,
// without history or notifications. The puzzle's rules are not tested here: initCells and
// replayLine call isDrawableLine before passing on a pair from a save or the history.
void BrLnkModelBoard::addDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify) {
    if (!a || !b || !lines_ || !chains_) return;
    syncLineIndex();
    BrLnkModelLine* line = lineFromDotToDot(a, b);
    const int high = line->getDotId1_high();
    const int low = line->getDotId2_low();
    const std::uint64_t key = lineKey(high, low);
    const bool drawn = lineIndexExact_ ? lineIndex_.count(key) != 0 : doesArrayOfLinesContainsLine(lines_, line);
    if (drawn) return;

    lines_->addObject(line);
    if (lineIndexExact_) {
        lineIndex_.emplace(key, line);
        if (isSolutionLine(high, low)) ++drawnSolutionLines_;
    } else {
        rebuildLineIndex();
    }

    // Remembered now because rebuildChainIndex can change the flag before the last check below.
    const bool exact = chainIndexExact_;
    engine::Array* chainHigh = chainOf(high, true);
    engine::Array* chainLow = chainOf(low, true);
    if (chainHigh && chainLow) {
        auto* merged = new engine::Array();
        merged->addObjectsFromArray(chainLow);
        merged->addObjectsFromArray(chainHigh);
        chains_->addObject(merged);
        merged->release();
        removeChain(chainLow);
        removeChain(chainHigh);
        // Only the pointers are compared, as the old chains may be gone by now. If both dots were
        // already in one chain, the merged one lists its ids twice and a full rebuild has to
        // notice that.
        if (exact && chainLow != chainHigh) {
            indexChain(merged);
        } else {
            rebuildChainIndex();
        }
    } else if (chainLow) {
        chainLow->addObject(boxed(high));
        if (exact) chainIndex_.set(high, chainLow);
    } else if (chainHigh) {
        chainHigh->insertObject(boxed(low), 0);
        if (exact) chainIndex_.set(low, chainHigh);
    } else {
        auto* chain = new engine::Array();
        chain->addObject(boxed(low));
        chain->addObject(boxed(high));
        chains_->addObject(chain);
        chain->release();
        if (exact && low != high) {
            chainIndex_.set(low, chain);
            chainIndex_.set(high, chain);
        } else {
            rebuildChainIndex();
        }
    }
    // An index that was inexact is rebuilt after every change, which also makes it exact again
    // once no id is listed twice.
    if (!exact) rebuildChainIndex();

    if (addToHistory && getHistory()) {
        startHistoryGroup();
        // The entry names the pair as cell a and from value b, with 1 for a line added;
        // removeDotFromDot writes 0 instead. replayLine reads them back in the same places.
        getHistory()->add(
            BrGenModelCellHistoryNode::create(HISTORY_LINE, a->getDotId(), boxed(b->getDotId()), boxed(1), nullptr));
        endHistoryGroup();
    }
    if (notify) {
        // The first event names the dots as high and low, the second in the order the caller gave
        // them.
        dispatchEvent(NOTIFY_LINES_CHANGED, high, boxed(low), boxed(1));
        dispatchEvent(NOTIFY_CELL_CHANGED, a->getDotId(), boxed(b->getDotId()), boxed(1));
    }
}

// The caller holds a reference to line.
void BrLnkModelBoard::removeDrawnLine(BrLnkModelLine* line) {
    // An inexact index cannot be patched by key, as duplicates share one, so the array is changed
    // and everything is counted again.
    if (!lineIndexExact_) {
        lines_->removeObject(line);  // the first occurrence
        rebuildLineIndex();
        return;
    }
    // Each line is drawn once, and the line undone is nearly always the last
    // one drawn: search from the end.
    const std::vector<engine::Ref*>& items = lines_->data();
    // The test comes before the decrement, so the unsigned index stops at 0 instead of wrapping
    // round.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i] == line) {
            lines_->removeObjectAtIndex(i);
            break;
        }
    }
    // The ids are read after the line has left lines_, which is why the caller must hold a
    // reference.
    lineIndex_.erase(lineKey(line->getDotId1_high(), line->getDotId2_low()));
    if (isSolutionLine(line->getDotId1_high(), line->getDotId2_low())) --drawnSolutionLines_;
}

// Removes the line between two dots and cuts the chain there. The order of the arguments counts: a
// is the dot looked up in the chain and the place of the cut, and b tells which side loses it.
void BrLnkModelBoard::removeDotFromDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify) {
    if (!a || !b || !lines_ || !chains_) return;
    syncLineIndex();
    const int idA = a->getDotId();
    const int idB = b->getDotId();

    BrLnkModelLine* found = nullptr;
    if (lineIndexExact_) {
        const auto it = lineIndex_.find(lineKey(idA, idB));
        if (it != lineIndex_.end()) found = it->second;
    } else {
        for (engine::Ref* element : *lines_) {
            auto* line = dynamic_cast<BrLnkModelLine*>(element);
            if (line && ((line->getDotId1_high() == idA && line->getDotId2_low() == idB) ||
                         (line->getDotId1_high() == idB && line->getDotId2_low() == idA))) {
                found = line;
                break;
            }
        }
    }
    if (found) {
        // Held until the end of the method: removal drops the array's reference, and the
        // notification still reads the ids.
        found->retain();
        removeDrawnLine(found);
    }

    // Without a drawn line there is nothing to split: a stale entry must not
    // cut a chain (which would drop a drawn line from the next save).
    if (found) {
        const bool exact = chainIndexExact_;
        engine::Array* chain = chainOf(idA, false);
        if (chain) {
            const int place = placeInChain(chain, idA);
            const int count = static_cast<int>(chain->count());
            // A dot strictly inside its chain splits it in two; one at either end is only taken
            // off, in the branch further down.
            if (place > 0 && place < count - 1) {
                // The halves are filled from the chain after it has left chains_, so it must be
                // kept alive until then.
                chain->retain();
                removeChain(chain);
                auto* first = new engine::Array();
                auto* second = new engine::Array();
                for (int i = 0; i < count; ++i) {
                    if (i <= place) first->addObject(chain->objectAtIndex(static_cast<std::size_t>(i)));
                    if (i >= place) second->addObject(chain->objectAtIndex(static_cast<std::size_t>(i)));
                }
                // Both halves start out with a, and the one that holds b gives it up. Cutting 3
                // from 2 in 1, 2, 3, 4, 5 makes 1, 2, 3 and 3, 4, 5, then 1, 2 and 3, 4, 5.
                // Cutting 3 from 4 leaves 1, 2, 3 and 4, 5.
                if (doesArrayOfIntegersContainsInt(first, idB)) {
                    removeItemInArrayOfIntegersContainsInt(first, idA);
                } else if (doesArrayOfIntegersContainsInt(second, idB)) {
                    removeItemInArrayOfIntegersContainsInt(second, idA);
                }
                // A chain needs two dots. Cutting 2 from 1 in 1, 2, 3 leaves a lone 1, which is
                // dropped, and 2, 3.
                const bool keepFirst = first->count() > 1;
                const bool keepSecond = second->count() > 1;
                if (keepFirst) chains_->addObject(first);
                if (keepSecond) chains_->addObject(second);
                if (exact) {
                    // Clears the entry of a dot whose half is dropped too; it would otherwise
                    // point at the released chain.
                    unindexChain(chain);
                    if (keepFirst) indexChain(first);
                    if (keepSecond) indexChain(second);
                    // Both halves keep idA when b was in neither: recount.
                    if (keepFirst && keepSecond && doesArrayOfIntegersContainsInt(first, idA) &&
                        doesArrayOfIntegersContainsInt(second, idA)) {
                        rebuildChainIndex();
                    }
                }
                first->release();
                second->release();
                chain->release();
            } else if (place >= 0) {
                // At an end a has one neighbour only: 3, 4, 5 without 3 becomes 4, 5. From a chain
                // of two a single dot remains, and the chain goes as well.
                chain->removeObjectAtIndex(static_cast<std::size_t>(place));
                if (exact) chainIndex_.erase(idA);
                if (chain->count() < 2) {
                    // Has to run before removeChain, which may free the array it reads.
                    if (exact) unindexChain(chain);
                    removeChain(chain);
                }
            }
        }
        if (!exact) rebuildChainIndex();
    }

    if (addToHistory && found && getHistory()) {
        startHistoryGroup();
        getHistory()->add(BrGenModelCellHistoryNode::create(HISTORY_LINE, idA, boxed(idB), boxed(0), nullptr));
        endHistoryGroup();
    }
    // The lines event is sent only if a line really went, while the cell event goes out even when
    // nothing was found.
    if (notify) {
        if (found)
            dispatchEvent(NOTIFY_LINES_CHANGED, found->getDotId1_high(), boxed(found->getDotId2_low()), boxed(0));
        dispatchEvent(NOTIFY_CELL_CHANGED, idA, boxed(idB), boxed(0));
    }
    if (found) found->release();
}

// Joins the dots of each path in the order they are listed, silently and without history. Lines
// already present are skipped by addDotToDot, so a line shared by two paths is drawn once.
void BrLnkModelBoard::addAllDotsFromSource() {
    if (!source_ || !source_->getPaths()) return;
    for (engine::Ref* element : *source_->getPaths()) {
        const std::vector<BrLnkFormatDot*> dots = dotsOf(dynamic_cast<BrLnkFormatPath*>(element));
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            // A dot listed twice in a row is no line.
            if (dots[i + 1]->getDotId() != dots[i]->getDotId()) addDotToDot(dots[i + 1], dots[i], false, false);
        }
    }
}

void BrLnkModelBoard::resetHistory() {
    if (getHistory()) getHistory()->reset();
}

void BrLnkModelBoard::clear() {
    emptyLinesAndChains();
    BrGenModelBoard::clear();
}

// The player's lines are dropped first, so wrong ones do not remain beside the solution. The
// drawing itself records no history.
void BrLnkModelBoard::solve() {
    emptyLinesAndChains();
    addAllDotsFromSource();
    BrGenModelBoard::solve();
}

// Connection rules.

int BrLnkModelBoard::firstPathOf(int dotId) const {
    // The table counts paths from 1, so place 3 is index 2, and a dot in no path gives -1.
    return firstPathOfDot_.get(dotId) - 1;
}

// Most lookups end at the first path; the set is asked only for dots that appear in a later path
// as well.
bool BrLnkModelBoard::pathHasDot(int pathIndex, std::int64_t dotId) const {
    if (!inIntRange(dotId)) return false;
    const int id = static_cast<int>(dotId);
    if (firstPathOf(id) == pathIndex) return true;
    return !laterPathsOfDot_.empty() && laterPathsOfDot_.count(pathKey(pathIndex, id)) != 0;
}

// The next dot is the one with the id one higher, if it is in the first path of this dot. With
// paths 1 to 4 and 5 to 8, dot 4 has no next dot although 5 exists.
BrLnkFormatDot* BrLnkModelBoard::nextDotForDot(const BrLnkFormatDot* dot) const {
    if (!dot) return nullptr;
    const int path = firstPathOf(dot->getDotId());
    const std::int64_t next = static_cast<std::int64_t>(dot->getDotId()) + 1;
    if (path < 0 || !pathHasDot(path, next)) return nullptr;
    return getSourceDot(static_cast<int>(next));
}

BrLnkFormatDot* BrLnkModelBoard::prevDotForDot(const BrLnkFormatDot* dot) const {
    if (!dot) return nullptr;
    const int path = firstPathOf(dot->getDotId());
    const std::int64_t previous = static_cast<std::int64_t>(dot->getDotId()) - 1;
    if (path < 0 || !pathHasDot(path, previous)) return nullptr;
    return getSourceDot(static_cast<int>(previous));
}

// Gives 1 when dot comes right after other, -1 when right before, and 0 otherwise: dot 6 and other
// 5 in one path give 1. The path is the first one that holds other.
int BrLnkModelBoard::isDotSuccededOrPrecededDot(const BrLnkFormatDot* dot, const BrLnkFormatDot* other) const {
    if (!dot || !other) return 0;
    const int path = firstPathOf(other->getDotId());
    if (path < 0 || !pathHasDot(path, dot->getDotId())) return 0;
    const std::int64_t step = static_cast<std::int64_t>(dot->getDotId()) - other->getDotId();
    return step == 1 ? 1 : (step == -1 ? -1 : 0);
}

// A shared dot that ends one path counts as an ending dot even if it lies inside another.
bool BrLnkModelBoard::isSourcePathEndingDot(const BrLnkFormatDot* dot) const {
    return dot && pathEnds_.count(dot->getDotId()) != 0;
}

bool BrLnkModelBoard::isAloneOrPathEndingDot(const BrLnkFormatDot* dot) const {
    if (!dot) return false;
    const engine::Array* chain = chainOf(dot->getDotId(), false);
    // A dot in no chain has no line yet and counts as alone. In the chain 3, 4, 5 the dots 3 and 5
    // pass and 4 does not.
    if (!chain || chain->empty()) return true;
    return intAt(chain, 0) == dot->getDotId() || intAt(chain, chain->count() - 1) == dot->getDotId();
}

// Counts the neighbours dotId + 1 and dotId - 1 in the dot's own chain. A dot that ends a source
// path needs exactly one, any other needs both.
bool BrLnkModelBoard::isDotCompleted(int dotId) const {
    int count = 0;
    if (const engine::Array* chain = chainOf(dotId, false)) {
        if (chainContains(chain, static_cast<std::int64_t>(dotId) + 1)) ++count;
        if (chainContains(chain, static_cast<std::int64_t>(dotId) - 1)) ++count;
    }
    const BrLnkFormatDot* dot = getSourceDot(dotId);
    return dot && isSourcePathEndingDot(dot) ? count == 1 : count == 2;
}

float BrLnkModelBoard::distanceToDotFromPoint(const BrLnkFormatDot* dot, const engine::Point& point) const {
    if (!dot) return 0.0f;
    const double x = point.x;
    // The point's y counts from the bottom, the dot's from the top: with a height of 10, a point
    // at y 7 is compared as 3.
    const double y = static_cast<double>(definitionHeight()) - point.y;
    return static_cast<float>(std::hypot(x - dot->getX(), y - dot->getY()));
}

BrLnkFormatDot* BrLnkModelBoard::nearestDotToPoint(const engine::Point& point, float& distance) const {
    const double x = point.x;
    const double y = static_cast<double>(definitionHeight()) - point.y;
    // The starting limit exceeds the board's diagonal, so for a point on the board a dot on the
    // board always beats it: 10 x 10 gives 15 against about 14.1.
    distance = 1.5f * std::max(boardSize_.width, boardSize_.height);
    BrLnkFormatDot* nearest = nullptr;
    if (!source_ || !source_->getPaths()) return nullptr;
    bool firstPath = true;
    for (engine::Ref* element : *source_->getPaths()) {
        auto* path = dynamic_cast<BrLnkFormatPath*>(element);
        if (!path) continue;
        const std::vector<BrLnkFormatDot*> dots = dotsOf(path);
        if (firstPath) {
            // The fallback for a point beyond the limit from every dot: the first path's first dot
            // is returned while distance stays at the limit.
            nearest = dots.empty() ? nullptr : dots.front();
            firstPath = false;
        }
        for (BrLnkFormatDot* dot : dots) {
            const auto d = static_cast<float>(std::hypot(x - dot->getX(), y - dot->getY()));
            // A strict comparison, so of two dots equally far away the earlier one wins.
            if (d < distance) {
                distance = d;
                nearest = dot;
            }
        }
    }
    return nearest;
}

// Collects the drawn lines whose pair is in no path of the solution. The result is an autoreleased
// array, empty rather than null when there is nothing to report.
engine::Array* BrLnkModelBoard::arrayOfInvalidLines() const {
    engine::Array* invalid = engine::Array::create();
    if (!lines_) return invalid;
    for (engine::Ref* element : *lines_) {
        auto* line = dynamic_cast<BrLnkModelLine*>(element);
        if (line && solutionKeys_.count(lineKey(line->getDotId1_high(), line->getDotId2_low())) == 0) {
            invalid->addObject(line);
        }
    }
    return invalid;
}

void BrLnkModelBoard::activeDotChangedByPress(BrLnkFormatDot* dot, BrLnkFormatDot* previous) {
    // The id 0 stands for no dot, both in the history entry and in the notification.
    const int dotId = dot ? dot->getDotId() : 0;
    const int previousId = previous ? previous->getDotId() : 0;
    startHistoryGroup();
    if (getHistory()) {
        // Keeps both ids so that undo can return to the previous dot and redo can go to the new
        // one.
        getHistory()->add(
            BrGenModelCellHistoryNode::create(HISTORY_ACTIVE_DOT, dotId, boxed(previousId), boxed(dotId), nullptr));
    }
    endHistoryGroup();
    dispatchEvent(NOTIFY_ACTIVE_DOT_CHANGED, dotId, nullptr, nullptr);
}

// Undo and redo of one entry.

void BrLnkModelBoard::replayLine(BrGenModelCellHistoryNode* entry, bool forwards) {
    BrLnkFormatDot* a = getSourceDot(entry->getCellIndex());
    BrLnkFormatDot* b = getSourceDot(BrGenModelCellHistoryNode::intOf(entry->getFromValue()));
    // Entries from a damaged or foreign file may name any pair: only lines the
    // rules could have drawn are replayed.
    if (!a || !b || !isDrawableLine(a->getDotId(), b->getDotId())) return;
    const bool added = BrGenModelCellHistoryNode::intOf(entry->getToValue()) != 0;
    // Undoing a removal adds the line and undoing an addition removes it; redo repeats what was
    // done. The replay records no history of its own but does notify.
    if (forwards == added) {
        addDotToDot(a, b, false, true);
    } else {
        removeDotFromDot(a, b, false, true);
    }
}

// Two events in a fixed order: the request to make this dot active, then the report that it
// changed. activeDotChangedByPress sends only the report.
void BrLnkModelBoard::postActiveDot(int dotId) {
    dispatchEvent(NOTIFY_SET_ACTIVE_DOT, dotId, nullptr, nullptr);
    dispatchEvent(NOTIFY_ACTIVE_DOT_CHANGED, dotId, nullptr, nullptr);
}

void BrLnkModelBoard::actualUndo(BrGenModelCellHistoryNode* entry) {
    if (!entry) return;
    if (entry->isDataType(HISTORY_LINE)) {
        replayLine(entry, false);
    } else if (entry->isDataType(HISTORY_ACTIVE_DOT)) {
        // Undo goes back to the from value, the dot active before; actualRedo takes the to value.
        // Other entry types are left to the base class.
        postActiveDot(BrGenModelCellHistoryNode::intOf(entry->getFromValue()));
    } else {
        BrGenModelBoard::actualUndo(entry);
    }
}

void BrLnkModelBoard::actualRedo(BrGenModelCellHistoryNode* entry) {
    if (!entry) return;
    if (entry->isDataType(HISTORY_LINE)) {
        replayLine(entry, true);
    } else if (entry->isDataType(HISTORY_ACTIVE_DOT)) {
        postActiveDot(BrGenModelCellHistoryNode::intOf(entry->getToValue()));
    } else {
        BrGenModelBoard::actualRedo(entry);
    }
}
