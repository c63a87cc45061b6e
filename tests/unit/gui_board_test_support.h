#pragma once
// A small game board on the generic board view, a stand-in model board of
// rows x cols cells, and a fixture that opens a real puzzle object over them
// in a running scene (background layer first, the board second), with a
// manual clock and a temporary writable directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/gui/BrGenGuiCursor.h"
#include "generic/model/BrGenModelBoard.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "tests/support/TestSupport.h"

namespace board_test {

// A model board of rows x cols cells whose solved and cleared states the
// test sets.
class StandInModelBoard : public BrGenModelBoard {
public:
    // The factory's createModelBoard() takes no arguments, so the size and state of the next board
    // travel through these statics. They outlive a test, and SetUp puts the defaults back.
    static inline int nextRows = 10;
    static inline int nextCols = 11;
    static inline bool nextSolved = false;

    // Copied when the object is built; changing nextSolved later has no effect on a board that
    // exists.
    bool solved = nextSolved;
    bool cleared = false;

    bool init(BrGenFormatData* data, BrGenFormatSave* save) override {
        BrGenModelBoard::init(data, save);
        for (int r = 0; r < nextRows; ++r) {
            // Numbers the cells row by row: with 11 columns, row 2 column 3 gets 2 * 11 + 3 = 25,
            // and a 10 x 11 board ends at 109.
            for (int c = 0; c < nextCols; ++c) setCellIndex(r * nextCols + c, r, c);
        }
        return true;
    }
    // Writes a fixed serial and nothing about the solved or cleared state, so a save made from
    // this board does not carry them.
    void update(BrGenFormatSave* save) override { save->setSerial(engine::String::create("SN-2001")); }
    bool getIsSolved() const override { return solved; }
    bool getIsCleared() const override { return cleared; }
    void clear() override {
        // Both flags change before the event goes out, so an observer that asks the model already
        // sees the new state. solve() keeps the same order but leaves `cleared` as it was.
        cleared = true;
        solved = false;
        dispatchEvent(NOTIFY_CLEARED);
    }
    void solve() override {
        solved = true;
        dispatchEvent(NOTIFY_SOLVED);
    }
    // Sends any notification without touching the flags, for tests of how observers react to it.
    void post(const char* name) { dispatchEvent(name); }
};

// Stands in for the model alone: definition and save are still handled by the Linkolo format
// classes. The objects come back autoreleased, so a caller that keeps one past the next drain must
// retain it.
class StandInFactory : public BrGenPuzzleFactory {
public:
    BrGenModelBoard* createModelBoard() override { return engine::autoreleased(new StandInModelBoard()); }
    BrGenFormatPuzzle* createFormatPuzzle() override { return engine::autoreleased(new BrLnkFormatPuzzle()); }
    BrGenFormatSave* createFormatSave() override { return engine::autoreleased(new BrLnkFormatSave()); }
};

// The game board of the tests: a cursor node, a configurable cell size and
// handler results, and a log of every gesture call ("tap 12.5,37.5").
class TestGuiBoard : public BrGenGuiBoard {
public:
    static TestGuiBoard* create(BrGenPuzzle* puzzle, int cellSize, bool withCursor = true) {
        auto* board = new TestGuiBoard();
        // Both settings are stored before initWithPuzzle so that they already hold if
        // initialisation asks for them. A board that fails to initialise is deleted here and the
        // caller gets null.
        board->cellSize = cellSize;
        board->withCursor = withCursor;
        if (!board->initWithPuzzle(puzzle)) {
            delete board;
            return nullptr;
        }
        return engine::autoreleased(board);
    }

    int cellSize = 25;
    bool withCursor = true;
    // The results below are what the gesture handlers answer; a test changes them to steer what
    // the view does next. Begin and press refuse by default, the others accept.
    bool beginResult = false;
    bool pressResult = false;
    bool dragResult = true;
    bool endResult = true;
    bool multiBeginResult = true;
    std::vector<std::string> calls;
    int initializeCount = 0;

    int getCellSize() override { return cellSize; }
    void initializeGui() override {
        ++initializeCount;
        // The getCursor() check keeps a repeated call from adding a second cursor. withCursor =
        // false leaves the board without one.
        if (withCursor && !getCursor()) {
            auto* cursor = new BrGenGuiCursor();
            cursor->init();
            cursor->setIsBounded(false);
            addChild(cursor);
            setCursor(cursor);
            // Gives up the reference from `new`. It comes after addChild and setCursor, so the
            // board already holds the cursor when this one goes.
            cursor->release();
        }
        // The base class runs last and so finds the cursor in place.
        BrGenGuiBoard::initializeGui();
    }

