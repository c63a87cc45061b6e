// The application frame and the activity bridge without a host: surfaces,
// opening puzzles, background and foreground, the activity's natives and the
// change kinds the activity would receive.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrChangeNotifier.h"
#include "generic/app/BrDirector.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrRendererEntries.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/model/BrGenModelBoard.h"
#include "linkolo/app/LinkoloAppController.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "tests/support/TestSupport.h"

extern "C" {
// Declared here by hand so that the tests can call the JNI entry points as plain functions. C
// linkage leaves nothing but the name to match, so a parameter list that differs from the
// definition would still link.
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeHasUndo(JNIEnv*, jclass);
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeHasRedo(JNIEnv*, jclass);
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeIsSolved(JNIEnv*, jclass);
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeIsCleared(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSolve(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeRestart(JNIEnv*, jclass);
jint Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetErrorsCount(JNIEnv*, jclass);
jint Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetNextMoveHintCategory(JNIEnv*, jclass);
jlong Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetPlayTime(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSetBottomInset(JNIEnv*, jclass, jint);
jint Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetBottomInset(JNIEnv*, jclass);
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetIsAutoFillOn(JNIEnv*, jclass);
jboolean Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeGetIsAssistantHintDisplayed(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeUndo(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeRedo(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeShowErrors(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeFixErrors(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeShowAssistant(JNIEnv*, jclass, jboolean);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeActionsShowed(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSettingsChanged(JNIEnv*, jclass);
void Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSetPuzzleParams(JNIEnv*, jclass, jstring, jstring, jint,
                                                                             jint);
void Java_com_brellinpuzzles_linkolo_LnkPuzzleActivity_nativeShowActiveDot(JNIEnv*, jclass);
}

// Passes a null environment and class, so it fits only natives that take no further arguments and
// work without touching either. Natives with arguments are called by their full names below.
#define NATIVE(name) Java_com_brellinpuzzles_generic_GenPuzzleActivity_##name(nullptr, nullptr)

using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

const char* const kPuzzleA = "linkolo1SN-2001";
const char* const kPuzzleB = "linkolo1SN-2002";

// Notifications and change kinds in the order they happened.
std::vector<std::string> events;

// Kinds go into the same list as the notifications, so a single comparison checks both what was
// sent and how the two sorts interleave.
void recordKind(int kind) {
    events.push_back("kind " + std::to_string(kind));
}

// Records one notification name (with the flag of a boxed bool, and the
// sender of a payload).
class NameObserver : public engine::Ref {
public:
    explicit NameObserver(const char* name) : name_(name) {
        engine::NotificationCenter::getInstance().addObserver(this, &NameObserver::on, name);
    }
    // The notification centre is shared by all tests, so the observer must leave it before its
    // memory goes; a later post would otherwise still be aimed at it.
    ~NameObserver() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }
    void on(engine::Ref* object) {
        std::string line = name_;
        // Kept only when the object is a payload; a notification without an object, or with
        // another type, leaves the last sender in place.
        if (auto* payload = dynamic_cast<BrGenModelUpdateNotification*>(object)) sender = payload->getSender();
        // A boxed bool is written after the name, so an "on" and an "off" request give different
        // lines. dynamic_cast of a null object yields null, which leaves the bare name.
        if (auto* flag = dynamic_cast<engine::Bool*>(object)) line += flag->getValue() ? " true" : " false";
        events.push_back(line);
    }
    engine::Ref* sender = nullptr;

private:
    std::string name_;
};

// Listens for as long as it lives. The tests create it after start(), so what is posted while the
// first puzzle opens is not recorded. It appends to the shared list and never clears it; each test
// does that itself.
class EventRecorder {
public:
    EventRecorder() {
        for (const char* name :
             {NOTIFY_SYSTEM_PUZZLE_CLOSING, NOTIFY_SYSTEM_APP_CLOSING, NOTIFY_SYSTEM_PUZZLE_RELOADING,
              EVENT_COME_TO_FOREGROUND, NOTIFY_ACTION_UNDO, NOTIFY_ACTION_REDO, NOTIFY_ACTION_RESTART,
              NOTIFY_ACTION_CHECK_PUZZLE, NOTIFY_ACTION_FIX_PUZZLE, NOTIFY_ACTION_SHOW_ASSISTANT, NOTIFY_ACTIONS_SHOWED,
              NOTIFY_ACTION_PREFERENCES_CHANGED, NOTIFY_ACTION_SHOW_ACTIVE_DOT}) {
            // The reference from new is owned by this recorder and given back in its destructor.
            observers_.push_back(new NameObserver(name));
        }
    }
    ~EventRecorder() {
        for (NameObserver* observer : observers_) observer->release();
    }
    // Index 1 is the position of NOTIFY_SYSTEM_APP_CLOSING in the constructor's list; changing the
    // order there means changing this index too. Null until such a payload has arrived.
    engine::Ref* appClosingSender() const { return observers_[1]->sender; }

private:
    std::vector<NameObserver*> observers_;
};

// A board view stand-in: what the frame and the bridge ask of the real one.
class FakeBoardView : public BrGenGuiBoard {
public:
    int getBottomInset() const override { return inset; }
    void setBottomInset(int value) override { inset = value; }
    void rotateBoardToOrientation() override { ++rotations; }
    // Counts the call and does not pass it on to the base class, so the test can tell that the
    // view was detached exactly once.
    void removeAllObservers() override { ++detached; }
    // This and the next answer are true because the natives answer false when they have no current
    // puzzle; a true result can then only have come from the view.
    bool getIsAutoPencilmarksModeOn() override { return true; }
    bool getIsAssistantHintDisplayed() override { return true; }
    // Never built or touched here.
    int getCellSize() override { return 1; }
    bool handleBeginGesture(const engine::Point&) override { return false; }
    bool handleDragGesture(const engine::Point&) override { return false; }
    bool handlePressGesture(const engine::Point&) override { return false; }
    bool handleTapGesture(const engine::Point&) override { return false; }
    bool handleEndGesture(const engine::Point&) override { return false; }
    int inset = 0;
    int rotations = 0;
    int detached = 0;
};

class AppFrameTest : public ::testing::Test {
protected:
    // The frame's state is global, so it is reset before anything else, and the event list is
    // cleared after that so that nothing recorded during the reset is left in it. Puzzle A gets a
    // save and puzzle B none, which lets a test prove that a save of B was written by the
    // application.
    void SetUp() override {
        resetApplicationFrame();
        events.clear();
        BrChangeNotifier::setKindObserver(&recordKind);
        writePuzzle(kPuzzleA, "SN-2001", true);
        writePuzzle(kPuzzleB, "SN-2002", false);
    }
    // Runs before the fixture's members are destroyed, so the temporary directory still exists
    // while the frame is reset. The pool is drained last, once the frame has let go of its
    // objects.
    void TearDown() override {
        resetApplicationFrame();
        BrChangeNotifier::setKindObserver(nullptr);
        engine::AutoreleasePool::getInstance().drain();
    }

    // The volume directory is the id without its last two characters: "linkolo1SN-2001" lies in
    // Linkolo/puzzles/linkolo1SN-20/linkolo1SN-2001/. The result ends with a slash, so file names
    // are appended directly. It has to agree with the directory the application builds for the
    // same id.
    std::string dataDir(const std::string& id) const {
        return dir_.path() + "Linkolo/puzzles/" + id.substr(0, id.size() - 2) + "/" + id + "/";
    }
    // The fixture puzzle under its serial; with a save holding the line 1-2.
    void writePuzzle(const std::string& id, const std::string& serial, bool withSave) {
        testing_support::makeDirs(dataDir(id));
        std::string caf = testing_support::readFile(testing_support::fixturePath("puzzle/caf.xml"));
        // Replaces the first occurrence of the seven characters "SN-2001". If the fixture no
        // longer held them, find would return npos and replace would throw. The save below is
        // copied unchanged.
        caf.replace(caf.find("SN-2001"), 7, serial);
        testing_support::writeFile(dataDir(id) + "caf.xml", caf);
        if (withSave) {
            testing_support::writeFile(dataDir(id) + "save.xml",
                                       testing_support::readFile(testing_support::fixturePath("puzzle/save.xml")));
        }
    }
    // "(none)" means that there is no main puzzle at all, while an empty string means that one was
    // opened without files; the tests rely on the difference.
    std::string mainId() const {
        BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
        return puzzle ? puzzle->getPuzzleId()->str() : "(none)";
    }
    static void frame() { engine::Director::getInstance()->mainLoop(); }
    static GenericAppController* app() { return GenericAppController::getInstance(); }
    // Opens puzzle A as the host does: parameters, then the first surface.
    void start(const char* id = kPuzzleA) {
        receiveHostPuzzleParams(id, "vol-1", 3, 12);
        rendererNativeInit(800, 480);
        // Opening the puzzle only hands the scene to the director; this frame lets it become the
        // running one.
        frame();
    }
    // Needs a main puzzle. The result is null if its board is not a dot board.
    BrLnkModelBoard* board() const { return dynamic_cast<BrLnkModelBoard*>(BrGenPuzzle::mainPuzzle()->getBoard()); }
    // Draws one line the way a press does: the new dot goes first and the dot it comes from
    // second, so join(1, 2) passes dot 2 and then dot 1. Both changes are made inside one history
    // group, so that they count as one step for undo.
    void join(int from, int to) {
        BrLnkModelBoard* b = board();
        b->startHistoryGroup();
        b->addDotToDot(b->getSourceDot(to), b->getSourceDot(from));
        b->activeDotChangedByPress(b->getSourceDot(to), b->getSourceDot(from));
        b->endHistoryGroup();
    }

    LogCapture quiet_;  // the host calls all fall back here
    TempDir dir_;
    // Play time is read in whole seconds: the wall clock would let a slow
    // start (a loaded machine) add one.
    engine::ScopedManualClock clock_{1.7e9};
};

}  // namespace

TEST_F(AppFrameTest, ParametersBeforeTheRendererAreKeptAndTheFirstSurfaceOpensThePuzzle) {
    LogCapture log;
    receiveHostPuzzleParams(kPuzzleA, "vol-1", 3, 12);
    // There is no renderer yet, so the parameters can be read back but no puzzle has been opened
    // with them.
    EXPECT_EQ(BrGenPuzzle::mainPuzzle(), nullptr);
    EXPECT_EQ(getPuzzleId(), kPuzzleA);
    EXPECT_EQ(getHostVolumeId(), "vol-1");

    rendererNativeInit(800, 480);
    ASSERT_NE(app(), nullptr);
    EXPECT_NE(dynamic_cast<LinkoloAppController*>(app()), nullptr);
    EXPECT_TRUE(app()->getIsForeground());
    EXPECT_EQ(mainId(), kPuzzleA);
    EXPECT_EQ(BrGenPuzzle::mainPuzzle()->getPuzzleIndex(), 3);
    EXPECT_EQ(BrGenPuzzle::mainPuzzle()->getVolumeSize(), 12);
    // Looked at before the first frame runs: opening the puzzle has been reported exactly once,
    // and nothing else has.
    EXPECT_EQ(events, (std::vector<std::string>{"kind 0"}));

    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize().width, 800.0f);
    // 0.025 seconds a frame is 40 frames a second.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    frame();
    // The board scene does not replace the one below it; the count covers both, and the running
    // scene must be the board's.
    EXPECT_EQ(director->getSceneCount(), 2u);
    engine::Scene* scene = app()->getGuiBoardScene();
    ASSERT_EQ(director->getRunningScene(), scene);
    // Background, the dot board view, dark overlay.
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    EXPECT_NE(dynamic_cast<BrLnkGuiBoard*>(scene->getChildByTag(GenericAppController::kBoardTag)), nullptr);
    EXPECT_EQ(GenericAppController::findBoardView(scene), scene->getChildByTag(GenericAppController::kBoardTag));
    auto* background = dynamic_cast<engine::LayerColor*>(scene->getChildByTag(GenericAppController::kBackgroundTag));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getOpacity(), 255);
    // With these factors a pixel becomes source x (1 - destination): over black the layer shows
    // its own colour, over white it turns black. The result therefore depends on what was drawn
    // before it.
    EXPECT_EQ(background->getBlendFunc(), engine::BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO));
    auto* overlay = dynamic_cast<engine::LayerColor*>(scene->getChildByTag(GenericAppController::kOverlayTag));
    ASSERT_NE(overlay, nullptr);
    // 25 of 255 is just under a tenth. Black blended with this alpha leaves about 90 percent of
    // what lies below, so a full 255 comes out near 230.
    EXPECT_EQ(overlay->getOpacity(), 25);
    EXPECT_EQ(overlay->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(overlay->getBlendFunc(), engine::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(overlay->isVisible()) << "no host: not dark mode";
    EXPECT_FALSE(log.contains("no board view"));
}

TEST_F(AppFrameTest, WithoutParametersNothingIsOpened) {
    // The surface still creates the controller, which is why app() can be used below; only the
    // puzzle and its scene are absent.
    rendererNativeInit(800, 480);
    EXPECT_EQ(BrGenPuzzle::mainPuzzle(), nullptr);
    EXPECT_EQ(app()->getGuiBoardScene(), nullptr);
    EXPECT_TRUE(events.empty()) << "no puzzle, nothing to report";
    // Foreground with no main puzzle must not touch a clock.
    app()->enterBackground();
    app()->enterForeground();
    EXPECT_TRUE(app()->getIsForeground());
}

TEST_F(AppFrameTest, RecreatedSurfaceReloadsWithoutReopeningOrWithTheNewPuzzle) {
    start();
    BrGenPuzzle* first = BrGenPuzzle::mainPuzzle();
    EventRecorder recorder;
    events.clear();
    rendererNativeInit(800, 480);
    // Compares the object and not the id: reopening the same puzzle would give a new object and
    // lose what is held only in memory.
    EXPECT_EQ(BrGenPuzzle::mainPuzzle(), first);
    // The board view rebuilds itself on the foreground event and says so (kind 5).
    EXPECT_EQ(events,
              (std::vector<std::string>{EVENT_COME_TO_FOREGROUND, "kind 5", NOTIFY_SYSTEM_PUZZLE_RELOADING, "kind 0"}));

    // Another puzzle asked for while away: the next surface opens it, after
    // the open one was told to close.
    app()->enterBackground();
    receiveHostPuzzleParams(kPuzzleB, "vol-1", 4, 12);
    EXPECT_EQ(mainId(), kPuzzleA);
    events.clear();
    app()->enterForeground();
    rendererNativeInit(800, 480);
    EXPECT_EQ(mainId(), kPuzzleB);
    // The list covers both calls above. The closing notice must come before kind 0, so that
    // whoever listens for it still finds the old puzzle open.
    EXPECT_EQ(events, (std::vector<std::string>{EVENT_COME_TO_FOREGROUND, "kind 5", NOTIFY_SYSTEM_PUZZLE_RELOADING,
                                                NOTIFY_SYSTEM_PUZZLE_CLOSING, "kind 0"}));
    // A's file still carries A's own serial, so the change of puzzle did not write B's state into
    // it.
    EXPECT_TRUE(testing_support::readFile(dataDir(kPuzzleA) + "save.xml").find("SN-2001") != std::string::npos);
}

TEST_F(AppFrameTest, AnotherPuzzleInTheForegroundClosesTheOldOneFirstTheSameIdOnlyUpdates) {
    start(kPuzzleB);  // B has no save yet
    // Gives B progress that exists only in memory, so the save checked at the end can come from
    // nowhere but the closing of B.
    join(1, 2);
    EventRecorder recorder;
    events.clear();

    // The id is the one already open, so the new volume is taken over without closing, reopening
    // or reporting anything.
    receiveHostPuzzleParams(kPuzzleB, "vol-2", 7, 20);
    EXPECT_EQ(mainId(), kPuzzleB);
    EXPECT_EQ(getHostVolumeId(), "vol-2");
    EXPECT_TRUE(events.empty());

    receiveHostPuzzleParams(kPuzzleA, "vol-1", 3, 12);
    EXPECT_EQ(mainId(), kPuzzleA);
    EXPECT_EQ(events, (std::vector<std::string>{NOTIFY_SYSTEM_PUZZLE_CLOSING, "kind 0"}));
    // B's progress was written before A was read.
    const std::string saveB = testing_support::readFile(dataDir(kPuzzleB) + "save.xml");
    EXPECT_NE(saveB.find("SN-2002"), std::string::npos) << saveB;
    // The line drawn by join(1, 2) above.
    EXPECT_NE(saveB.find("1 2"), std::string::npos) << saveB;
}

TEST_F(AppFrameTest, NeutralAnswersForAnotherPuzzleId) {
    start();
    app()->enterBackground();
    // The host now asks about B while A is still the main puzzle. The natives compare the two ids
    // and must neither change A nor give its values away.
    receiveHostPuzzleParams(kPuzzleB, "vol-1", 4, 12);
    ASSERT_EQ(mainId(), kPuzzleA);
    events.clear();
    NATIVE(nativeSolve);
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getBoard()->getIsSolved());
    NATIVE(nativeRestart);
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getBoard()->getIsCleared());
    EXPECT_TRUE(events.empty());
    // -1 stands apart from 0, which would be a real answer: a board without errors.
    EXPECT_EQ(NATIVE(nativeGetErrorsCount), -1);
    EXPECT_EQ(NATIVE(nativeGetNextMoveHintCategory), -1);
    // A's save holds a play time of 120, so 0 shows that A's clock was not read.
    EXPECT_EQ(NATIVE(nativeGetPlayTime), 0);
    EXPECT_FALSE(NATIVE(nativeHasUndo));
    EXPECT_FALSE(NATIVE(nativeHasRedo));
    EXPECT_FALSE(NATIVE(nativeIsSolved));
    EXPECT_FALSE(NATIVE(nativeIsCleared));
    EXPECT_EQ(NATIVE(nativeGetBottomInset), 0);
    EXPECT_FALSE(NATIVE(nativeGetIsAutoFillOn));
    EXPECT_FALSE(NATIVE(nativeGetIsAssistantHintDisplayed));
}

TEST_F(AppFrameTest, SolveRestartAndJoinsSendTheirChangeKinds) {
    start();
    EventRecorder recorder;
    events.clear();
    // The time comes from the total in the save, where it is 120 as well.
    EXPECT_EQ(NATIVE(nativeGetPlayTime), 120);
    EXPECT_FALSE(NATIVE(nativeIsSolved));
    // Compared with the board's own count, so the test does not depend on how many errors the
    // fixture holds.
    EXPECT_EQ(NATIVE(nativeGetErrorsCount), BrGenPuzzle::mainPuzzle()->getBoard()->getErrorsInPuzzle());

    NATIVE(nativeSolve);
    EXPECT_TRUE(NATIVE(nativeIsSolved));
    EXPECT_EQ(events, (std::vector<std::string>{"kind 2"}));
    events.clear();

    NATIVE(nativeRestart);
    EXPECT_TRUE(NATIVE(nativeIsCleared));
    // The dot board's restart clears the board once more (kind 3 again) before the host's "restart" is seen here.
    EXPECT_EQ(events, (std::vector<std::string>{"kind 3", "kind 3", NOTIFY_ACTION_RESTART}));
    events.clear();

    // A join makes undo available: kind 1 once; the next join changes nothing for the host.
    join(1, 2);
    EXPECT_TRUE(NATIVE(nativeHasUndo));
    EXPECT_EQ(events, (std::vector<std::string>{"kind 1"}));
    events.clear();
    // Taking the line back makes redo available, and the change is again reported by a single kind
    // 1.
    BrGenPuzzle::mainPuzzle()->getBoard()->undo(false);
    EXPECT_TRUE(NATIVE(nativeHasRedo));
    EXPECT_EQ(events, (std::vector<std::string>{"kind 1"}));
}

TEST_F(AppFrameTest, ActionCommandsArePostedAsTheirNotifications) {
    start();
    EventRecorder recorder;
    // These natives share one signature, so a loop can call them through a pointer. The
    // assistant's native takes a flag as well and is called separately below.
    const std::pair<void (*)(JNIEnv*, jclass), const char*> commands[] = {
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeUndo, NOTIFY_ACTION_UNDO},
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeRedo, NOTIFY_ACTION_REDO},
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeShowErrors, NOTIFY_ACTION_CHECK_PUZZLE},
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeFixErrors, NOTIFY_ACTION_FIX_PUZZLE},
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeActionsShowed, NOTIFY_ACTIONS_SHOWED},
        {Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSettingsChanged, NOTIFY_ACTION_PREFERENCES_CHANGED},
        {Java_com_brellinpuzzles_linkolo_LnkPuzzleActivity_nativeShowActiveDot, NOTIFY_ACTION_SHOW_ACTIVE_DOT},
    };
    for (const auto& [command, name] : commands) {
        // Cleared for each command, so that the comparison also fails if a command posts something
        // twice or posts an extra notification.
        events.clear();
        command(nullptr, nullptr);
        EXPECT_EQ(events, (std::vector<std::string>{name})) << name;
    }
    events.clear();
    // A jboolean is an unsigned byte and can hold more than 0 and 1. Any nonzero value has to
    // arrive as a plain true, hence the 7.
    Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeShowAssistant(nullptr, nullptr, 7);
    Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeShowAssistant(nullptr, nullptr, JNI_FALSE);
    EXPECT_EQ(events, (std::vector<std::string>{std::string(NOTIFY_ACTION_SHOW_ASSISTANT) + " true",
                                                std::string(NOTIFY_ACTION_SHOW_ASSISTANT) + " false"}));
}

