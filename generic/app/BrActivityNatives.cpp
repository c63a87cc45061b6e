// Native entry points of the host activity, com/brellinpuzzles/generic/GenPuzzleActivity.
//
// Commands about the puzzle act only when the host's puzzle id is the open
// puzzle's; otherwise they answer the neutral value (false, -1 or 0).
#include <jni.h>

#include <string>

#include "engine/base/Boxed.h"
#include "engine/core/Director.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrChangeNotifier.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrRendererEntries.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/model/BrGenModelBoard.h"

namespace {

// The open puzzle's board when the host's command is meant for it.
BrGenModelBoard* currentBoard() {
    // isHostPuzzleCurrent() is true only when a main puzzle exists, so mainPuzzle() needs no null
    // test of its own here. The callers test the result, which covers both a refused command and a
    // puzzle without a board.
    return isHostPuzzleCurrent() ? BrGenPuzzle::mainPuzzle()->getBoard() : nullptr;
}

void post(const char* name) {
    engine::NotificationCenter::getInstance().postNotification(name);
}

BrGenGuiBoard* runningBoardView() {
    // Searches the scene that is running now, so a board view that sits in some other scene is not
    // found and the callers answer false.
    return GenericAppController::findBoardView(engine::Director::getInstance()->getRunningScene());
}

jboolean toJava(bool value) {
    return value ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

// The exported name is how the Java VM binds a native method: package, class and method joined by
// underscores. ACTIVITY_NATIVE(void, nativeUndo) gives
// Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeUndo, so renaming the Java class or
// method needs the same change here.
#define ACTIVITY_NATIVE(result, name) \
    extern "C" JNIEXPORT result JNICALL Java_com_brellinpuzzles_generic_GenPuzzleActivity_##name

ACTIVITY_NATIVE(void, nativeSetPuzzleParams)
(JNIEnv* env, jclass, jstring puzzleId, jstring volumeId, jint puzzleIndex, jint volumeSize) {
    // Null strings read as empty.
    const std::string id = env ? engine::JniHelper::jstringToString(env, puzzleId) : std::string();
    const std::string volume = env ? engine::JniHelper::jstringToString(env, volumeId) : std::string();
    // Both texts are local copies, so the pointers passed here are valid only until this function
    // returns.
    receiveHostPuzzleParams(id.c_str(), volume.c_str(), puzzleIndex, volumeSize);
}

ACTIVITY_NATIVE(void, nativeUndo)(JNIEnv*, jclass) {
    // Undo, like redo below, is posted instead of run on the board, so its effect depends on the
    // observers registered at that moment.
    post(NOTIFY_ACTION_UNDO);
}

ACTIVITY_NATIVE(void, nativeRedo)(JNIEnv*, jclass) {
    post(NOTIFY_ACTION_REDO);
}

ACTIVITY_NATIVE(jboolean, nativeHasUndo)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    return toJava(board && board->hasUndo());
}

ACTIVITY_NATIVE(jboolean, nativeHasRedo)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    return toJava(board && board->hasRedo());
}

ACTIVITY_NATIVE(jboolean, nativeIsSolved)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    return toJava(board && board->getIsSolved());
}

ACTIVITY_NATIVE(jboolean, nativeIsCleared)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    return toJava(board && board->getIsCleared());
}

ACTIVITY_NATIVE(void, nativeSolve)(JNIEnv*, jclass) {
    if (BrGenModelBoard* board = currentBoard()) board->solve();
}

ACTIVITY_NATIVE(void, nativeRestart)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    if (!board) return;
    // The board is cleared before the restart is posted, so observers of the restart meet a board
    // that has already been cleared.
    board->clear();
    post(NOTIFY_ACTION_RESTART);
}

ACTIVITY_NATIVE(jint, nativeGetErrorsCount)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    // -1 keeps "no matching puzzle" apart from a board that counted 0 errors.
    return board ? board->getErrorsInPuzzle() : -1;
}

ACTIVITY_NATIVE(void, nativeShowErrors)(JNIEnv*, jclass) {
    post(NOTIFY_ACTION_CHECK_PUZZLE);
}

ACTIVITY_NATIVE(jint, nativeGetNextMoveHintCategory)(JNIEnv*, jclass) {
    BrGenModelBoard* board = currentBoard();
    return board ? board->getNextMoveHintCategory() : -1;
}

ACTIVITY_NATIVE(void, nativeFixErrors)(JNIEnv*, jclass) {
    post(NOTIFY_ACTION_FIX_PUZZLE);
}

ACTIVITY_NATIVE(void, nativeShowAssistant)(JNIEnv*, jclass, jboolean flag) {
    // A jboolean is a byte, so any value other than 0 counts as true; the flag travels boxed as
    // the notification's object.
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_SHOW_ASSISTANT,
                                                               engine::Bool::create(flag != JNI_FALSE));
}

ACTIVITY_NATIVE(void, nativeActionsShowed)(JNIEnv*, jclass) {
    post(NOTIFY_ACTIONS_SHOWED);
}

ACTIVITY_NATIVE(void, nativeSettingsChanged)(JNIEnv*, jclass) {
    post(NOTIFY_ACTION_PREFERENCES_CHANGED);
}

ACTIVITY_NATIVE(jlong, nativeGetPlayTime)(JNIEnv*, jclass) {
    return isHostPuzzleCurrent() ? static_cast<jlong>(BrGenPuzzle::mainPuzzle()->getPlayTime()) : 0;
}

ACTIVITY_NATIVE(void, nativeSetBottomInset)(JNIEnv*, jclass, jint inset) {
    setHostBottomInset(inset);
}

ACTIVITY_NATIVE(jint, nativeGetBottomInset)(JNIEnv*, jclass) {
    if (!isHostPuzzleCurrent()) return 0;
    GenericAppController* app = GenericAppController::getInstance();
    // Unlike the two queries below, this looks in the controller's board scene and not in the
    // running one, so the inset can be read while another scene is running. A missing controller
    // or board view gives 0.
    BrGenGuiBoard* view = app ? GenericAppController::findBoardView(app->getGuiBoardScene()) : nullptr;
    return view ? view->getBottomInset() : 0;
}

ACTIVITY_NATIVE(jboolean, nativeGetIsAutoFillOn)(JNIEnv*, jclass) {
    // The scene is searched only when the ids match; a mismatch and a missing view both end as a
    // null view, answered with false.
    BrGenGuiBoard* view = isHostPuzzleCurrent() ? runningBoardView() : nullptr;
    return toJava(view && view->getIsAutoPencilmarksModeOn());
}

ACTIVITY_NATIVE(jboolean, nativeGetIsAssistantHintDisplayed)(JNIEnv*, jclass) {
    BrGenGuiBoard* view = isHostPuzzleCurrent() ? runningBoardView() : nullptr;
    return toJava(view && view->getIsAssistantHintDisplayed());
}
