#pragma once
// The smallest game board on the generic board view, for benchmarks and fuzz
// targets: a cursor node, cell size 10, the dot picture's size as the board
// size (as the dot board has it), no cursor tip, and gesture handlers that
// accept drags and do nothing else. It draws nothing of the picture.

#include "generic/gui/BrGenGuiBoard.h"

class BrGenPuzzle;

namespace engine {
class Scene;
}

namespace support {

class MinimalGuiBoard : public BrGenGuiBoard {
public:
    int getCellSize() override { return 10; }
    // A dot model's picture size; the grid's size for other models.
    engine::Size getBoardSize() override;
    // Adds the cursor, then the base's steps.
    void initializeGui() override;
    bool handleBeginGesture(const engine::Point&) override { return true; }
    bool handleDragGesture(const engine::Point&) override { return true; }
    bool handlePressGesture(const engine::Point&) override { return false; }
    bool handleTapGesture(const engine::Point&) override { return false; }
    bool handleEndGesture(const engine::Point&) override { return true; }
};

// Sets the engine's window to width x height points, makes a minimal board
// of `puzzle` and runs it in a new scene after a background layer, as the
// application frame does, with the frame that initialises it. The board, or
// null when it could not be made.
MinimalGuiBoard* showMinimalBoard(BrGenPuzzle* puzzle, float width, float height);

// Ends the touches, detaches the board and empties the director.
void hideBoard(BrGenGuiBoard* board);

}  // namespace support
