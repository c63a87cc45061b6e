/*
 * Connects the native game with the Android activity in both directions. Requests and commands
 * look up a static Java method, call it, then clear and log any exception, with a fallback where
 * an answer is expected. What the host sends is kept in one shared state object, which the getters
 * read, together with the retained change notifier. A new bottom inset is also handed on to the
 * board view when the loaded puzzle is the one the host named.
 */
#include "generic/app/BrActivityBridge.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrChangeNotifier.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiBoard.h"

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;

// The JNI form of the class name, with slashes. Every lookup here uses it, so it must match the
// Java class exactly.
const char* const kBrActivityClass = "com/brellinpuzzles/generic/GenPuzzleActivity";

namespace {

// Finds a static method of the activity, logging the "not found" line when it is missing.
bool findActivityMethod(JniMethodInfo& info, const char* method, const char* signature) {
    if (JniHelper::getStaticMethodInfo(info, kBrActivityClass, method, signature)) return true;
    engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s() not found", kBrActivityClass, method);
    return false;
}

// True when the call just made left a Java exception, which is then cleared and logged.
bool activityThrew(JNIEnv* env, const char* method) {
    std::string description;
    if (!JniHelper::takePendingException(env, &description)) return false;
    engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s(): Java exception %s", kBrActivityClass, method,
                     description.c_str());
    return true;
}

// What the host last sent, and the bridge's own state.
struct HostState {
    std::string puzzleId;
    std::string volumeId;
    int puzzleIndex = 0;
    int volumeSize = 0;
    bool hasParams = false;
    int maxBottomInset = 0;
    BrChangeNotifier* notifier = nullptr;  // retained
};

// Built on first use and returned by reference, so all callers read and change the same object.
HostState& hostState() {
    static HostState state;
    return state;
}

}  // namespace

// ---- Resources asked of the activity ---------------------------------------

int getColorFromResource(const char* name) {
    JniMethodInfo info;
    if (!findActivityMethod(info, "getNativeColorResource", "(Ljava/lang/String;)I")) return 0;
    jstring jname = JniHelper::newJavaString(info.env, name ? name : "");
    JniLocalRef nameRef(info.env, jname);
    if (!jname) return 0;
    const jint color = info.env->CallStaticIntMethod(info.classID, info.methodID, jname);
    if (activityThrew(info.env, "getNativeColorResource")) return 0;
    return color;
}

bool getIsDarkmode() {
    JniMethodInfo info;
    if (!findActivityMethod(info, "getNativeIsDarkmode", "()Z")) return false;
    const jboolean dark = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    if (activityThrew(info.env, "getNativeIsDarkmode")) return false;
    return dark != JNI_FALSE;
}

// The key itself is the fallback when the method is missing, the Java string cannot be made, the
// call throws or the answer is null. A null key counts as an empty one.
engine::String* activityLocalizedString(const char* key) {
    const char* safeKey = key ? key : "";
    JniMethodInfo info;
    if (!findActivityMethod(info, "getNativeLocalizedString", "(Ljava/lang/String;)Ljava/lang/String;")) {
        return engine::String::create(safeKey);
    }
    jstring jkey = JniHelper::newJavaString(info.env, safeKey);
    JniLocalRef keyRef(info.env, jkey);
    if (!jkey) return engine::String::create(safeKey);
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, jkey));
    JniLocalRef textRef(info.env, text);
    // The exception check comes first so that it is not skipped: a call that throws returns no
    // text, and testing the text first would leave the exception pending.
    if (activityThrew(info.env, "getNativeLocalizedString") || !text) return engine::String::create(safeKey);
    return engine::String::create(JniHelper::jstringToString(info.env, text));
}

int getDeviceOrientation() {
    // Stays -1 when the activity gives no answer; the adjustment below passes -1 through
    // unchanged.
    int rotation = -1;
    JniMethodInfo info;
    if (findActivityMethod(info, "getNativeDeviceOrientation", "()I")) {
        const jint answer = info.env->CallStaticIntMethod(info.classID, info.methodID);
        if (!activityThrew(info.env, "getNativeDeviceOrientation")) rotation = answer;
    }
    return adjustOrientationToWindow(rotation, engine::Director::getInstance()->getWinSize());
}

