// Reading a view-state file ("gui.xml", the input) into a board of a real
// dot puzzle, as the board does on the frame after it is made: whatever the
// file holds, the board must come out inside its limits (a finite scale
// between the minimum and maximum zoom, a finite position and cursor), and
// what closing writes must read back as the same view.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "generic/app/BrGenPuzzle.h"
#include "support/DefinitionBuilder.h"
#include "support/MinimalGuiBoard.h"
#include "support/PuzzleSession.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string puzzleDir() {
    return fuzz_support::scratchDir() + "Linkolo/puzzles/lnk0/lnk001/";
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The board's view is inside the limits the zoom and pan keep.
void checkView(support::MinimalGuiBoard* board) {
    const float scale = board->getScale();
    const float lo = board->getMinZoom();
    const float hi = board->getMaxZoom();
    check(std::isfinite(scale) && scale > 0.0f);
    check(lo > hi ? scale == hi : (scale >= lo && scale <= hi));
    check(std::isfinite(board->getPositionX()) && std::isfinite(board->getPositionY()));
    // A dot model has no grid of cells: the cursor sits on cell (0, 0).
    const engine::Point cursor = board->getCursor()->getPosition();
    check(std::isfinite(cursor.x) && std::isfinite(cursor.y));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    fuzz_support::scratchDir();
    engine::FileUtils::getInstance().createDirectories(puzzleDir());
    fuzz_support::writeFile(puzzleDir() + "caf.xml",
                            support::DefinitionBuilder().size(400, 300).consecutivePaths(60, 20).cafXml());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::removeFile(puzzleDir() + "save.xml");
    fuzz_support::writeFile(puzzleDir() + "gui.xml", std::string(reinterpret_cast<const char*>(data), size));
    support::openPuzzle(puzzleDir());
    support::MinimalGuiBoard* board = support::showMinimalBoard(BrGenPuzzle::mainPuzzle(), 320, 480);
    check(board != nullptr);
    checkView(board);
    const float scale = board->getScale();
    const engine::Point position = board->getPosition();
    const engine::Point cursor = board->getCursor()->getPosition();

    // Closing writes the view; a new board reads the same one back ("%g"
    // keeps six significant digits).
    support::closePuzzle();
    support::hideBoard(board);
    support::openPuzzle(puzzleDir());
    board = support::showMinimalBoard(BrGenPuzzle::mainPuzzle(), 320, 480);
    check(board != nullptr);
    checkView(board);
    check(std::fabs(board->getScale() - scale) <= 1e-5f * scale);
    check(std::fabs(board->getPositionX() - position.x) <= 1e-3f + 1e-5f * std::fabs(position.x));
    check(std::fabs(board->getPositionY() - position.y) <= 1e-3f + 1e-5f * std::fabs(position.y));
    check(board->getCursor()->getPosition() == cursor);
    support::hideBoard(board);
    support::tearDown();
    return 0;
}
