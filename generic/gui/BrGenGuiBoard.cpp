#include "generic/gui/BrGenGuiBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelPosition.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

constexpr const char* kShowTimeKey = "Settings-ShowTime";
constexpr const char* kCursorTipKey = "CursorTipWasShown";
// zoom and pan pick the same one of these two durations for their actions, so scaling and moving
// end together.
constexpr float kAnimationSolved = 0.5f;
constexpr float kAnimationPlaying = 0.2f;

// A float attribute; missing, empty or not finite ("nan", "inf") reads as `fallback`.
float readFloat(const pugi::xml_attribute& attribute, float fallback) {
    if (!attribute || attribute.value()[0] == '\0') return fallback;
    const float value = attribute.as_float(fallback);
    return std::isfinite(value) ? value : fallback;
}

// floor(v / s) as a whole number, kept inside 32 bits so that a far-off or
// undefined point (NaN, a cell size of 0) maps to a cell that does not exist
// instead of an undefined conversion.
std::int64_t cellNumber(float v, float s) {
    // floor and not a plain cast: with a cell size of 64, v = -1 gives cell -1, while a cast would
    // give 0 and count a point just outside as the first cell.
    const double q = std::floor(static_cast<double>(v) / static_cast<double>(s));
    if (std::isnan(q)) return INT32_MIN;
    return static_cast<std::int64_t>(std::max<double>(INT32_MIN, std::min<double>(INT32_MAX, q)));
}

int clampToInt(std::int64_t v) {
    // Needed after arithmetic on cell numbers, which may leave the int range: rows - 1 - INT32_MIN
    // is above INT32_MAX.
    return static_cast<int>(std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, v)));
}

void setFloatAttribute(pugi::xml_node& node, const char* name, float value) {
    char text[32];
    // %g keeps six significant digits, so 0.123456789 is stored as 0.123457, and its longest
    // output fits the buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    node.append_attribute(name).set_value(text);
}

}  // namespace

BrGenGuiBoard::BrGenGuiBoard() = default;

BrGenGuiBoard::~BrGenGuiBoard() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    // The puzzle would otherwise keep a pointer to a destroyed board. The comparison spares
    // another board that has become the source since.
    if (puzzle_ && puzzle_->getViewStateSource() == this) puzzle_->setViewStateSource(nullptr);
    engine::releaseAndClear(boardMenu_);
    engine::releaseAndClear(boardMenuTouch_);
    engine::releaseAndClear(cursor_);
    engine::releaseAndClear(firstTouch_);
    engine::releaseAndClear(secondTouch_);
    engine::releaseAndClear(modelBoard_);
    engine::releaseAndClear(puzzle_);
}

bool BrGenGuiBoard::initWithPuzzle(BrGenPuzzle* puzzle) {
    // Set before init, which falls back to the main puzzle only when this field is null.
    engine::assignRetained(puzzle_, puzzle);
    return init();
}