    static std::string at(const engine::Point& p) {
        // %g drops trailing zeros, so 12.50 is written as 12.5 and whole numbers have no decimal
        // point.
        char text[64];
        // + 0 turns a negative zero into 0.
        std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x + 0.0f), static_cast<double>(p.y + 0.0f));
        return text;
    }
    void log(const char* what, const engine::Point& p) { calls.push_back(std::string(what) + " " + at(p)); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // The swap leaves `calls` empty, so each take() returns just what happened since the one
        // before.
        out.swap(calls);
        return out;
    }

    // The handlers for begin, drag, press, tap, end, multi-begin and multi-end record the call and
    // answer without reaching the base class. Zoom, pan and tap zoom record it and then let the
    // base class act.
    bool handleBeginGesture(const engine::Point& p) override {
        log("begin", p);
        return beginResult;
    }
    bool handleDragGesture(const engine::Point& p) override {
        log("drag", p);
        return dragResult;
    }
    bool handlePressGesture(const engine::Point& p) override {
        log("press", p);
        return pressResult;
    }
    bool handleTapGesture(const engine::Point& p) override {
        log("tap", p);
        return true;
    }
    bool handleEndGesture(const engine::Point& p) override {
        log("end", p);
        return endResult;
    }
    bool handleMultiBeginGesture(const engine::Point& p) override {
        log("multiBegin", p);
        return multiBeginResult;
    }
    bool handleZoomGesture(const engine::Point& p, float factor) override {
        char text[32];
        std::snprintf(text, sizeof text, " x%.3f", static_cast<double>(factor));
        log("zoom", p);
        // Extends the entry that log() has just added, giving for example "zoom 10,20 x1.500", so
        // log() must come first.
        calls.back() += text;
        return BrGenGuiBoard::handleZoomGesture(p, factor);
    }
    bool handlePanGesture(const engine::Point& p, const engine::Point& delta) override {
        // Records the movement, not the touch point, unlike the other gestures.
        calls.push_back("pan " + at(delta));
        return BrGenGuiBoard::handlePanGesture(p, delta);
    }
    bool handleTapZoomGesture(const engine::Point& p, float scale) override {
        char text[32];
        std::snprintf(text, sizeof text, " to %.3f", static_cast<double>(scale));
        log("tapZoom", p);
        calls.back() += text;
        return BrGenGuiBoard::handleTapZoomGesture(p, scale);
    }
    bool handleMultiEndGesture(const engine::Point& p) override {
        log("multiEnd", p);
        return true;
    }
    // The three detected calls are recorded and go no further, so whatever the base class would do
    // with them does not happen.
    void detectedTapGesture(const engine::Point& p) override { log("detectedTap", p); }
    void detectedPressGesture(const engine::Point& p) override { log("detectedPress", p); }
    void detectedDragGesture(const engine::Point& p) override { log("detectedDrag", p); }

    // Test access to protected state.
    void setDevice(float density, bool tablet) {
        // The setters from here on just store values. Nothing is recalculated, so they must be
        // called before the step that reads them.
        deviceDensity_ = density;
        isTablet_ = tablet;
    }
    void setZoomTunables(float maxPhone, float minCellPhone) {
        maxZoomPhone_ = maxPhone;
        minCellSizePhone_ = minCellPhone;
    }
    void setFitZoom(bool fit) { isFitZoom_ = fit; }
    void setTolerances(float move, float tap) {
        moveTolerance_ = move;
        tapTolerance_ = tap;
    }
    void setShowCursorTip(bool show) { showCursorTip_ = show; }
    void setLongPressDelay(float delay) { longPressDelay_ = delay; }
    float pinchStartDistance() const { return pinchStartDistance_; }
    float pinchScale() const { return pinchScale_; }
    float firstSlack() const { return firstTouchSlack_; }
    void runAnalyze() { analyzeTouches(); }
    // The order is translation, radial, tangential.
    void setSmoothed(float t, float r, float q) {
        smoothedTranslation_ = t;
        smoothedRadial_ = r;
        smoothedTangential_ = q;
    }
    float smoothedTranslation() const { return smoothedTranslation_; }
    float smoothedRadial() const { return smoothedRadial_; }
    float smoothedTangential() const { return smoothedTangential_; }
};

