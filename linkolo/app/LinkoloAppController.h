#pragma once

#include "generic/app/GenericAppController.h"

// The dot game's application: installs the game's factory at launch and
// makes the dot board view for each puzzle it opens.
class LinkoloAppController : public GenericAppController {
public:
    LinkoloAppController() = default;

    // The dot board view. The dot board (BrLnkGuiBoard) is not built yet, so
    // this answers none for now: the board scene then shows its background
    // and overlay only.
    engine::Node* createGuiBoard() override;

protected:
    bool onLaunch() override;
};
