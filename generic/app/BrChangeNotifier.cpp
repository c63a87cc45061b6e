/*
 * Translates notifications from the model and the board view into kind numbers and sends them to
 * the host activity through onPuzzleChangedJNI. The constructor subscribes and the destructor
 * unsubscribes. The handlers share the last known undo and redo availability, so ordinary cell
 * changes reach the host only when that availability differs. onUserPuzzleChanged is not
 * subscribed here and has to be registered or called from elsewhere.
 */
#include "generic/app/BrChangeNotifier.h"

#include "engine/events/NotificationCenter.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/model/BrGenModelBoard.h"

namespace {
// Shared by the whole process, not held per notifier, so it outlives any one of them.
BrChangeNotifier::KindObserver kindObserver = nullptr;

BrGenModelBoard* mainBoard() {
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    return puzzle ? puzzle->getBoard() : nullptr;
}
}  // namespace

BrChangeNotifier::BrChangeNotifier() {
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(this, &BrChangeNotifier::onPuzzleChanged, NOTIFY_SYSTEM_PUZZLE_LOADED);
    center.addObserver(this, &BrChangeNotifier::onPuzzleChanged, NOTIFY_GROUP_END);
    center.addObserver(this, &BrChangeNotifier::onPuzzleChanged, NOTIFY_CELL_CHANGED);
    center.addObserver(this, &BrChangeNotifier::onPuzzleChanged, NOTIFY_HINT_CHANGED);
    center.addObserver(this, &BrChangeNotifier::onPuzzleSolve, NOTIFY_SOLVED);
    center.addObserver(this, &BrChangeNotifier::onPuzzleClear, NOTIFY_CLEARED);
    center.addObserver(this, &BrChangeNotifier::onAssistantDisplayedOrHided, NOTIFY_ASSISTANT_HINT_DISPLAYED_OR_HIDED);
}

BrChangeNotifier::~BrChangeNotifier() {
    // Without this the center could still call into the destroyed notifier.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

void BrChangeNotifier::onPuzzleChanged(engine::Ref* object) {
    BrGenModelBoard* board = mainBoard();
    if (!board) return;
    const bool hasUndo = board->hasUndo();
    const bool hasRedo = board->hasRedo();
    // The object tells the sources apart: none means opened, a board view means it was built,
    // anything else is a model change. The first move turns undo from false to true and sends kind
    // 1; a second move changes neither flag and sends nothing.
    if (!object) {
        onPuzzleChangedJNI(kOpened);
    } else if (dynamic_cast<BrGenGuiBoard*>(object)) {
        onPuzzleChangedJNI(kViewLoaded);
    } else if (hasUndo != hadUndo_ || hasRedo != hadRedo_) {
        onPuzzleChangedJNI(kUndoRedo);
    }
    // Stored after every kind, so the next change is compared with the puzzle now open.
    hadUndo_ = hasUndo;
    hadRedo_ = hasRedo;
}

void BrChangeNotifier::onPuzzleSolve(engine::Ref*) {
    onPuzzleChangedJNI(kSolved);
    // Reset without asking the board, so if undo is available at the next model change, kind 1 is
    // sent.
    hadUndo_ = false;
    hadRedo_ = false;
}

void BrChangeNotifier::onPuzzleClear(engine::Ref*) {
    onPuzzleChangedJNI(kCleared);
    hadUndo_ = false;
    hadRedo_ = false;
}

void BrChangeNotifier::onAssistantDisplayedOrHided(engine::Ref*) {
    onPuzzleChangedJNI(kAssistant);
}

void BrChangeNotifier::onUserPuzzleChanged(engine::Ref*) {
    BrGenModelBoard* board = mainBoard();
    if (!board || !board->hasExtraUserChange()) return;
    onPuzzleChangedJNI(kAssistant);
    // Updated only after the host was told, and left alone when there is no extra change.
    board->updateExtraUserChange();
}

void BrChangeNotifier::setKindObserver(KindObserver observer) {
    kindObserver = observer;
}

void BrChangeNotifier::onPuzzleChangedJNI(int kind) {
    if (kindObserver) kindObserver(kind);
    // The pointer marks a method taking one int and must agree with the (I)V signature; null would
    // mean no argument.
    callActivityVoid("onNativePuzzleChanged", "(I)V", &kind);
}
