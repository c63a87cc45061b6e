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

// Ids are widened to 64 bits before 1 is added or subtracted; this check rejects a neighbour such
// as 2147483648, one past INT_MAX, before it is narrowed again.
bool inIntRange(std::int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

const std::vector<BrLnkFormatDot*>& dotsOf(const engine::Ref* element) {
    static const std::vector<BrLnkFormatDot*> none;
    const auto* path = dynamic_cast<const BrLnkFormatPath*>(element);
    return path ? path->getTypedDots() : none;
}

// Lines per slab block: 8 KB.
constexpr std::size_t kLinesPerBlock = 256;

}  // namespace

class BrLnkModelBoard::LineBatch {
public:
    explicit LineBatch(const BrLnkModelBoard& board)
        : board_(board), previous_(board.lineSlab_), slab_(sizeof(BrLnkModelLine), kLinesPerBlock) {
        board_.lineSlab_ = &slab_;
    }
    ~LineBatch() { board_.lineSlab_ = previous_; }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

private:
    const BrLnkModelBoard& board_;
    engine::Slab* previous_;
    engine::Slab slab_;
};

BrLnkModelBoard::BrLnkModelBoard() = default;

BrLnkModelBoard::~BrLnkModelBoard() {
    engine::releaseAndClear(lines_);
    engine::releaseAndClear(source_);
    engine::releaseAndClear(sourceDots_);
    engine::releaseAndClear(chainsView_);
    engine::releaseAndClear(solutionLines_);
    engine::releaseAndClear(solutionSource_);
    releaseHeldDots();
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

bool BrLnkModelBoard::isStep(int a, int b) {
    const std::int64_t step = static_cast<std::int64_t>(a) - b;
    return step == 1 || step == -1;
}

// State tests.

bool BrLnkModelBoard::getIsSolved() const {
    // Every solution line drawn; a definition without lines is never solved.
    return solvableLines_ > 0 && drawnSolutionLines_ == solvableLines_;
}

bool BrLnkModelBoard::getIsFilled() const {
    return chains_.totalLength() == dotsCount_;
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
    if (!BrGenModelBoard::init(data, save)) return false;
    engine::releaseAndClear(lines_);
    lines_ = new engine::Array();
    engine::releaseAndClear(solutionLines_);
    engine::releaseAndClear(sourceDots_);
    sourceDotsStale_ = true;
    emptyLinesAndChains();

    multiLinePuzzle_ = false;
    const BrGenModelPuzzleContext* context = getPuzzleContext();
    const BrGenFormatHeader* header = context ? context->getHeader() : nullptr;
    const BrGenFormatCode* code = header ? header->getCode() : nullptr;
    engine::String* variant = code ? code->getVariant() : nullptr;
    if (variant && !variant->empty()) multiLinePuzzle_ = variant->intValue() == 3;

    initCells(dynamic_cast<BrLnkFormatData*>(data), dynamic_cast<BrLnkFormatSave*>(save));
    setSelectedCell(0, 0);
    return true;
}

void BrLnkModelBoard::releaseHeldDots() {
    for (BrLnkFormatDot* dot : heldDots_) dot->release();
    heldDots_.clear();
}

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

    // Source = data; every dot of every path is held and indexed, with the
    // paths and the solution, in one pass over the dots (the dictionary of
    // getSourceDots is made from them only when someone asks for it).
    engine::assignRetained(source_, data);
    releaseHeldDots();
    const DefinitionCounts counts = indexDefinition();
    std::int64_t totalPoints = counts.totalPoints;
    const auto dotsRead = static_cast<std::int64_t>(counts.distinctDots);
    // The view sizes arrays from this count: a "totalPoints" sum that does not
    // match the dots read (or overflows) gives way to the dots themselves.
    if (totalPoints != dotsRead) {
        if (data) {
            engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                             "BrLnkModelBoard::initCells -> totalPoints add up to %lld for %lld dots, using the dots",
                             static_cast<long long>(totalPoints), static_cast<long long>(dotsRead));
        }
        totalPoints = dotsRead;
    }
    dotsCount_ = static_cast<int>(std::min<std::int64_t>(totalPoints, INT_MAX));

    // Lines already drawn (initCells called again) are indexed anew against
    // the new solution and dot range.
    rebuildLineIndex();

    const LineBatch batch(*this);
    if (save && save->getSolved()) {
        addAllDotsFromSource();
    } else if (save && save->getSolution() && save->getSolution()->getPaths()) {
        replaySavedLines(save->getSolution()->getPaths());
    }
}

