#pragma once

#include "generic/app/BrGenPuzzleFactory.h"

class BrGenGuiBoard;

// The dot game's factory: the framework asks it for the model board and the
// format objects and gets the dot game's classes.
class BrLnkPuzzleFactory : public BrGenPuzzleFactory {
public:
    BrLnkPuzzleFactory() = default;

    // A new BrLnkModelBoard (deferred release), not yet initialised.
    BrGenModelBoard* createModelBoard() override;
    // A new, empty BrLnkFormatPuzzle (deferred release).
    BrGenFormatPuzzle* createFormatPuzzle() override;
    // A new, empty BrLnkFormatSave (deferred release).
    BrGenFormatSave* createFormatSave() override;
    // A new BrLnkGuiBoard (deferred release), constructed only: the
    // application frame makes its board view with BrLnkGuiBoard::create().
    virtual BrGenGuiBoard* createGuiBoard();

    // Installs one game factory as the shared factory, which holds the only reference.
    static void initSharedFactory();
};
