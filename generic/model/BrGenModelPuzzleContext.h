#pragma once

#include <cstdint>
#include <string>

class BrGenFormatHeader;

// What a model board needs to know of the puzzle that owns it. The puzzle
// hands itself to its board (BrGenModelBoard::setPuzzleContext) before
// `init` and takes itself back before it lets go of the board, so the model
// never reaches for a global puzzle and two puzzles can be open side by side.
class BrGenModelPuzzleContext {
public:
    virtual ~BrGenModelPuzzleContext() = default;

    // The definition's header: where a save record without references takes
    // its family, variant and serial from. May be null.
    virtual BrGenFormatHeader* getHeader() const = 0;
    // Whole seconds played, written into every save record.
    virtual std::int64_t getPlayTime() const = 0;
    // The directory of the player's files, with its trailing '/'; "" when the
    // puzzle has none (its history then lives in memory only).
    virtual std::string getDataDirectory() const = 0;
    // The board was opened from a save that belongs to this definition. The
    // history file beside it goes with that save: without one it is stale.
    virtual bool getIsSaveUsed() const = 0;
};