inline void BrLnkModelBoard::addSolutionPair(int high, int low) {
    if (isSolutionPair(high, low)) return;
    if (isStep(high, low)) {
        solutionByLow_.set(low, 1);
    } else {
        solutionOther_.insert(lineKey(high, low));
    }
    if (high != low) ++solvableLines_;
}

BrLnkModelBoard::DefinitionCounts BrLnkModelBoard::indexDefinition() {
    DefinitionCounts counts;
    laterPathsOfDot_.clear();
    pathEnds_.clear();
    engine::assignRetained(solutionSource_, source_);
    engine::releaseAndClear(solutionLines_);
    solutionOther_.clear();
    solvableLines_ = 0;
    maxLineSize_ = 0.0f;
    maxDotId_ = 0;
    sourceDotsStale_ = true;

    // The dots of each element of the paths (none for an element that is no
    // path), and their range.
    std::vector<const std::vector<BrLnkFormatDot*>*> paths;
    std::size_t dots = 0;
    int lowest = INT_MAX;
    int highest = INT_MIN;
    if (source_ && source_->getPaths()) {
        paths.reserve(source_->getPaths()->count());
        for (engine::Ref* element : *source_->getPaths()) {
            const auto* path = dynamic_cast<const BrLnkFormatPath*>(element);
            if (!path) {
                paths.push_back(nullptr);
                continue;
            }
            counts.totalPoints += path->getTotalPoints();
            const std::vector<BrLnkFormatDot*>& typed = path->getTypedDots();
            paths.push_back(&typed);
            dots += typed.size();
            for (const BrLnkFormatDot* dot : typed) {
                lowest = std::min(lowest, dot->getDotId());
                highest = std::max(highest, dot->getDotId());
            }
        }
    }
    if (dots == 0) {
        dotIndex_.reset(0, 0, 0);
        firstPathOfDot_.reset(0, 0, 0);
        solutionByLow_.reset(0, 0, 0);
        drawnByLow_.reset(0, 0, 0);
        return counts;
    }
    maxDotId_ = std::max(0, highest);
    dotIndex_.reset(lowest, highest, dots);
    firstPathOfDot_.reset(lowest, highest, dots);
    solutionByLow_.reset(lowest, highest, dots);
    drawnByLow_.reset(lowest, highest, dots);
    heldDots_.reserve(dots);
    pathEnds_.reserve(2 * paths.size());

    const float height = definitionHeight();
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!paths[k] || paths[k]->empty()) continue;
        const std::vector<BrLnkFormatDot*>& typed = *paths[k];
        pathEnds_.insert(typed.front()->getDotId());
        pathEnds_.insert(typed.back()->getDotId());
        const int place = static_cast<int>(k) + 1;
        // The running maximum extent of the path's lines, and the previous dot.
        float m = 0.0f;
        int previousId = 0;
        float previousX = 0.0f;
        float previousY = 0.0f;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            BrLnkFormatDot* dot = typed[i];
            const int id = dot->getDotId();
            dot->retain();
            heldDots_.push_back(dot);
            // A later dot with the same id replaces an earlier one.
            if (!dotIndex_.get(id)) ++counts.distinctDots;
            dotIndex_.set(id, dot);
            const int first = firstPathOfDot_.get(id);
            if (first == 0) {
                firstPathOfDot_.set(id, place);
            } else if (first != place) {
                laterPathsOfDot_.insert(pathKey(static_cast<int>(k), id));
            }
            const auto x = static_cast<float>(dot->getX());
            const float y = height - static_cast<float>(dot->getY());
            if (i > 0) {
                // The solution line of this dot and the one before it.
                addSolutionPair(std::max(id, previousId), std::min(id, previousId));
                m = std::max(m, std::fabs(x - previousX));
                m = std::max(m, std::fabs(y - previousY));
            }
            previousId = id;
            previousX = x;
            previousY = y;
        }
        maxLineSize_ = std::max(maxLineSize_, m);
    }
    return counts;
}

