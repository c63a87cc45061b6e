#pragma once

#include "engine/base/Ref.h"

class BrGenFormatPuzzle;
class BrGenFormatSave;
class BrGenModelBoard;

// The seam between the framework and the game: the framework asks the shared
// factory for its board and format objects and never names the game's classes.
class BrGenPuzzleFactory : public engine::Ref {
public:
    // A new board (deferred release), not yet initialised.
    virtual BrGenModelBoard* createModelBoard() = 0;
    // A new, empty definition-file object (deferred release).
    virtual BrGenFormatPuzzle* createFormatPuzzle() = 0;
    // A new, empty save record (deferred release).
    virtual BrGenFormatSave* createFormatSave() = 0;

    // Retains the new factory and releases the previous one.
    static void setSharedFactory(BrGenPuzzleFactory* factory);
    // Not retained for the caller; null until one is installed.
    static BrGenPuzzleFactory* getSharedFactory();
};