bool BrGenGuiBoard::init() {
    if (!engine::Layer::init()) return false;
    if (!puzzle_) {
        puzzle_ = BrGenPuzzle::mainPuzzle();
        // mainPuzzle is not asked for a reference of our own, so one is added to balance the
        // release in the destructor.
        if (puzzle_) puzzle_->retain();
    }
    // This return comes before any observer is added, so a failed init leaves nothing registered.
    if (!puzzle_ || !puzzle_->getBoard()) return false;

    // Device facts do not change while the board lives; asking the host on
    // every zoom step would cost a Java call per touch move.
    deviceDensity_ = BrAppUtils::getDeviceDensity();
    isTablet_ = BrAppUtils::isDeviceTablet();

    boardMargin_ = 20.0f;
    maxZoomPhone_ = 2.4f;
    maxZoomTablet_ = 3.0f;
    minCellSizePhone_ = 17.0f;
    minCellSizeTablet_ = 23.0f;
    bottomInset_ = 0;

    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(this, &BrGenGuiBoard::onClosing, NOTIFY_SYSTEM_APP_CLOSING);
    center.addObserver(this, &BrGenGuiBoard::onClosing, NOTIFY_SYSTEM_PUZZLE_CLOSING);
    center.addObserver(this, &BrGenGuiBoard::onPreferencesChanged, NOTIFY_ACTION_PREFERENCES_CHANGED);
    center.addObserver(this, &BrGenGuiBoard::onPuzzleReloading, NOTIFY_SYSTEM_PUZZLE_RELOADING);

    BrGenModelBoard* board = puzzle_->getBoard();
    engine::assignRetained(modelBoard_, board);

    const float s = static_cast<float>(getCellSize());
    const Size boardSize = getBoardSize();
    // The cursor's centre stays half a cell inside the edges. A 9 by 9 board with cells of 64
    // gives 32 to 544 on both axes, the centres of the first and last cells.
    cursorBounds_ = Rect(s / 2.0f, s / 2.0f, boardSize.width - s, boardSize.height - s);
    // The top left corner of the grid, as y grows upward: 9 rows of 64 put it at (0, 576).
    cellsOrigin_ = Point(0.0f, static_cast<float>(modelBoard_->getRowsCount()) * s);

    // True until the stored key says that the tip has been shown.
    showCursorTip_ = !engine::UserDefault::getInstance().getBoolForKey(kCursorTipKey, false);

    setTouchEnabled(false);
    setSwallowsTouches(true);
    isZooming_ = false;
    isPanning_ = false;
    isDragging_ = false;
    isPanOnly_ = false;
    // With the anchor at the lower left, the node's position is the board's corner; the sums in
    // zoom, pan and getBoardFrame rely on this.
    setAnchorPoint(Point(0.0f, 0.0f));

    const float density = deviceDensity_;
    // Distances grow with the density, durations do not: a density of 2 gives tolerances of 20 and
    // 40.
    moveTolerance_ = 10.0f * density;
    tapMaxDuration_ = 0.3f;
    tapTolerance_ = 20.0f * density;
    longPressDelay_ = 0.35f;

    center.addObserver(this, &BrGenGuiBoard::onPuzzleChanged, NOTIFY_CELL_CHANGED);
    center.addObserver(this, &BrGenGuiBoard::onPuzzleChanged, NOTIFY_HINT_CHANGED);
    center.addObserver(this, &BrGenGuiBoard::onPuzzleChanged, NOTIFY_CLEARED);

    // The puzzle writes our state in its closing order.
    puzzle_->setViewStateSource(this);

    // Runs from the scheduler after init has returned. Until then the board is hidden, takes no
    // touches and refuses to write its view state.
    scheduleOnce(&BrGenGuiBoard::scheduleInitializeGui, 0.0f);
    setVisible(false);
    return true;
}

// ---- Simple accessors ------------------------------------------------------

BrGenModelBoard* BrGenGuiBoard::getModelBoard() const {
    return modelBoard_;
}
Point BrGenGuiBoard::getCellsOrigin() const {
    return cellsOrigin_;
}
int BrGenGuiBoard::getBottomInset() const {
    return bottomInset_;
}
void BrGenGuiBoard::setBottomInset(int inset) {
    bottomInset_ = inset;
}
bool BrGenGuiBoard::getIsAutoPencilmarksModeOn() {
    return false;
}
bool BrGenGuiBoard::getIsAssistantHintDisplayed() {
    return false;
}

void BrGenGuiBoard::setCursor(engine::Node* cursor) {
    engine::assignRetained(cursor_, cursor);
}

void BrGenGuiBoard::setBoardMenu(engine::Menu* menu) {
    engine::assignRetained(boardMenu_, menu);
}

void BrGenGuiBoard::removeAllObservers() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    // Once detached, saveGuiDataToXML returns false, because this board is no longer the puzzle's
    // source.
    if (puzzle_ && puzzle_->getViewStateSource() == this) puzzle_->setViewStateSource(nullptr);
}

bool BrGenGuiBoard::getIsBoardSolved() const {
    return modelBoard_ && modelBoard_->getIsSolved();
}
bool BrGenGuiBoard::getIsBoardCleared() const {
    return modelBoard_ && modelBoard_->getIsCleared();
}

