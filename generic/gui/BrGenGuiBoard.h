#pragma once

#include <pugixml.hpp>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "generic/app/BrGenViewStateSource.h"

namespace engine {
class Array;
class Menu;
class Touch;
}  // namespace engine

class BrGenModelBoard;
class BrGenModelPosition;
class BrGenPuzzle;

// The generic view of a puzzle board: a layer that shows its puzzle's model
// board, zooms and pans within fixed limits, maps board points to cells and
// back, keeps a cursor, remembers its zoom, position and cursor in the
// puzzle's "gui.xml", turns raw touches into gestures and hosts the
// congratulations overlay.
//
// Coordinates. The anchor point is (0, 0): the position is where the board's
// bottom-left corner lies in the window and the scale is the zoom. Board
// space is the board's own unscaled space: cell (row, col) covers x from
// col*s to (col+1)*s and y from (rows-1-row)*s to (rows-row)*s, with s the
// cell size; row 0 is the top row. A board point p shows at position + p*scale.
//
// Making a game's board. The board is abstract: a derived board supplies
// getCellSize() and the five pure gesture handlers, and overrides any other
// virtual operation below; every call the board makes goes through the
// virtual table, so an override takes effect inside the algorithms too.
//   - Construct, then initWithPuzzle(puzzle) (or init(), which takes the main
//     puzzle). A derived board overrides init(): it calls the base's init()
//     first, then sets its own tunables (isDirectTouch_, moveTolerance_,
//     tapTolerance_, showCursorTip_, boardMargin_, ...).
//   - initializeGui() runs on the frame after creation. A derived board
//     builds its content and creates the cursor node (setCursor) before it
//     calls the base's version, which needs the cursor.
//   - loadGuiData/saveGuiData: a derived board's saveGuiData calls the base
//     first and then appends its own elements; its loadGuiData reads its own
//     elements and then calls the base's.
//   - zoom and pan are overloaded: a derived board that overrides one of
//     them adds `using BrGenGuiBoard::zoom;` (or pan) so the others stay
//     visible. The four-argument zoom and pan are the ones every other zoom
//     and pan end in.
//
// Gestures (the touch callbacks at the end). The board tracks at most two
// touches and calls, in a fixed order: handleBeginGesture when the first
// touch begins; detectedPressGesture then handlePressGesture when it is held
// for longPressDelay; detectedDragGesture and handleDragGesture while it
// moves in drag mode; detectedTapGesture then handleTapGesture when it ends
// as a tap; handleEndGesture when it ends (and when a second touch arrives,
// and on two-finger moves while dragging); handleMultiBeginGesture,
// handleZoomGesture, handlePanGesture and handleMultiEndGesture for two
// fingers; handlePanGesture for one finger in pan mode (isPanOnly_).
// Results: the begin (direct mode), press and drag handlers' results become
// isDragging_; handleMultiBeginGesture returning false refuses the second
// touch. Points passed are board space: handleBeginGesture gets the touch
// point in direct mode and the cursor in cursor mode; the tap and press
// handlers get the press point (the touch's start in direct mode, the cursor
// in cursor mode); all the others get the cursor. A board menu
// (setBoardMenu, normally a BrGenGuiBoardMenu kept off the touch dispatch)
// is offered each new touch first.
//
// Time comes from engine::Clock::current(), so gestures are deterministic
// under a manual clock.
//
// Files. The board registers itself with its puzzle as the view-state
// source and reads "gui.xml" from the puzzle's data directory. The puzzle
// writes it: last in its closing order (buildViewState), and when the view
// is reset (saveGuiDataToXML), always through its gate.
//
// Closing (NOTIFY_SYSTEM_APP_CLOSING, NOTIFY_SYSTEM_PUZZLE_CLOSING). The
// tracked touches end without a tap and without handleEndGesture, so a
// close never makes a move after the save; a running zoom or pan jumps to
// the minimum zoom; actions and timers stop. The board stays usable.
class BrGenGuiBoard : public engine::Layer, public BrGenViewStateSource {
public:
    // Tag of the congratulations overlay in the background layer, of its
    // play-time line and of its whole-window item.
    static constexpr int kCongratulationsTag = 16777215;
    static constexpr int kPlayTimeLineTag = 99;
    static constexpr int kSolvedItemTag = 1111;