TEST_F(AppFrameTest, BoardViewGetsTheInsetRotationAndIsDetachedBeforeTheNextPuzzle) {
    start();
    // The stand-in takes the dot board's place.
    app()->getGuiBoardScene()->removeChildByTag(GenericAppController::kBoardTag);
    // The reference from new stays with the test. It keeps the view alive when the scene that
    // holds it is replaced, so its counters can still be read, and it is given back at the end.
    auto* view = new FakeBoardView();
    app()->getGuiBoardScene()->addChild(view, 0, GenericAppController::kBoardTag);

    Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSetBottomInset(nullptr, nullptr, 50);
    Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSetBottomInset(nullptr, nullptr, 30);
    // The maximum keeps the larger of the two values, 50, while the view and the getter follow the
    // latest one, 30.
    EXPECT_EQ(getMaxBottomInset(), 50);
    EXPECT_EQ(view->inset, 30);
    EXPECT_EQ(NATIVE(nativeGetBottomInset), 30);
    EXPECT_TRUE(NATIVE(nativeGetIsAutoFillOn));
    EXPECT_TRUE(NATIVE(nativeGetIsAssistantHintDisplayed));

    // The view reports it has built itself: kind 5.
    events.clear();
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_LOADED, view);
    EXPECT_EQ(events, (std::vector<std::string>{"kind 5"}));

    // start() opened the surface at 800 x 480, so this is no change and must not make the view lay
    // itself out again.
    rendererNativeRotate(800, 480);
    EXPECT_EQ(view->rotations, 0) << "same size changes nothing";
    rendererNativeRotate(480, 800);
    EXPECT_EQ(view->rotations, 1);
    auto* background = dynamic_cast<engine::LayerColor*>(
        app()->getGuiBoardScene()->getChildByTag(GenericAppController::kBackgroundTag));
    EXPECT_EQ(background->getContentSize().width, 480.0f);
    EXPECT_EQ(background->getContentSize().height, 800.0f);
    // The wide surface uses NoBorder, as the first test checks; the tall one switches to ShowAll.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getResolutionPolicy(),
              engine::ResolutionPolicy::ShowAll);

    receiveHostPuzzleParams(kPuzzleB, "vol-1", 4, 12);
    // The detached view was replaced but not destroyed, thanks to the test's own reference.
    EXPECT_EQ(view->detached, 1);
    // Not current: the maximum follows the host's value as it is.
    receiveHostPuzzleParams("linkolo1SN-9999", "vol-1", 4, 12);
    EXPECT_EQ(mainId(), "");  // that puzzle has no files: opened empty
    Java_com_brellinpuzzles_generic_GenPuzzleActivity_nativeSetBottomInset(nullptr, nullptr, 10);
    // The smaller 10 takes the place of the earlier 50.
    EXPECT_EQ(getMaxBottomInset(), 10);
    view->release();
}