engine::Node* BrGenGuiBoard::getBackgroundLayer() const {
    engine::Node* parent = getParent();
    if (!parent || parent->getChildren().empty()) return nullptr;
    // The background is found by its place alone, so it has to be the parent's first child.
    return parent->getChildren().front();
}

// ---- Geometry --------------------------------------------------------------

Size BrGenGuiBoard::getWinSize() {
    return engine::Director::getInstance()->getWinSize();
}

Size BrGenGuiBoard::getBoardSize() {
    const float s = static_cast<float>(getCellSize());
    // Without a model the size is zero, which the zoom functions catch before dividing by it.
    if (!modelBoard_) return Size();
    return Size(static_cast<float>(modelBoard_->getColsCount()) * s,
                static_cast<float>(modelBoard_->getRowsCount()) * s);
}

Rect BrGenGuiBoard::getBoardFrame() {
    const Size board = getBoardSize();
    // A width of 576 at scale 0.5 gives 576 * 0.5 - 1 = 287. The fraction is cut before scaling,
    // not after.
    return Rect(getPositionX(), getPositionY(), std::trunc(board.width) * getScaleX() - 1.0f,
                std::trunc(board.height) * getScaleY() - 1.0f);
}

float BrGenGuiBoard::getMinZoom() {
    return getMinZoomForWinSize(getWinSize());
}
float BrGenGuiBoard::getInitialZoom() {
    return getInitialZoomForWinSize(getWinSize());
}
float BrGenGuiBoard::getMaxZoom() {
    return getMaxZoomForWinSize(getWinSize());
}

float BrGenGuiBoard::getZoomFactorForWinSize(const Size& win) {
    return BrGenGuiUtils::zoomFactorForWindow(win, isTablet_);
}

float BrGenGuiBoard::getInitialZoomForWinSize(const Size& win) {
    const Size board = getBoardSize();
    // A board without extent has nothing to fit; keep the neutral zoom
    // rather than making an infinite one.
    if (!(board.width > 0.0f) || !(board.height > 0.0f)) return 1.0f;
    // The tighter side decides. A window of 400 by 800 with a margin of 20 and a board of 576 by
    // 576 give min(360 / 576, 760 / 576) = 0.625.
    return std::min((win.width - 2.0f * boardMargin_) / board.width, (win.height - 2.0f * boardMargin_) / board.height);
}

float BrGenGuiBoard::getMaxZoomForWinSize(const Size& win) {
    const float factor = getZoomFactorForWinSize(win);
    return factor * (isTablet_ ? maxZoomTablet_ : maxZoomPhone_);
}

float BrGenGuiBoard::getMinZoomForWinSize(const Size& win) {
    // A solved board has to fit the congratulations area, but is never held above half the maximum
    // zoom.
    if (getIsBoardSolved()) {
        const Rect c = getBoardCongratulationsBoundsForWinSize(win);
        const Size board = getBoardSize();
        const float half = 0.5f * getMaxZoom();
        if (!(board.width > 0.0f) || !(board.height > 0.0f)) return half;
        return std::min(half, std::min(c.size.width / board.width, c.size.height / board.height));
    }
    const float fit = getInitialZoomForWinSize(win);
    const float s = static_cast<float>(getCellSize());
    if (!(s > 0.0f)) return fit;
    const float minCell = isTablet_ ? minCellSizeTablet_ : minCellSizePhone_;
    // The smaller value wins, so the fitting zoom stays reachable. On a phone with factor 1 and
    // cells of 64, 17 / 64 is about 0.27, so a board that fits at 0.625 can still shrink to 0.27.
    return std::min(fit, getZoomFactorForWinSize(win) * minCell / s);
}