    BrGenGuiBoard();
    ~BrGenGuiBoard() override;

    // Creation for a given puzzle (retained): stores it and runs init().
    // False when creation failed.
    bool initWithPuzzle(BrGenPuzzle* puzzle);
    // The engine's creation hook: the board's creation steps (fields,
    // observers, model board, bounds, the scheduled initializeGui). Without
    // a puzzle given, takes the main puzzle. False when the layer cannot be
    // initialised or there is no puzzle or model board.
    bool init() override;

    // ---- Virtual operations, in slot order ------------------------------

    virtual BrGenModelBoard* getModelBoard() const;
    virtual engine::Point getCellsOrigin() const;
    virtual int getBottomInset() const;
    virtual void setBottomInset(int inset);
    // Re-applies zoom and pan for the current window; rebuilds the overlay
    // of a solved board at its minimum zoom.
    virtual void rotateBoardToOrientation();
    // Detaches the board: no notification reaches it any more and it is no
    // longer its puzzle's view-state source.
    virtual void removeAllObservers();
    virtual bool getIsAutoPencilmarksModeOn();
    virtual bool getIsAssistantHintDisplayed();
    // The engine's window size in points.
    virtual engine::Size getWinSize();
    // The board's rectangle in the window, one point smaller each way.
    virtual engine::Rect getBoardFrame();
    // (cols * s, rows * s).
    virtual engine::Size getBoardSize();
    // Points per cell (pure).
    virtual int getCellSize() = 0;
    virtual float getMinZoom();
    virtual float getInitialZoom();
    virtual float getMaxZoom();
    // Window width over 320 (phone), 1024 (tablet, landscape) or 768.
    virtual float getZoomFactorForWinSize(const engine::Size& win);
    // Unsolved: min(fitting zoom, factor * minCellSize / s); solved: the
    // zoom that fits the congratulations bounds, at most half the maximum.
    virtual float getMinZoomForWinSize(const engine::Size& win);
    // The fitting zoom: the board inside the window less two margins.
    virtual float getInitialZoomForWinSize(const engine::Size& win);
    virtual float getMaxZoomForWinSize(const engine::Size& win);
    // The square the solved picture occupies under the overlay.
    virtual engine::Rect getBoardCongratulationsBoundsForWinSize(const engine::Size& win);
    // Builds the overlay for the puzzle (only for the main puzzle).
    virtual void showCongratulations(BrGenPuzzle* puzzle);
    // Removes the overlay and turns touch delivery back on.
    virtual void clearCongratulations();
    virtual void onSolvedPuzzleClicked();
    virtual void onNextPuzzleClicked();
    virtual void onPrevPuzzleClicked();
    // Reads "Settings-ShowTime" and shows or hides the overlay's play time.
    virtual void updatePreferences();
    // Runs on the frame after creation: preferences, view state, overlay,
    // then visible with touches on; posts NOTIFY_SYSTEM_PUZZLE_LOADED.
    virtual void initializeGui();
    virtual void clear();
    virtual void solve();
    virtual void loadGuiData(const pugi::xml_node& root);
    virtual void saveGuiData(pugi::xml_node& root);
    // Fitting (or solved minimum) zoom, cursor on the centre cell, then
    // writes the view state.
    virtual void resetGuiData();
    // zoom(scale, center, none, getWinSize()).
    virtual float zoom(float scale, const engine::Point& center);
    // zoom(scale, center, actions, getWinSize()).
    virtual float zoom(float scale, const engine::Point& center, engine::Array* actions);
    // The one zoom: clamps scale into [min, max] for win (a request for the
    // current scale refits a fitted board), keeps the board point center in
    // place and pans through pan(). With actions (not null) the scale and
    // move are appended as 0.2 s actions (0.5 s when solved) instead of being
    // applied. Returns the new scale.
    virtual float zoom(float scale, const engine::Point& center, engine::Array* actions, const engine::Size& win);
    // pan(position, actions, getScale(), getWinSize()).
    virtual void pan(const engine::Point& position, engine::Array* actions);
    // pan(position, actions, scale, getWinSize()).
    virtual void pan(const engine::Point& position, engine::Array* actions, float scale);
    // The one pan: clamps position so the board (at scale) keeps within the
    // margins of win; solved, the board goes to the congratulations bounds
    // whatever is asked. With actions the move is appended as an action.
    virtual void pan(const engine::Point& position, engine::Array* actions, float scale, const engine::Size& win);
    // Shows the cursor while unsolved, moves it by delta within the cell
    // centres, and selects its cell in the model.
    virtual void refreshCursorLocation(const engine::Point& delta);
    virtual void snapCursor();
    // Gesture handlers (see the class comment). Pure ones first.
    virtual bool handleBeginGesture(const engine::Point& point) = 0;
    virtual bool handleDragGesture(const engine::Point& point) = 0;
    virtual bool handlePressGesture(const engine::Point& point) = 0;
    virtual bool handleTapGesture(const engine::Point& point) = 0;
    virtual bool handleEndGesture(const engine::Point& point) = 0;
    // False refuses a second touch. Base: true.
    virtual bool handleMultiBeginGesture(const engine::Point& point);
    // Base: zooms at once by factor around zoomCenter_; stores lastZoom_.
    virtual bool handleZoomGesture(const engine::Point& point, float factor);
    // Base: pans at once by delta (GL direction).
    virtual bool handlePanGesture(const engine::Point& point, const engine::Point& delta);
    // Base: animates the zoom to scale around zoomCenter_.
    virtual bool handleTapZoomGesture(const engine::Point& point, float scale);
    virtual bool handleMultiEndGesture(const engine::Point& point);
    virtual void detectedTapGesture(const engine::Point& point);
    virtual void detectedPressGesture(const engine::Point& point);
    virtual void detectedDragGesture(const engine::Point& point);
    // Cell mapping, board space. A point off the board maps to a row or
    // column outside it; indexes of cells that do not exist are INT_MIN.
    // Positions are new objects (deferred release).
    virtual BrGenModelPosition* getCellPositionAt(const engine::Point& point);
    virtual BrGenModelPosition* getCursorPositionAt(const engine::Point& point);
    virtual int getCellIndexAt(const engine::Point& point);
    virtual engine::Point getCellAnchorAt(const engine::Point& point);
    // Cut to whole points.
    virtual engine::Point getCellCenterAt(const engine::Point& point);
    virtual engine::Point getCellAnchorByPosition(BrGenModelPosition* position);
    virtual engine::Point getCellAnchorByIndex(int index);
    // Not cut to whole points.
    virtual engine::Point getCellCenterByPosition(BrGenModelPosition* position);
    virtual engine::Point getCellCenterByIndex(int index);
    virtual bool getIsPointOnBoard(const engine::Point& point);
    // The puzzle was reloaded in place (drawing surface came back).
    virtual void onPuzzleReloading(engine::Ref* object);

