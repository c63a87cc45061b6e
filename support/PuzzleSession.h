#pragma once
// Playing a dot puzzle the way the application does, for tests, benchmarks
// and fuzz targets: open a puzzle directory through the puzzle object, join
// dots as the board view joins them, close, and tear everything down so the
// next case starts from nothing.
//
// Nothing here checks results; callers assert what they need.

#include <string>

class BrGenPuzzle;
class BrGenPuzzleParams;
class BrLnkFormatDot;
class BrLnkModelBoard;

namespace support {

// Params for the puzzle whose files lie in `directory` (ending with '/'):
// "caf.xml" and "save.xml" there, the volume named after the id without its
// last two characters, volume size 10, index 1. Deferred release.
BrGenPuzzleParams* puzzleParams(const std::string& directory, const std::string& puzzleId = "lnk001");

// Installs the game's factory when none is installed, makes the puzzle in
// `directory` the main puzzle and drains the deferred-release pool, as a
// frame would end. The dot board, or null when the puzzle has none.
BrLnkModelBoard* openPuzzle(const std::string& directory, const std::string& puzzleId = "lnk001");
// The main puzzle's dot board, or null.
BrLnkModelBoard* mainBoard();

// What the board view does for a join from the active dot to the next: one
// history group holding the line and the move of the active dot. Nothing
// happens when either dot is null.
void joinDots(BrLnkModelBoard* board, BrLnkFormatDot* active, BrLnkFormatDot* next);
// The same by dot identifiers; false (and nothing done) when one is unknown.
bool joinDots(BrLnkModelBoard* board, int activeId, int nextId);

// Posts the closing notification the host bridge posts before it opens
// another puzzle; pass NOTIFY_SYSTEM_APP_CLOSING for the background case.
void closePuzzle(const char* notification = nullptr);

// Releases the main puzzle and the shared factory and drains the pool: what
// every test, benchmark and fuzz input ends with.
void tearDown();

}  // namespace support