void BrLnkModelBoard::replaySavedLines(const engine::Array* savedPaths) {
    // The lines go in as addDotToDot(dot of ids[i + 1], dot of ids[i], false,
    // false) puts them, that work done here once per line: each is drawable,
    // so a step between ids one apart and a solution line.
    syncLineIndex();
    const float height = definitionHeight();
    int skipped = 0;
    for (engine::Ref* element : *savedPaths) {
        auto* path = dynamic_cast<BrLnkFormatSavePath*>(element);
        if (!path) continue;
        const std::vector<int>& ids = path->getDotIds();
        for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
            const int next = ids[i + 1];
            const int previous = ids[i];
            BrLnkFormatDot* a = getSourceDot(next);
            BrLnkFormatDot* b = getSourceDot(previous);
            if (!a || !b) continue;
            // Only lines the rules could have drawn: anything else would
            // corrupt the chains or the solved count.
            if (!isDrawableLine(next, previous)) {
                ++skipped;
                continue;
            }
            if (!lineIndexExact_) {
                addDotToDot(a, b, false, false);
                continue;
            }
            const int high = std::max(next, previous);
            const int low = std::min(next, previous);
            if (drawnByLow_.get(low)) continue;
            BrLnkModelLine* line = next > previous ? newLine(a, b, height) : newLine(b, a, height);
            lines_->addObject(line);
            line->release();  // the array holds it
            drawnByLow_.set(low, line);
            ++drawnIndexed_;
            ++drawnSolutionLines_;
            chains_.add(low, high);
        }
    }
    if (skipped > 0) {
        engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                         "BrLnkModelBoard::initCells -> %d saved line(s) that join no path neighbours skipped", skipped);
    }
}

std::size_t BrLnkModelBoard::indexSourceDots() {
    maxDotId_ = 0;
    sourceDotsStale_ = true;
    if (heldDots_.empty()) {
        dotIndex_.reset(0, 0, 0);
        solutionByLow_.reset(0, 0, 0);
        drawnByLow_.reset(0, 0, 0);
        return 0;
    }
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (const BrLnkFormatDot* dot : heldDots_) {
        lowest = std::min(lowest, dot->getDotId());
        highest = std::max(highest, dot->getDotId());
    }
    maxDotId_ = std::max(0, highest);
    dotIndex_.reset(lowest, highest, heldDots_.size());
    solutionByLow_.reset(lowest, highest, heldDots_.size());
    drawnByLow_.reset(lowest, highest, heldDots_.size());
    std::size_t distinct = 0;
    // A later dot with the same id replaces an earlier one.
    for (BrLnkFormatDot* dot : heldDots_) {
        if (!dotIndex_.get(dot->getDotId())) ++distinct;
        dotIndex_.set(dot->getDotId(), dot);
    }
    return distinct;
}

engine::Array* BrLnkModelBoard::getSolutionLines() const {
    if (!solutionLines_ && solutionSource_) {
        solutionLines_ = new engine::Array();
        if (solutionSource_->getPaths()) {
            const LineBatch batch(*this);
            solutionLines_->reserve(heldDots_.size());
            for (engine::Ref* element : *solutionSource_->getPaths()) {
                const std::vector<BrLnkFormatDot*>& dots = dotsOf(element);
                for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
                    BrLnkModelLine* line = newLine(dots[i + 1], dots[i]);
                    solutionLines_->addObject(line);
                    line->release();  // the array holds it
                }
            }
        }
    }
    return solutionLines_;
}