    // ---- Touch callbacks (the engine's layer) ---------------------------
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // Exactly a touch end (a quick cancelled touch is a tap), except while
    // closing, when it ends the touch without tap or drag completion.
    void onTouchCancelled(engine::Touch* touch) override;

    // ---- View-state source ----------------------------------------------
    // Fills the document with root "gui" and saveGuiData(root). Asked by the
    // puzzle in its closing order, it first settles the view as onClosing
    // does and gives nothing (false) for a cleared puzzle. False while the
    // board has no model board or has not read its view state yet.
    bool buildViewState(pugi::xml_document& document) override;

    // ---- Plain members --------------------------------------------------
    // Notification handlers.
    void onClosing(engine::Ref* object);
    void onPreferencesChanged(engine::Ref* object);
    void onPuzzleChanged(engine::Ref* object);
    void scheduleInitializeGui(float dt);
    // Reads "gui.xml" (or resets the view when it is missing or damaged).
    void loadGuiDataFromXML();
    // Has the puzzle write "gui.xml" now (its gate, temporary file, sync,
    // rename); nothing when the puzzle's files may not be written or the
    // board is not its view-state source. False when nothing was written.
    bool saveGuiDataToXML();
    void resetGuiDataAndSaveToXML();
    void alertCursorTip();
    void longPressEnded(float dt);
    void analyzeTouches();
    void onTapZoomAnimationStarted();
    void onTapZoomAnimationEnded();