// Opens "abc1" (a real definition, a stand-in model) in a temporary
// writable directory and shows a test board in a running scene.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandInModelBoard::nextRows = 10;
        StandInModelBoard::nextCols = 11;
        StandInModelBoard::nextSolved = false;
        auto* factory = new StandInFactory();
        // The shared factory must be in place before a puzzle is opened; release() then drops the
        // reference from `new` and leaves the object to the factory holder.
        BrGenPuzzleFactory::setSharedFactory(factory);
        factory->release();
        // The members were built before SetUp ran, so temp_ is already the writable directory at
        // this point.
        engine::UserDefault::getInstance().reload();
        dir_ = temp_.path() + "puzzles/ab/abc1/";
        testing_support::makeDirs(dir_);
        // Only the definition is copied. There is no save.xml at the start, so a test that needs
        // one writes it to dir_ first.
        testing_support::writeFile(dir_ + "caf.xml",
                                   testing_support::readFile(testing_support::fixturePath("puzzle/caf.xml")));
        setWindow(320, 480);
    }
    void TearDown() override {
        // Null when the test never called show() or the board could not be made. The observers go
        // first, while the board is still certain to exist.
        if (board_) board_->removeAllObservers();
        engine::GLView::getInstance()->cancelAllTouches();
        engine::Director::getInstance()->reset();
        // Frees what the director's reset left in the pool before the puzzle and the factory are
        // taken away. After this board_, scene_ and background_ must not be used.
        engine::AutoreleasePool::getInstance().drain();
        BrGenPuzzle::releaseMainPuzzle();
        BrGenPuzzleFactory::setSharedFactory(nullptr);
        engine::UserDefault::getInstance().reload();
        // Picks up objects that were autoreleased by the steps since the first drain.
        engine::AutoreleasePool::getInstance().drain();
    }

    static void setWindow(float width, float height) {
        engine::GLView* view = engine::GLView::getInstance();
        view->setFrameSize(width, height);
        // The design size equals the frame size, so one view point is one design unit and touch
        // positions need no scaling in the tests.
        view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::NoBorder);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
    }

    BrGenPuzzle* openPuzzle(const std::string& volume = "vol-7", int volumeSize = 40, int index = 12) {
        BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(BrGenPuzzleParams::create(
            engine::String::create("abc1"), engine::String::create(dir_ + "caf.xml"),
            engine::String::create(dir_ + "save.xml"), engine::String::create(volume), volumeSize, index));
        return puzzle;
    }
    // The cast holds because StandInFactory makes the model boards here. It needs an open main
    // puzzle.
    StandInModelBoard* model() { return static_cast<StandInModelBoard*>(BrGenPuzzle::mainPuzzle()->getBoard()); }

    // Opens the puzzle, makes the board, runs its scene and the frame that
    // initialises it.
    TestGuiBoard* show(int rows = 10, int cols = 11, int cellSize = 25, bool solved = false, bool withCursor = true) {
        // Set before openPuzzle(), because the model reads them while it is being created and
        // initialised.
        StandInModelBoard::nextRows = rows;
        StandInModelBoard::nextCols = cols;
        StandInModelBoard::nextSolved = solved;
        BrGenPuzzle* puzzle = openPuzzle(volume_, volumeSize_, index_);
        board_ = TestGuiBoard::create(puzzle, cellSize, withCursor);
        if (!board_) return nullptr;
        scene_ = engine::Scene::create();
        background_ = engine::LayerColor::create(engine::Color4B(10, 20, 30, 255));
        scene_->addChild(background_);
        scene_->addChild(board_);
        engine::Director::getInstance()->runWithScene(scene_);
        // A frame of zero seconds: the board gets initialised while the clock stays where it was.
        frame();
        return board_;
    }

    void frame(double seconds = 0.0) {
        // Time moves before the loop runs, so this frame already sees the elapsed seconds.
        clock_.clock().advance(seconds);
        engine::Director::getInstance()->mainLoop();
    }
    // Moves time without a frame, so a test can let a delay run out before the loop notices.
    void advance(double seconds) { clock_.clock().advance(seconds); }

    // Touches in view points (origin top left, y down).
    static void down(int id, float x, float y) { engine::GLView::getInstance()->handleTouchBegin(id, x, y); }
    static void move(int id, float x, float y) { engine::GLView::getInstance()->handleTouchMove(id, x, y); }
    static void up(int id, float x, float y) { engine::GLView::getInstance()->handleTouchEnd(id, x, y); }
    static void cancel(int id, float x, float y) { engine::GLView::getInstance()->handleTouchCancel(id, x, y); }

    std::string guiPath() const { return dir_ + "gui.xml"; }

    // Declared first, so it is built first and destroyed last and also collects what the other
    // members log while they are set up and taken down.
    testing_support::LogCapture log_;
    testing_support::TempDir temp_;
    std::string dir_;
    // Time stands still unless a test moves it, so timed gestures do not depend on the speed of
    // the machine.
    engine::ScopedManualClock clock_{1.7e9};
    // The volume show() opens the puzzle in.
    std::string volume_ = "vol-7";
    // Change these before show(). A direct call to openPuzzle() uses its own default arguments
    // instead.
    int volumeSize_ = 40;
    int index_ = 12;
    // Set by show() and not owned here; the running scene keeps the three objects alive.
    TestGuiBoard* board_ = nullptr;
    engine::Scene* scene_ = nullptr;
    engine::LayerColor* background_ = nullptr;
};

}  // namespace board_test