Rect BrGenGuiBoard::getBoardCongratulationsBoundsForWinSize(const Size& w) {
    const float k = 0.5f * deviceDensity_;
    const float m = 56.0f * k;
    const float top = 224.0f * k;
    const float bottom = 173.0f * k;
    // With a density of 2, k is 1. A phone window of 720 by 1280 leaves 1280 - 224 - 173 = 883 in
    // height, the width of 720 is smaller, and 720 - 112 gives a side of 608.
    float side = std::min(w.height - top - bottom, std::min(w.width, w.height)) - 2.0f * m;
    if (isTablet_) side = std::min(0.67f * std::min(w.width, w.height), side);
    // A short window leaves no room; a side of zero or less would make the
    // solved zoom negative (a mirrored picture), so keep a sliver.
    side = std::max(side, 1.0f);
    const float x = (w.width - side) / 2.0f;
    // Centred unless the square's lower edge would rise above the height minus top and margin. The
    // window above gives min(1000, 336) = 336.
    const float y = std::min(w.height - top - m, (w.height - side) / 2.0f);
    return Rect(x, y, side, side);
}

// ---- Zoom and pan ----------------------------------------------------------

float BrGenGuiBoard::zoom(float scale, const Point& center) {
    return zoom(scale, center, nullptr, getWinSize());
}

float BrGenGuiBoard::zoom(float scale, const Point& center, engine::Array* actions) {
    return zoom(scale, center, actions, getWinSize());
}

float BrGenGuiBoard::zoom(float scale, const Point& center, engine::Array* actions, const Size& win) {
    const bool solved = getIsBoardSolved();
    const float cur = getScale();
    const float lo = getMinZoomForWinSize(win);
    const float hi = getMaxZoomForWinSize(win);
    // For a solved board the minimum is the resting zoom, so it takes the place of the fit.
    const float fit = solved ? lo : getInitialZoomForWinSize(win);

    // A scale that is not finite would pass into the position as well, so the current one is used
    // instead.
    float target = std::isfinite(scale) ? scale : cur;
    // An unchanged scale on a fitted board means "fit again": after a rotation the new window has
    // another fit, and the board follows it. A board the player has zoomed keeps its scale, within
    // the limits.
    if (scale == cur && isFitZoom_) target = fit;
    // The upper limit is applied last, so it wins if the minimum should be larger.
    const float next = std::min(hi, std::max(lo, target));

    if (actions) {
        actions->addObject(engine::ScaleTo::create(solved ? kAnimationSolved : kAnimationPlaying, next));
    } else {
        setScale(next);
    }
    // Keeps the board point center at the same place in the window. At position 100 with center
    // 50, going from scale 1 to 2 moves the board to 50, and 50 + 50 * 2 equals the former 100 +
    // 50 * 1.
    const Point position(getPositionX() - center.x * (next - cur), getPositionY() - center.y * (next - cur));
    // The new scale is passed along because with actions the node still has the old one, and the
    // limits would be worked out for the wrong size.
    pan(position, actions, next);

    // A fit outside the limits cannot be reached, so the board counts as fitted then too and is
    // fitted anew on the next unchanged scale.
    isFitZoom_ = next == fit || fit > hi || fit < lo;
    return next;
}

void BrGenGuiBoard::pan(const Point& position, engine::Array* actions) {
    pan(position, actions, getScale(), getWinSize());
}

void BrGenGuiBoard::pan(const Point& position, engine::Array* actions, float scale) {
    pan(position, actions, scale, getWinSize());
}

void BrGenGuiBoard::pan(const Point& position, engine::Array* actions, float scale, const Size& w) {
    const Size board = getBoardSize();
    const float sw = board.width * scale;
    const float sh = board.height * scale;
    const bool solved = getIsBoardSolved();
    float x;
    float y;
    // A solved board ignores the requested position: it is centred across the congratulations area
    // and its top edge meets the area's top.
    if (solved) {
        const Rect c = getBoardCongratulationsBoundsForWinSize(w);
        x = c.getMidX() - sw / 2.0f;
        y = c.getMaxY() - sh;
    } else {
        // The margin grows when the board is narrower than the window. In a width of 400, a board
        // of 300 has a margin of 50.
        const float mx = std::max(boardMargin_, (w.width - sw) / 2.0f);
        // The top gap is held to the side gap. A board 300 high in a window of 400 by 800 gets 50
        // and not 250, which puts y at 450, near the top.
        const float my = std::min(mx, std::max(boardMargin_, (w.height - sh) / 2.0f));
        // The lower limit wins. A width of 300 in 400 has both limits at 50, so the board stays
        // centred; a width of 600 may move from -220 to 20.
        x = std::max(w.width - sw - mx, std::min(mx, position.x));
        y = std::max(w.height - sh - my, std::min(my, position.y));
    }
    if (actions) {
        actions->addObject(engine::MoveTo::create(solved ? kAnimationSolved : kAnimationPlaying, Point(x, y)));
    } else {
        setPosition(Point(x, y));
    }
}