    // The overlay's play-time text: `format` (the host's text) with hours,
    // minutes and seconds, when it holds at most three integer conversions
    // (flags and width allowed, any length modifier) and no other conversion
    // but "%%"; otherwise "%lld:%02lld:%02lld". Null format: the built-in one.
    static std::string formatPlayTime(const char* format, long long hours, long long minutes, long long seconds);

    // "<data directory>gui.xml", or "" when the puzzle has no data directory.
    std::string getGuiDataPath() const;
    BrGenPuzzle* getPuzzle() const { return puzzle_; }

    // ---- Fields a game's board reads or tunes ---------------------------
    engine::Node* getCursor() const { return cursor_; }
    // Retains the new cursor and releases the old; does not add it as a
    // child (the derived board places it in its own tree).
    void setCursor(engine::Node* cursor);
    engine::Menu* getBoardMenu() const { return boardMenu_; }
    void setBoardMenu(engine::Menu* menu);
    const engine::Rect& getCursorBounds() const { return cursorBounds_; }
    bool getIsShowPlayTime() const { return isShowPlayTime_; }
    bool getIsDirectTouch() const { return isDirectTouch_; }
    void setIsDirectTouch(bool direct) { isDirectTouch_ = direct; }
    bool getIsPanOnly() const { return isPanOnly_; }
    void setIsPanOnly(bool panOnly) { isPanOnly_ = panOnly; }
    bool getIsDragging() const { return isDragging_; }
    bool getIsZooming() const { return isZooming_; }
    bool getIsPanning() const { return isPanning_; }
    bool getIsTapCandidate() const { return isTapCandidate_; }
    bool getIsLongPressPending() const { return isLongPressPending_; }
    bool getIsFitZoom() const { return isFitZoom_; }
    float getLastZoom() const { return lastZoom_; }
    int getTouchesKind() const { return touchesKind_; }
    engine::Point getZoomCenter() const { return zoomCenter_; }
    engine::Point getPressPoint() const { return pressPoint_; }
    engine::Touch* getFirstTouch() const { return firstTouch_; }
    engine::Touch* getSecondTouch() const { return secondTouch_; }
    double getFirstTouchTime() const { return firstTouchTime_; }
    engine::Point getFirstTouchStart() const { return firstTouchStart_; }
    float getTapMaxDuration() const { return tapMaxDuration_; }
    float getTapTolerance() const { return tapTolerance_; }
    float getMoveTolerance() const { return moveTolerance_; }
    float getLongPressDelay() const { return longPressDelay_; }
    bool getShowCursorTip() const { return showCursorTip_; }
    bool getTapZoomEnabled() const { return tapZoomEnabled_; }
    void setTapZoomEnabled(bool enabled) { tapZoomEnabled_ = enabled; }
    float getBoardMargin() const { return boardMargin_; }
    // True while onClosing (or the closing write) ends the tracked touches.
    // Those touches end without handleTapGesture and handleEndGesture, so a
    // close never makes a move; isDragging_ is cleared. A derived board that
    // shows drag feedback drops it when it sees isDragging_ false or on its
    // own closing handling.
    bool getIsClosing() const { return isClosing_; }

protected:
    // The board point of a view location (view -> GL -> board space).
    engine::Point boardPointOfViewLocation(const engine::Point& viewLocation) const;
    // The cursor's position in board space ((0, 0) without a cursor).
    engine::Point cursorPosition() const;
    // Places the cursor (nothing without one).
    void placeCursor(const engine::Point& boardPoint);
    bool getIsBoardSolved() const;
    bool getIsBoardCleared() const;
    // The background layer the overlay hangs under: the parent's first child.
    engine::Node* getBackgroundLayer() const;
    // Ends a tracked touch; `fromClose` ends it without tap or drag completion.
    void endTouch(engine::Touch* touch, bool fromClose);
    // The closing steps before the view state is taken: tracked touches end
    // (without a move), a running animation jumps to its end, actions and
    // timers stop. Safe to run more than once.
    void settleForClosing();
    // The two-finger tap zoom at the start of a touch end.
    void tapZoomOnTouchEnd(engine::Touch* touch, const engine::Point& location, double now);
    bool isQuickShortTouch(double time, const engine::Point& start, float slack, const engine::Point& location,
                           double now);
    // Drops the menu's claim on a touch the board refuses after all.
    void releaseMenuTouch(engine::Touch* touch, bool cancel);