void BrLnkModelBoard::update(BrGenFormatSave* save) {
    BrGenModelBoard::update(save);
    auto* lnkSave = dynamic_cast<BrLnkFormatSave*>(save);
    if (!lnkSave) return;
    if (!lnkSave->getSolution()) {
        auto* solution = new BrLnkFormatSaveSolution();
        lnkSave->setSolution(solution);
        solution->release();
    }
    engine::Array* paths = engine::Array::create();
    paths->reserve(chains_.count());
    auto addPath = [paths](std::vector<int> ids) {
        auto* path = new BrLnkFormatSavePath();
        path->setDotIds(std::move(ids));
        paths->addObject(path);
        path->release();
    };
    const bool intervals = chains_.forEachInterval([&addPath](int first, int last) {
        std::vector<int> ids;
        ids.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(last) - first + 1));
        for (std::int64_t id = first; id <= last; ++id) ids.push_back(static_cast<int>(id));
        addPath(std::move(ids));
    });
    if (!intervals) {
        for (std::vector<int>& chain : chains_.toVectors()) addPath(std::move(chain));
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

engine::IntDictionary* BrLnkModelBoard::getSourceDots() const {
    if (sourceDotsStale_) {
        if (!sourceDots_) sourceDots_ = new engine::IntDictionary();
        sourceDots_->removeAllObjects();
        for (BrLnkFormatDot* dot : heldDots_) sourceDots_->setObject(dot, dot->getDotId());
        sourceDotsStale_ = false;
    }
    return sourceDots_;
}

void BrLnkModelBoard::setSourceDots(engine::IntDictionary* dots) {
    if (dots == sourceDots_ && !sourceDotsStale_) return;
    engine::assignRetained(sourceDots_, dots);
    releaseHeldDots();
    if (sourceDots_) {
        heldDots_.reserve(sourceDots_->count());
        for (const auto& entry : *sourceDots_) {
            auto* dot = dynamic_cast<BrLnkFormatDot*>(entry.second);
            if (!dot) continue;
            dot->retain();
            heldDots_.push_back(dot);
        }
    }
    indexSourceDots();
    // The dictionary given is the one handed out, as it stands.
    sourceDotsStale_ = false;
    buildSolutionIndex();
    rebuildLineIndex();
}

BrLnkFormatDot* BrLnkModelBoard::getSourceDot(int dotId) const {
    return dotIndex_.get(dotId);
}

bool BrLnkModelBoard::isSolutionPair(int high, int low) const {
    if (isStep(high, low)) return solutionByLow_.get(std::min(high, low));
    return !solutionOther_.empty() && solutionOther_.count(lineKey(high, low)) != 0;
}

BrLnkModelLine* BrLnkModelBoard::drawnLine(int high, int low) const {
    if (isStep(high, low)) return drawnByLow_.get(std::min(high, low));
    if (drawnOther_.empty()) return nullptr;
    const auto it = drawnOther_.find(lineKey(high, low));
    return it == drawnOther_.end() ? nullptr : it->second;
}

bool BrLnkModelBoard::isSolutionLine(int dotIdA, int dotIdB) const {
    return dotIdA != dotIdB && isSolutionPair(dotIdA, dotIdB);
}

bool BrLnkModelBoard::isDrawableLine(int dotIdA, int dotIdB) const {
    return isStep(dotIdA, dotIdB) && isSolutionLine(dotIdA, dotIdB);
}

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
        for (const BrLnkFormatDot* dot : dotsOf(element)) {
            ++dots;
            lowest = std::min(lowest, dot->getDotId());
            highest = std::max(highest, dot->getDotId());
        }
    }
    firstPathOfDot_.reset(lowest, highest, dots);
    pathEnds_.reserve(2 * paths->count());
    for (std::size_t k = 0; k < paths->count(); ++k) {
        const std::vector<BrLnkFormatDot*>& dots = dotsOf(paths->objectAtIndex(k));
        if (dots.empty()) continue;
        pathEnds_.insert(dots.front()->getDotId());
        pathEnds_.insert(dots.back()->getDotId());
        const int place = static_cast<int>(k) + 1;
        for (const BrLnkFormatDot* dot : dots) {
            const int first = firstPathOfDot_.get(dot->getDotId());
            if (first == 0) {
                firstPathOfDot_.set(dot->getDotId(), place);
            } else if (first != place) {
                laterPathsOfDot_.insert(pathKey(static_cast<int>(k), dot->getDotId()));
            }
        }
    }
}

void BrLnkModelBoard::buildSolutionIndex() {
    solutionByLow_.clear();
    solutionOther_.clear();
    solvableLines_ = 0;
    if (!solutionSource_ || !solutionSource_->getPaths()) return;
    for (engine::Ref* element : *solutionSource_->getPaths()) {
        const std::vector<BrLnkFormatDot*>& dots = dotsOf(element);
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            const int a = dots[i + 1]->getDotId();
            const int b = dots[i]->getDotId();
            addSolutionPair(std::max(a, b), std::min(a, b));
        }
    }
}

void BrLnkModelBoard::indexDrawnLine(BrLnkModelLine* line) {
    const int high = line->getDotId1_high();
    const int low = line->getDotId2_low();
    if (isStep(high, low)) {
        drawnByLow_.set(std::min(high, low), line);
    } else {
        drawnOther_.emplace(lineKey(high, low), line);
    }
    ++drawnIndexed_;
    if (isSolutionLine(high, low)) ++drawnSolutionLines_;
}