void BrGenGuiBoard::rotateBoardToOrientation() {
    // Passing the current scale lets zoom refit a board that was fitted and clamp any other to the
    // new window.
    zoom(getScale(), Point(0.0f, 0.0f), nullptr, getWinSize());
    pan(getPosition(), nullptr, getScale(), getWinSize());
    // Shown only while the board rests at its minimum zoom; the tolerance absorbs float rounding.
    if (getIsBoardSolved() && std::fabs(getScale() - getMinZoom()) < 0.001f) showCongratulations(puzzle_);
}

// ---- Cell mapping ----------------------------------------------------------

BrGenModelPosition* BrGenGuiBoard::getCellPositionAt(const Point& p) {
    const float s = static_cast<float>(getCellSize());
    const std::int64_t rows = modelBoard_ ? modelBoard_->getRowsCount() : 0;
    const std::int64_t fx = cellNumber(p.x, s);
    const std::int64_t fy = cellNumber(p.y, s);
    // Rows count from the top, y from the bottom. On 9 rows with cells of 64, the point (130, 70)
    // gives fx 2 and fy 1, so row 9 - 1 - 1 = 7 and column 2. The position may lie off the board.
    return BrGenModelPosition::create(clampToInt(rows - 1 - fy), clampToInt(fx));
}

BrGenModelPosition* BrGenGuiBoard::getCursorPositionAt(const Point& p) {
    return getCellPositionAt(p);
}

int BrGenGuiBoard::getCellIndexAt(const Point& p) {
    BrGenModelPosition* position = getCellPositionAt(p);
    // Negative, so getIsPointOnBoard takes a missing model as off the board.
    if (!modelBoard_ || !position) return INT32_MIN;
    return modelBoard_->getCellIndex(position->getRow(), position->getCol());
}

Point BrGenGuiBoard::getCellAnchorAt(const Point& p) {
    const float s = static_cast<float>(getCellSize());
    const float fx = std::floor(p.x / s);
    const float fy = std::floor(p.y / s);
    // The lower left corner of the cell around p: with cells of 64, (130, 70) gives (128, 64).
    // There is no check against the board's edges.
    return Point(std::trunc(fx * s), std::trunc(fy * s));
}

Point BrGenGuiBoard::getCellCenterAt(const Point& p) {
    const float s = static_cast<float>(getCellSize());
    const float fx = std::floor(p.x / s);
    const float fy = std::floor(p.y / s);
    return Point(std::trunc(fx * s + s / 2.0f), std::trunc(fy * s + s / 2.0f));
}

Point BrGenGuiBoard::getCellAnchorByPosition(BrGenModelPosition* position) {
    if (!position) return Point();
    // 64 bits: a far-off row or column times the cell size cannot overflow.
    const std::int64_t s = getCellSize();
    const std::int64_t rows = modelBoard_ ? modelBoard_->getRowsCount() : 0;
    const std::int64_t x = static_cast<std::int64_t>(position->getCol()) * s;
    // The reverse of getCellPositionAt: row 7 and column 2 of 9 rows with cells of 64 give (128,
    // 64).
    const std::int64_t y = (rows - 1 - static_cast<std::int64_t>(position->getRow())) * s;
    return Point(static_cast<float>(x), static_cast<float>(y));
}