    // Fields, in the order of the board's data model.
    engine::Menu* boardMenu_ = nullptr;
    engine::Touch* boardMenuTouch_ = nullptr;
    engine::Node* cursor_ = nullptr;
    engine::Rect cursorBounds_;
    bool isShowPlayTime_ = true;
    bool isPanOnly_ = false;
    bool isDragging_ = false;
    bool isTapCandidate_ = false;
    bool isZooming_ = false;
    bool isPanning_ = false;
    int touchesKind_ = 0;
    float smoothedTranslation_ = 0.0f;
    float smoothedRadial_ = 0.0f;
    float smoothedTangential_ = 0.0f;
    float pinchStartDistance_ = 0.0f;
    float pinchScale_ = 1.0f;
    engine::Point zoomCenter_;
    bool isFitZoom_ = true;
    float lastZoom_ = 1.0f;
    engine::Touch* firstTouch_ = nullptr;
    engine::Touch* secondTouch_ = nullptr;
    double firstTouchTime_ = 0.0;
    double secondTouchTime_ = 0.0;
    engine::Point firstTouchStart_;
    engine::Point secondTouchStart_;
    engine::Point firstTouchPrevious_;
    engine::Point secondTouchPrevious_;
    float firstTouchSlack_ = 0.0f;
    float secondTouchSlack_ = 0.0f;
    bool tapZoomEnabled_ = false;
    bool tapZoomPending_ = false;
    float moveTolerance_ = 10.0f;
    engine::Point pressPoint_;
    float tapMaxDuration_ = 0.3f;
    float tapTolerance_ = 20.0f;
    bool isLongPressPending_ = false;
    float longPressDelay_ = 0.35f;
    bool isDirectTouch_ = false;
    bool showCursorTip_ = true;
    float boardMargin_ = 20.0f;
    float maxZoomPhone_ = 2.4f;
    float maxZoomTablet_ = 3.0f;
    float minCellSizePhone_ = 17.0f;
    float minCellSizeTablet_ = 23.0f;
    BrGenModelBoard* modelBoard_ = nullptr;
    engine::Point cellsOrigin_;
    int bottomInset_ = 0;

    // The puzzle the board was made for (retained): its model board, data
    // directory and file gate.
    BrGenPuzzle* puzzle_ = nullptr;
    // Set while onClosing cancels the tracked touches.
    bool isClosing_ = false;
    // Set while saveGuiDataToXML has the puzzle write our state outside its
    // closing order (a reset), so buildViewState does not settle for closing.
    bool isWritingOwnState_ = false;
    // Set when initializeGui reads the view state; until then nothing is written.
    bool isViewStateLoaded_ = false;
    // BrAppUtils::getDeviceDensity() and isDeviceTablet(), read at creation.
    float deviceDensity_ = 2.0f;
    bool isTablet_ = false;
};
