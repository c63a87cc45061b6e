#pragma once

#include "engine/base/Ref.h"

// Where the board views report that an animation or a touch starts
// (playDirector) and ends (pauseDirector). The reports are kept for the
// framework's other games; here they change nothing, and the application
// never pauses or resumes the engine's director itself.
class BrDirector : public engine::Ref {
public:
    BrDirector() = default;

    // The one instance, made on first use.
    static BrDirector* getInstance();

    void pauseDirector() {}
    void playDirector() {}
    void pauseDirectorAction(float /*delay*/) {}
    // True while the pause count is 0, which it always is.
    bool isPaused() const { return pauseCount_ == 0; }

private:
    int pauseCount_ = 0;
    // Part of the object's state as the framework keeps it; nothing reads it here.
    [[maybe_unused]] bool flag_ = false;
};