// Pairs a wide window with rotations 1 and 3 and a high one with 0 and 2, moving a mismatch one
// step on. In an 800 x 480 window 0 becomes 1; in a 480 x 800 window 3 becomes (3 + 1) % 4 = 0. A
// square window, or a rotation outside 0 to 3, changes nothing.
int adjustOrientationToWindow(int rotation, const engine::Size& window) {
    const bool wide = window.width > window.height;
    const bool high = window.height > window.width;
    const bool even = rotation == 0 || rotation == 2;
    const bool odd = rotation == 1 || rotation == 3;
    if ((wide && even) || (high && odd)) return (rotation + 1) % 4;
    return rotation;
}

// ---- Commands and reports (with the application frame) ---------------------

void callActivityVoid(const char* method, const char* signature, const int* arg) {
    JniMethodInfo info;
    if (!findActivityMethod(info, method, signature)) return;
    if (arg) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(*arg));
    } else {
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
    }
    activityThrew(info.env, method);
}

// Like the three commands after it, this tells its caller nothing of a failure: a missing method
// or a Java exception only leaves a log line.
void exitPuzzle() {
    callActivityVoid("onNativeExitPuzzle", "()V", nullptr);
}

void playPrevPuzzle() {
    callActivityVoid("onNativePlayPrevPuzzle", "()V", nullptr);
}

void playNextPuzzle() {
    callActivityVoid("onNativePlayNextPuzzle", "()V", nullptr);
}

void alertCursorTipJNI() {
    callActivityVoid("onNativeAlertCursorTip", "()V", nullptr);
}

// ---- What the host last sent ------------------------------------------------

std::string getPuzzleId() {
    return hostState().puzzleId;
}

std::string getHostVolumeId() {
    return hostState().volumeId;
}

int getHostPuzzleIndex() {
    return hostState().puzzleIndex;
}

int getHostVolumeSize() {
    return hostState().volumeSize;
}

bool getHasHostPuzzleParams() {
    return hostState().hasParams;
}

// Replaces the four values together, with null ids stored as empty strings. The largest inset and
// the notifier are kept.
void setHostPuzzleParams(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize) {
    HostState& state = hostState();
    state.puzzleId = puzzleId ? puzzleId : "";
    state.volumeId = volumeId ? volumeId : "";
    state.puzzleIndex = puzzleIndex;
    state.volumeSize = volumeSize;
    state.hasParams = true;
}

// False while no main puzzle is loaded, or while the loaded one has another id than the host last
// sent.
bool isHostPuzzleCurrent() {
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    if (!puzzle) return false;
    engine::String* id = puzzle->getPuzzleId();
    return id && id->str() == hostState().puzzleId;
}

int getMaxBottomInset() {
    return hostState().maxBottomInset;
}

void setHostBottomInset(int inset) {
    HostState& state = hostState();
    // Until the host's puzzle is the loaded one, each inset replaces the maximum, so a larger
    // value from an earlier puzzle does not linger. The view is left alone.
    if (!isHostPuzzleCurrent()) {
        state.maxBottomInset = inset;
        return;
    }
    // From here the maximum only grows, while the view gets the current value: 40 and then 25 keep
    // the maximum at 40 but set the view to 25.
    if (inset > state.maxBottomInset) state.maxBottomInset = inset;
    GenericAppController* app = GenericAppController::getInstance();
    BrGenGuiBoard* view = app ? GenericAppController::findBoardView(app->getGuiBoardScene()) : nullptr;
    if (view) view->setBottomInset(inset);
}

BrChangeNotifier* getChangeNotifier() {
    return hostState().notifier;
}

void setChangeNotifier(BrChangeNotifier* notifier) {
    engine::assignRetained(hostState().notifier, notifier);
}

// Registers the notifier held at this moment, so setChangeNotifier has to come first; without a
// notifier or a name nothing is registered.
void registerOnUserPuzzleChange(const char* notificationName) {
    BrChangeNotifier* notifier = getChangeNotifier();
    if (!notifier || !notificationName) return;
    engine::NotificationCenter::getInstance().addObserver(notifier, &BrChangeNotifier::onUserPuzzleChanged,
                                                          notificationName);
}

void notifyUserPuzzleChange() {
    // Calls the notifier directly, with a null argument, instead of posting through the
    // notification centre.
    if (BrChangeNotifier* notifier = getChangeNotifier()) notifier->onUserPuzzleChanged(nullptr);
}

void resetActivityBridge() {
    // Releases the notifier before the state is overwritten; the assignment alone would drop the
    // pointer and leave the reference held.
    setChangeNotifier(nullptr);
    hostState() = HostState();
}