void BrLnkModelBoard::unindexDrawnLine(const BrLnkModelLine* line) {
    const int high = line->getDotId1_high();
    const int low = line->getDotId2_low();
    if (isStep(high, low)) {
        drawnByLow_.erase(std::min(high, low));
    } else {
        drawnOther_.erase(lineKey(high, low));
    }
    --drawnIndexed_;
    if (isSolutionLine(high, low)) --drawnSolutionLines_;
}

void BrLnkModelBoard::clearLineIndex() {
    drawnByLow_.clear();
    drawnOther_.clear();
    drawnIndexed_ = 0;
    lineIndexExact_ = true;
    drawnSolutionLines_ = 0;
}

void BrLnkModelBoard::rebuildLineIndex() {
    clearLineIndex();
    if (!lines_) return;
    for (engine::Ref* element : *lines_) {
        auto* line = dynamic_cast<BrLnkModelLine*>(element);
        if (!line || drawnLine(line->getDotId1_high(), line->getDotId2_low())) {
            lineIndexExact_ = false;
            continue;
        }
        indexDrawnLine(line);
    }
}

void BrLnkModelBoard::syncLineIndex() {
    // The array is handed out by getLines: one that gained or lost lines
    // behind the board's back is indexed again before the index is trusted.
    if (lineIndexExact_ && lines_ && drawnIndexed_ != lines_->count()) rebuildLineIndex();
}

void BrLnkModelBoard::emptyLinesAndChains() {
    if (lines_) lines_->removeAllObjects();
    chains_.clear();
    clearLineIndex();
}

const engine::Array* BrLnkModelBoard::getChains() const {
    if (chainsView_ && chainsViewVersion_ == chains_.getVersion()) return chainsView_;
    auto* view = new engine::Array();
    for (const std::vector<int>& chain : chains_.toVectors()) {
        auto* ids = new engine::Array();
        ids->reserve(chain.size());
        for (int id : chain) ids->addObject(boxed(id));
        view->addObject(ids);
        ids->release();
    }
    engine::releaseAndClear(chainsView_);
    chainsView_ = view;
    chainsViewVersion_ = chains_.getVersion();
    return chainsView_;
}

// Lines.

BrLnkModelLine* BrLnkModelBoard::lineFromDotToDot(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const {
    return engine::autoreleased(newLine(a, b));
}

BrLnkModelLine* BrLnkModelBoard::newLine(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const {
    const BrLnkFormatDot* high = a->getDotId() > b->getDotId() ? a : b;
    const BrLnkFormatDot* low = b->getDotId() < a->getDotId() ? b : a;
    return newLine(high, low, definitionHeight());
}

BrLnkModelLine* BrLnkModelBoard::newLine(const BrLnkFormatDot* high, const BrLnkFormatDot* low, float height) const {
    const int highId = high->getDotId();
    const auto x1 = static_cast<float>(high->getX());
    const float y1 = height - static_cast<float>(high->getY());
    const int lowId = low->getDotId();
    const auto x2 = static_cast<float>(low->getX());
    const float y2 = height - static_cast<float>(low->getY());
    if (lineSlab_) return new (*lineSlab_) BrLnkModelLine(highId, x1, y1, lowId, x2, y2, low->getColorId());
    return new BrLnkModelLine(highId, x1, y1, lowId, x2, y2, low->getColorId());
}

float BrLnkModelBoard::definitionHeight() const {
    const BrGenFormatDimensions* dimensions = source_ ? source_->getDimensions() : nullptr;
    return dimensions ? static_cast<float>(std::max(dimensions->getHeight(), 0)) : 0.0f;
}


void BrLnkModelBoard::addDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify) {
    if (!a || !b || !lines_) return;
    syncLineIndex();
    const int high = std::max(a->getDotId(), b->getDotId());
    const int low = std::min(a->getDotId(), b->getDotId());
    if (lineIndexExact_) {
        if (drawnLine(high, low)) return;
    } else if (doesArrayOfLinesContainsLine(lines_, lineFromDotToDot(a, b))) {
        return;
    }

    BrLnkModelLine* line = newLine(a, b);
    lines_->addObject(line);
    line->release();  // the array holds it
    if (lineIndexExact_) {
        indexDrawnLine(line);
    } else {
        rebuildLineIndex();
    }
    chains_.add(low, high);

    if (addToHistory && getHistory()) {
        startHistoryGroup();
        getHistory()->add(
            BrGenModelCellHistoryNode::create(HISTORY_LINE, a->getDotId(), boxed(b->getDotId()), boxed(1), nullptr));
        endHistoryGroup();
    }
    if (notify) {
        dispatchEvent(NOTIFY_LINES_CHANGED, high, boxed(low), boxed(1));
        dispatchEvent(NOTIFY_CELL_CHANGED, a->getDotId(), boxed(b->getDotId()), boxed(1));
    }
}

// The caller holds a reference to line.
void BrLnkModelBoard::removeDrawnLine(BrLnkModelLine* line) {
    if (!lineIndexExact_) {
        lines_->removeObject(line);  // the first occurrence
        rebuildLineIndex();
        return;
    }
    // Each line is drawn once, and the line undone is nearly always the last
    // one drawn: search from the end.
    const std::vector<engine::Ref*>& items = lines_->data();
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i] == line) {
            lines_->removeObjectAtIndex(i);
            break;
        }
    }
    unindexDrawnLine(line);
}