Point BrGenGuiBoard::getCellAnchorByIndex(int index) {
    if (!modelBoard_) return Point();
    return getCellAnchorByPosition(modelBoard_->getCellPosition(index));
}

Point BrGenGuiBoard::getCellCenterByPosition(BrGenModelPosition* position) {
    const float half = static_cast<float>(getCellSize()) / 2.0f;
    return getCellAnchorByPosition(position) + Point(half, half);
}

Point BrGenGuiBoard::getCellCenterByIndex(int index) {
    const float half = static_cast<float>(getCellSize()) / 2.0f;
    return getCellAnchorByIndex(index) + Point(half, half);
}

bool BrGenGuiBoard::getIsPointOnBoard(const Point& p) {
    return getCellIndexAt(p) >= 0;
}

// ---- Cursor ----------------------------------------------------------------

Point BrGenGuiBoard::cursorPosition() const {
    return cursor_ ? cursor_->getPosition() : Point();
}

void BrGenGuiBoard::placeCursor(const Point& boardPoint) {
    if (cursor_) cursor_->setPosition(boardPoint);
}

void BrGenGuiBoard::refreshCursorLocation(const Point& delta) {
    // Without a cursor node there is nothing to show, move or select.
    if (!cursor_) return;
    cursor_->setVisible(!getIsBoardSolved());
    // A zero delta moves nothing but still updates visibility and selection, which is how
    // placeCursor's callers finish.
    if (delta != Point(0.0f, 0.0f)) {
        cursor_->setPosition(BrGenGuiUtils::boundPoint(cursor_->getPosition() + delta, cursorBounds_));
    }
    // The selection follows the cursor node, so it has to be set after the move.
    if (modelBoard_) modelBoard_->setSelectedCell(getCellPositionAt(cursor_->getPosition()));
}

// Does nothing here; resetGuiData calls it between placing the cursor and writing the view.
void BrGenGuiBoard::snapCursor() {}

// ---- Model commands --------------------------------------------------------

void BrGenGuiBoard::clear() {
    if (modelBoard_) modelBoard_->clear();
}

void BrGenGuiBoard::solve() {
    if (modelBoard_) modelBoard_->solve();
}

// ---- Base gesture operations ----------------------------------------------

bool BrGenGuiBoard::handleMultiBeginGesture(const Point&) {
    return true;
}

bool BrGenGuiBoard::handleZoomGesture(const Point&, float factor) {
    // A factor of 1 is skipped, since zoom could take the unchanged scale as a wish to fit the
    // board again.
    if (factor != 1.0f) lastZoom_ = zoom(getScale() * factor, zoomCenter_);
    return true;
}

bool BrGenGuiBoard::handlePanGesture(const Point&, const Point& delta) {
    pan(getPosition() + delta, nullptr);
    return true;
}

bool BrGenGuiBoard::handleMultiEndGesture(const Point&) {
    return true;
}
void BrGenGuiBoard::detectedTapGesture(const Point&) {}
void BrGenGuiBoard::detectedPressGesture(const Point&) {}
void BrGenGuiBoard::detectedDragGesture(const Point&) {}

// ---- View-state file -------------------------------------------------------

std::string BrGenGuiBoard::getGuiDataPath() const {
    if (!puzzle_) return std::string();
    const std::string directory = puzzle_->getDataDirectory();
    // An empty path makes loadGuiDataFromXML start from the defaults instead of looking for the
    // bare file name.
    if (directory.empty()) return std::string();
    return directory + BrGenPuzzle::kViewStateFileName;
}

void BrGenGuiBoard::saveGuiData(pugi::xml_node& root) {
    pugi::xml_node scale = root.append_child("Scale");
    setFloatAttribute(scale, "value", getScale());
    pugi::xml_node position = root.append_child("Position");
    setFloatAttribute(position, "x", getPositionX());
    setFloatAttribute(position, "y", getPositionY());
    pugi::xml_node cursor = root.append_child("Cursor");
    if (cursor_) {
        // The cursor is stored as a cell and not as a point, so it does not depend on the cell
        // size. Without a cursor node the element stays empty, and loading falls back to the
        // middle cell.
        BrGenModelPosition* cell = getCursorPositionAt(cursor_->getPosition());
        cursor.append_attribute("row").set_value(cell->getRow());
        cursor.append_attribute("col").set_value(cell->getCol());
    }
}

