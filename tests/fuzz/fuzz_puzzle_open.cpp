// Opening a puzzle directory for real: BrGenPuzzle::loadPuzzle with the dot
// game's factory over "caf.xml", "save.xml" and "queue.xml" taken from the
// input (cut at fuzz_support::kPartSeparator; a missing part is no file).
// Then what a player does: undo to the start, redo to the end, a join, a
// nearest-dot query; then the puzzle closes (writing its files) and opens
// again: the lines drawn at closing must be the lines drawn after reopening
// (for definitions numbered as the board expects, see consecutivelyNumbered).
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/PuzzleSession.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;
using Lines = std::set<std::pair<int, int>>;

namespace {

// Undo and redo steps tried per input: enough to walk a seed's history.
constexpr int kMaxSteps = 64;

std::string puzzleDir() {
    return fuzz_support::scratchDir() + "Linkolo/puzzles/lnk0/lnk001/";
}

BrLnkModelBoard* open() {
    return support::openPuzzle(puzzleDir());
}

Lines linesOf(const BrLnkModelBoard* board) {
    Lines out;
    if (!board || !board->getLines()) return out;
    for (engine::Ref* item : *board->getLines()) {
        const auto* line = static_cast<BrLnkModelLine*>(item);
        out.emplace(line->getDotId1_high(), line->getDotId2_low());
    }
    return out;
}

std::string describe(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += std::to_string(line.first) + "-" + std::to_string(line.second) + " ";
    return text;
}

// The first dot of the first path and the dot the rules put after it,
// joined as the board view joins them (it asks the rules first).
void joinFirstPair(BrLnkModelBoard* board) {
    const BrLnkFormatData* source = board->getSource();
    if (!source || !source->getPaths() || source->getPaths()->count() == 0) return;
    const engine::Array* dots = static_cast<BrLnkFormatPath*>(source->getPaths()->objectAtIndex(0))->getDots();
    if (!dots || dots->count() == 0) return;
    BrLnkFormatDot* active = board->getSourceDot(static_cast<BrLnkFormatDot*>(dots->objectAtIndex(0))->getDotId());
    BrLnkFormatDot* next = active ? board->nextDotForDot(active) : nullptr;
    if (!next || !board->isSolutionLine(active->getDotId(), next->getDotId())) return;
    support::joinDots(board, active, next);
}

// Each path numbers its dots d, d + 1, d + 2 ... and no id is in two paths:
// what the chains of the board rely on to hold the drawn lines (definitions
// are expected to be numbered so; others only have to open without harm).
bool consecutivelyNumbered(const BrLnkModelBoard* board) {
    const BrLnkFormatData* source = board ? board->getSource() : nullptr;
    if (!source || !source->getPaths()) return true;
    std::set<int> seen;
    for (engine::Ref* item : *source->getPaths()) {
        const engine::Array* dots = static_cast<BrLnkFormatPath*>(item)->getDots();
        if (!dots) continue;
        long long previous = 0;
        bool first = true;
        for (engine::Ref* element : *dots) {
            const int id = static_cast<BrLnkFormatDot*>(element)->getDotId();
            if ((!first && id != previous + 1) || !seen.insert(id).second) return false;
            previous = id;
            first = false;
        }
    }
    return true;
}

void play(BrLnkModelBoard* board) {
    use(board->getDotsCount());
    use(board->getIsSolved());
    use(static_cast<std::int64_t>(linesOf(board).size()));
    for (int i = 0; i < kMaxSteps && board->getHistory() && board->getHistory()->hasUndo(); ++i) board->undo(false);
    for (int i = 0; i < kMaxSteps && board->getHistory() && board->getHistory()->hasRedo(); ++i) board->redo();
    joinFirstPair(board);
    float distance = 0.0f;
    use(board->nearestDotToPoint(engine::Point(12.5f, 40.0f), distance) != nullptr);
    if (board->getSource()) use(static_cast<std::int64_t>(board->arrayOfInvalidLines()->count()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    fuzz_support::scratchDir();
    std::filesystem::create_directories(puzzleDir());
    BrLnkPuzzleFactory::initSharedFactory();
    // Play times and save stamps the same on every run of an input.
    static engine::ManualClock clock(1.7e9);
    engine::Clock::install(&clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"caf.xml", "save.xml", "queue.xml"};
    std::vector<bool> present;
    const std::vector<std::string> parts = fuzz_support::splitParts(data, size, 3, present);
    const std::string dir = puzzleDir();
    for (std::size_t i = 0; i < 3; ++i) {
        if (present[i]) {
            fuzz_support::writeFile(dir + kNames[i], parts[i]);
        } else {
            fuzz_support::removeFile(dir + kNames[i]);
        }
    }

    BrLnkModelBoard* board = open();
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    use(puzzle->getPlayTime());
    use(puzzle->getPuzzleId());
    use(puzzle->getIsSaveDiscarded());
    if (board) play(board);
    fuzz_support::drain();
    const bool loaded = puzzle->getIsDefinitionLoaded();
    const Lines atClose = linesOf(board);
    support::closePuzzle();

    std::string saved;
    engine::FileUtils::getInstance().readFile(dir + "save.xml", saved);
    // A save left as it was (unreadable and untouched) does not hold the lines.
    const bool written = loaded && board && !(present[1] && saved == parts[1]);
    const bool numbered = consecutivelyNumbered(board);
    BrLnkModelBoard* reopened = open();
    if (written && numbered) {
        const Lines after = linesOf(reopened);
        if (after != atClose) {
            std::fprintf(stderr, "lines at closing: %s\nlines after reopening: %s\n", describe(atClose).c_str(),
                         describe(after).c_str());
            std::abort();
        }
    }
    BrGenPuzzle::releaseMainPuzzle();
    fuzz_support::drain();
    return 0;
}