TEST_F(AppFrameTest, BackgroundWritesAndFreezesTheClockForegroundKeepsASolvedPuzzlePaused) {
    start();
    EventRecorder recorder;
    events.clear();
    app()->enterBackground();
    EXPECT_FALSE(app()->getIsForeground());
    EXPECT_TRUE(BrGenPuzzle::mainPuzzle()->getPlayTimePaused());
    EXPECT_EQ(events, (std::vector<std::string>{NOTIFY_SYSTEM_APP_CLOSING}));
    // The cast brings both sides to the same base type, so that the comparison is between
    // addresses of the same subobject.
    EXPECT_EQ(recorder.appClosingSender(), static_cast<engine::Ref*>(app()));
    // Going to the background writes the save at once, with the play time still at the 120 it was
    // loaded with.
    EXPECT_NE(testing_support::readFile(dataDir(kPuzzleA) + "save.xml").find("total=\"120\""), std::string::npos);

    app()->enterForeground();
    EXPECT_TRUE(app()->getIsForeground());
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getPlayTimePaused()) << "unsolved: the clock runs again";

    join(2, 3);  // completes the picture
    ASSERT_TRUE(BrGenPuzzle::mainPuzzle()->getBoard()->getIsSolved());
    app()->enterBackground();
    app()->enterForeground();
    EXPECT_TRUE(BrGenPuzzle::mainPuzzle()->getPlayTimePaused()) << "solved: the clock stays paused";
}

TEST_F(AppFrameTest, DarkOverlayOpacityAndTheBrDirector) {
    start();
    // The scene already built keeps its overlay. The value takes effect with the next scene, so
    // another puzzle is opened before checking that -1 creates no overlay at all.
    app()->setDarkOverlayOpacity(-1);
    receiveHostPuzzleParams(kPuzzleB, "vol-1", 4, 12);
    EXPECT_EQ(app()->getGuiBoardScene()->getChildByTag(GenericAppController::kOverlayTag), nullptr);
    app()->enterForeground();  // no overlay to show or hide

    app()->playDirector();
    app()->pauseDirector();
    EXPECT_TRUE(BrDirector::getInstance()->isPaused());
}