void BrGenGuiBoard::loadGuiData(const pugi::xml_node& root) {
    const bool solved = getIsBoardSolved();
    // A solved or cleared board ignores the stored scale and position and starts at its resting
    // zoom. The stored cursor cell is still used.
    if (solved || getIsBoardCleared()) {
        zoom(solved ? getMinZoom() : getInitialZoom(), Point(0.0f, 0.0f));
    } else {
        const float scale = readFloat(root.child("Scale").attribute("value"), getInitialZoom());
        const pugi::xml_node position = root.child("Position");
        const float x = readFloat(position.attribute("x"), 0.0f);
        const float y = readFloat(position.attribute("y"), 0.0f);
        // The scale comes first, because the limits of pan depend on it; the position zoom arrives
        // at is then replaced by the stored one, clamped.
        zoom(scale, Point(0.0f, 0.0f));
        pan(Point(x, y), nullptr);
    }
    lastZoom_ = getScale();

    const int rows = modelBoard_ ? modelBoard_->getRowsCount() : 0;
    const int cols = modelBoard_ ? modelBoard_->getColsCount() : 0;
    const pugi::xml_node cursor = root.child("Cursor");
    // The default is the middle cell: 9 rows give 4, and 8 rows give 3.
    int row = cursor.attribute("row").as_int((rows - 1) / 2);
    int col = cursor.attribute("col").as_int((cols - 1) / 2);
    // A stored cell off the board would put the cursor (and the selection) outside it.
    row = std::max(0, std::min(row, rows - 1));
    col = std::max(0, std::min(col, cols - 1));
    if (cursor_) {
        placeCursor(getCellCenterByPosition(BrGenModelPosition::create(row, col)));
        refreshCursorLocation(Point(0.0f, 0.0f));
    }
}

void BrGenGuiBoard::resetGuiData() {
    zoom(getIsBoardSolved() ? getMinZoom() : getInitialZoom(), Point(0.0f, 0.0f));
    if (cursor_ && modelBoard_) {
        const int row = (modelBoard_->getRowsCount() - 1) / 2;
        const int col = (modelBoard_->getColsCount() - 1) / 2;
        placeCursor(getCellCenterByPosition(BrGenModelPosition::create(row, col)));
        refreshCursorLocation(Point(0.0f, 0.0f));
    }
    snapCursor();
    saveGuiDataToXML();
}

void BrGenGuiBoard::resetGuiDataAndSaveToXML() {
    resetGuiData();
    saveGuiDataToXML();
}

bool BrGenGuiBoard::buildViewState(pugi::xml_document& document) {
    // Before initializeGui the board shows nothing it read: writing then
    // would replace the stored view with the construction defaults.
    if (!modelBoard_ || !isViewStateLoaded_) return false;
    // Told apart by the flag: for a write the board itself began, the view is taken as it stands,
    // with no touches cancelled and no actions stopped.
    if (!isWritingOwnState_) {
        // The puzzle asks in its closing order (after the save): settle the
        // view first, so what is written is where the board comes to rest,
        // and write nothing for a cleared puzzle.
        settleForClosing();
        if (getIsBoardCleared()) return false;
    }
    pugi::xml_node root = document.append_child("gui");
    saveGuiData(root);
    return true;
}

bool BrGenGuiBoard::saveGuiDataToXML() {
    // The puzzle owns the player's files: it writes through its gate, by
    // temporary file, sync and rename, and asks us for the document.
    if (!puzzle_ || puzzle_->getViewStateSource() != this) return false;
    // Up only around this call, during which buildViewState is asked for the document. Left up, it
    // would make the closing write skip settling.
    isWritingOwnState_ = true;
    const bool written = puzzle_->writeViewState();
    isWritingOwnState_ = false;
    return written;
}

