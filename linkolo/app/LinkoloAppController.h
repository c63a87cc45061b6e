#pragma once

#include "generic/app/GenericAppController.h"

// The dot game's application: installs the game's factory at launch and
// makes the dot board view for each puzzle it opens.
class LinkoloAppController : public GenericAppController {
public:
    LinkoloAppController() = default;

    // A new dot board view (BrLnkGuiBoard::create()) for the main puzzle;
    // null when it cannot be made (loadPuzzle logs it).
    BrGenGuiBoard* createGuiBoard() override;

protected:
    bool onLaunch() override;
};
