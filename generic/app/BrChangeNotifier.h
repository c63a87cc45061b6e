#pragma once

#include "engine/base/Ref.h"

// Watches the model's notifications and tells the host activity what kind of
// change happened, through its static "onNativePuzzleChanged" (I)V.
//
// Kinds: 0 a puzzle was opened or the surface re-created (onPuzzleChanged
// with no object); 1 undo or redo availability changed; 2 solved on request;
// 3 restarted; 4 assistant hint shown or hidden, or an extra user change;
// 5 the board view has built itself.
class BrChangeNotifier : public engine::Ref {
public:
    enum Kind { kOpened = 0, kUndoRedo = 1, kSolved = 2, kCleared = 3, kAssistant = 4, kViewLoaded = 5 };

    // Registers for NOTIFY_SYSTEM_PUZZLE_LOADED, NOTIFY_GROUP_END,
    // NOTIFY_CELL_CHANGED, NOTIFY_HINT_CHANGED, NOTIFY_SOLVED, NOTIFY_CLEARED
    // and NOTIFY_ASSISTANT_HINT_DISPLAYED_OR_HIDED.
    BrChangeNotifier();
    ~BrChangeNotifier() override;

    void onPuzzleChanged(engine::Ref* object);
    void onPuzzleSolve(engine::Ref* object);
    void onPuzzleClear(engine::Ref* object);
    void onAssistantDisplayedOrHided(engine::Ref* object);
    void onUserPuzzleChanged(engine::Ref* object);

    bool getHadUndo() const { return hadUndo_; }
    bool getHadRedo() const { return hadRedo_; }

    // Passes the kind to the activity; without it, logs the "not found" line.
    static void onPuzzleChangedJNI(int kind);

    // Receives every kind sent, also when the host cannot (tests); null clears it.
    using KindObserver = void (*)(int kind);
    static void setKindObserver(KindObserver observer);

private:
    bool hadUndo_ = false;
    bool hadRedo_ = false;
};