void BrGenGuiBoard::loadGuiDataFromXML() {
    const std::string path = getGuiDataPath();
    auto& files = engine::FileUtils::getInstance();
    std::string text;
    if (!path.empty() && files.isFileExist(path) && files.readFile(path, text)) {
        pugi::xml_document document;
        // The first element is taken as the root whatever its name. A file that is missing,
        // unreadable or not well formed leads to the defaults below, which are written at once.
        if (document.load_buffer(text.data(), text.size())) {
            loadGuiData(document.first_child());
            return;
        }
    }
    resetGuiDataAndSaveToXML();
}

// ---- Lifecycle -------------------------------------------------------------

void BrGenGuiBoard::scheduleInitializeGui(float) {
    initializeGui();
}

void BrGenGuiBoard::initializeGui() {
    updatePreferences();
    // Set before loading, since loading may write the defaults, and buildViewState refuses to
    // write while this is false.
    isViewStateLoaded_ = true;
    loadGuiDataFromXML();
    setVisible(true);
    setSwallowsTouches(true);
    // Turned on after the view is loaded, so no touch can move a board that is about to be
    // repositioned.
    setTouchEnabled(true);
    // After touches are on: the overlay keeps the board's touches off while it is shown.
    if (getIsBoardSolved() && std::fabs(getScale() - getMinZoom()) < 0.001f) showCongratulations(puzzle_);
    // Posted last, so observers find the board visible and its view loaded.
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_LOADED, this);
}

void BrGenGuiBoard::updatePreferences() {
    // The current value serves as the default, so a missing key changes nothing.
    isShowPlayTime_ = engine::UserDefault::getInstance().getBoolForKey(kShowTimeKey, isShowPlayTime_);
    engine::Node* background = getBackgroundLayer();
    if (!background) return;
    engine::Node* overlay = background->getChildByTag(kCongratulationsTag);
    // No overlay means nothing to update; the flag above is already stored.
    if (!overlay) return;
    engine::Node* line = overlay->getChildByTag(kPlayTimeLineTag);
    // The line also stays hidden for a play time of 0, whatever the setting.
    if (line) line->setVisible(isShowPlayTime_ && puzzle_ && puzzle_->getPlayTime() > 0);
}

void BrGenGuiBoard::onPreferencesChanged(engine::Ref*) {
    updatePreferences();
}

void BrGenGuiBoard::onPuzzleChanged(engine::Ref* object) {
    auto* update = dynamic_cast<BrGenModelUpdateNotification*>(object);
    // Null and objects of another type give a null cast and are ignored here.
    if (!update || !update->getName()) return;
    // Of the notifications that arrive here, only a clear resets the view; cell and hint changes
    // leave it alone.
    if (update->getName()->str() == NOTIFY_CLEARED) resetGuiDataAndSaveToXML();
}

void BrGenGuiBoard::onPuzzleReloading(engine::Ref*) {
    updatePreferences();
    // Ends like initializeGui but reads no view file, so the board keeps its present zoom and
    // position.
    if (getIsBoardSolved() && std::fabs(getScale() - getMinZoom()) < 0.001f) showCongratulations(puzzle_);
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_LOADED, this);
}

void BrGenGuiBoard::settleForClosing() {
    isClosing_ = true;
    if (secondTouch_) onTouchCancelled(secondTouch_);
    if (firstTouch_) onTouchCancelled(firstTouch_);
    if (boardMenuTouch_) endTouch(boardMenuTouch_, true);
    isClosing_ = false;
    if (getNumberOfRunningActions() > 0) zoom(getMinZoom(), Point(0.0f, 0.0f));
    stopAllActions();
    unscheduleAllSelectors();
    GenericAppController::pauseDirector();
}

void BrGenGuiBoard::onClosing(engine::Ref*) {
    // The view state itself is written by the puzzle, last in its closing
    // order (buildViewState); here the view only comes to rest, for the case
    // that the puzzle has not asked yet or does not write.
    settleForClosing();
}