void BrLnkModelBoard::removeDotFromDot(BrLnkFormatDot* a, BrLnkFormatDot* b, bool addToHistory, bool notify) {
    if (!a || !b || !lines_) return;
    syncLineIndex();
    const int idA = a->getDotId();
    const int idB = b->getDotId();

    BrLnkModelLine* found = nullptr;
    if (lineIndexExact_) {
        found = drawnLine(std::max(idA, idB), std::min(idA, idB));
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
    // Without a drawn line there is nothing to split: a stale entry must not
    // cut a chain (which would drop a drawn line from the next save).
    if (found) {
        found->retain();
        removeDrawnLine(found);
        chains_.remove(idA, idB);
    }

    if (addToHistory && found && getHistory()) {
        startHistoryGroup();
        getHistory()->add(BrGenModelCellHistoryNode::create(HISTORY_LINE, idA, boxed(idB), boxed(0), nullptr));
        endHistoryGroup();
    }
    if (notify) {
        if (found)
            dispatchEvent(NOTIFY_LINES_CHANGED, found->getDotId1_high(), boxed(found->getDotId2_low()), boxed(0));
        dispatchEvent(NOTIFY_CELL_CHANGED, idA, boxed(idB), boxed(0));
    }
    if (found) found->release();
}

void BrLnkModelBoard::addAllDotsFromSource() {
    if (!source_ || !source_->getPaths()) return;
    const LineBatch batch(*this);
    for (engine::Ref* element : *source_->getPaths()) {
        const std::vector<BrLnkFormatDot*>& dots = dotsOf(element);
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
    int first = 0;
    int last = 0;
    if (!chains_.endsOfChainWith(dot->getDotId(), first, last)) return true;
    return first == dot->getDotId() || last == dot->getDotId();
}

bool BrLnkModelBoard::isDotCompleted(int dotId) const {
    int count = 0;
    if (chains_.chainWithHolds(dotId, static_cast<std::int64_t>(dotId) + 1)) ++count;
    if (chains_.chainWithHolds(dotId, static_cast<std::int64_t>(dotId) - 1)) ++count;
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
    distance = 1.5f * std::max(boardSize_.width, boardSize_.height);
    BrLnkFormatDot* nearest = nullptr;
    if (!source_ || !source_->getPaths()) return nullptr;
    bool firstPath = true;
    for (engine::Ref* element : *source_->getPaths()) {
        auto* path = dynamic_cast<BrLnkFormatPath*>(element);
        if (!path) continue;
        const std::vector<BrLnkFormatDot*>& dots = path->getTypedDots();
        if (firstPath) {
            nearest = dots.empty() ? nullptr : dots.front();
            firstPath = false;
        }
        for (BrLnkFormatDot* dot : dots) {
            const auto d = static_cast<float>(std::hypot(x - dot->getX(), y - dot->getY()));
            if (d < distance) {
                distance = d;
                nearest = dot;
            }
        }
    }
    return nearest;
}

engine::Array* BrLnkModelBoard::arrayOfInvalidLines() const {
    engine::Array* invalid = engine::Array::create();
    if (!lines_) return invalid;
    for (engine::Ref* element : *lines_) {
        auto* line = dynamic_cast<BrLnkModelLine*>(element);
        if (line && !isSolutionPair(line->getDotId1_high(), line->getDotId2_low())) {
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
