// The dot board's answers to touches and to the host's commands.
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Touch.h"
#include "engine/platform/Clock.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/GenericAppController.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"

using engine::Point;
using engine::Size;

// ---- Helpers -----------------------------------------------------------------

float BrLnkGuiBoard::screenDistance(const BrLnkFormatDot* dot, const Point& point) const {
    BrLnkModelBoard* board = getDotBoard();
    // The model measures in board units, so the board's scale turns the result into the screen
    // points kTouchRadius is given in. At scale 3.25, a dot 20 units away is 65 points off and
    // within reach; one 24 units away is 78 and is not.
    return board->distanceToDotFromPoint(dot, point) * getScale();
}

// Zero means the two dots are not neighbours on a path. A non-zero result tells which side a lies
// on, and is kept in dragDirection_ as the direction of play.
int BrLnkGuiBoard::order(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const {
    return getDotBoard()->isDotSuccededOrPrecededDot(a, b);
}

Point BrLnkGuiBoard::firstTouchBoardPoint() const {
    if (!firstTouch_) return Point(-1.0f, -1.0f);
    return boardPointOfViewLocation(firstTouch_->getLocationInView());
}

void BrLnkGuiBoard::clearErrorsShown() {
    if (!errorsShown_) return;
    showErrors(false);
    errorsShown_ = false;
}

// Zeroing the direction lets the next join go either way along the path.
void BrLnkGuiBoard::forgetActiveDot() {
    unhighlightDot(activeDot_);
    activeDot_ = nullptr;
    dragDirection_ = 0;
    currentDotId_ = 0;
}

// ---- Gestures ----------------------------------------------------------------

bool BrLnkGuiBoard::handleBeginGesture(const Point&) {
    const Point q = firstTouchBoardPoint();
    dragPoint_ = Point(-1.0f, -1.0f);
    BrLnkModelBoard* board = getDotBoard();
    // The null check has to come before screenDistance, which hands the active dot to the model.
    if (!getIsPointOnBoard(q) || !activeDot_) return false;
    // Starting a drag asks for less than the touch radius.
    if (!(screenDistance(activeDot_, q) < kTouchRadius)) return false;
    if (!board->isAloneOrPathEndingDot(activeDot_)) return false;
    if (board->isSourcePathEndingDot(activeDot_) && board->isDotCompleted(activeDot_->getDotId())) return false;
    // Reached only when every check has passed; a refused start leaves the flag as
    // handleEndGesture last set it.
    isPanOnly_ = false;
    dragSourceDot_ = activeDot_;
    dragTargetDot_ = nullptr;
    return true;
}

void BrLnkGuiBoard::detectedDragGesture(const Point&) {
    if (getIsBoardSolved() || !activeDot_ || !firstTouch_) return;
    const double e = engine::Clock::current().nowSeconds() - firstTouchTime_;
    const Point location = firstTouch_->getLocationInView();
    const double ddx = location.x - firstTouchStart_.x;
    const double ddy = location.y - firstTouchStart_.y;
    const double d = std::sqrt(ddx * ddx + ddy * ddy);
    const double tap = tapMaxDuration_;
    const double tolerance = moveTolerance_;
    // The finger is ignored while it is both within the tap time and inside the move tolerance.
    // Either one exceeded starts tracking: a quick long move at once, a resting finger once the
    // tap time is over. Values within kSlack of a limit count as not past it.
    const bool early = e < tap || std::fabs(e - tap) < kSlack;
    const bool far = d >= tolerance && std::fabs(d - tolerance) >= kSlack;
    if (early && !far) return;

    const Point q = firstTouchBoardPoint();
    if (!getIsPointOnBoard(q)) return;
    const bool tracked = dragPoint_.x >= 0.0f || dragPoint_.y >= 0.0f;
    // Skips the nearest-dot search for tiny moves. From (10, 10), a move to (10.6, 10.6) is about
    // 0.85 units and is dropped, while one to (12, 10) is tracked.
    if (tracked && dragPoint_.distance(q) < kDragStep) return;
    dragPoint_ = q;
    float distance = 0.0f;
    // The target mainly marks that a drag is under way: handleTapGesture stands back and
    // handleEndGesture completes the drag when it is set. The dot actually joined is chosen again
    // in completeDragGesture.
    dragTargetDot_ = getDotBoard()->nearestDotToPoint(q, distance);
}

bool BrLnkGuiBoard::handleTapGesture(const Point& p) {
    clearErrorsShown();
    // A tracked movement: the end of the gesture completes the drag.
    if (dragTargetDot_) return true;
    BrLnkModelBoard* board = getDotBoard();
    float distance = 0.0f;
    BrLnkFormatDot* n = board->nearestDotToPoint(p, distance);
    if (!n) return true;
    if (distance * getScale() > kTouchRadius || board->isDotCompleted(n->getDotId())) return true;

    if (!activeDot_) {
        activeDot_ = n;
        dragDirection_ = 0;
        highlightDot(n, true);
        board->activeDotChangedByPress(n, nullptr);
        return true;
    }
    if (n->getDotId() == activeDot_->getDotId()) return true;

    BrLnkFormatDot* p0 = activeDot_;
    const int r = order(n, p0);
    unhighlightDot(p0);
    highlightDot(n, true);
    activeDot_ = n;
    const bool joins = r != 0 && board->isAloneOrPathEndingDot(n) && directionAllows(r);
    if (joins) {
        if (dragDirection_ == 0) dragDirection_ = r;
        board->startHistoryGroup();
        board->addDotToDot(n, p0);
        board->activeDotChangedByPress(n, p0);
        board->endHistoryGroup();
    } else {
        dragDirection_ = 0;
        board->activeDotChangedByPress(n, p0);
    }
    if (joins || r == 0) {
        GenericAppController::playDirector();
        GenericAppController::pauseDirector();
    }
    return true;
}

bool BrLnkGuiBoard::handleEndGesture(const Point&) {
    // Groups still open are closed first, so that the one completeDragGesture opens is not nested
    // in them.
    BrLnkModelBoard* board = getDotBoard();
    while (board->getIsInGroupUpdate()) board->endHistoryGroup();
    const bool tracked = dragPoint_.x >= 0.0f && dragPoint_.y >= 0.0f;
    // Must run before the resets below, since it reads dragSourceDot_.
    if (isDragging_ && tracked && activeDot_ && dragTargetDot_ && dragSourceDot_) completeDragGesture(dragPoint_);
    isPanOnly_ = true;
    dragPoint_ = Point(-1.0f, -1.0f);
    isDragging_ = false;
    dragSourceDot_ = nullptr;
    dragTargetDot_ = nullptr;
    engine::Node* gesture = getChildByTag(kGestureTag);
    if (gesture && gesture->getChildrenCount() > 0) {
        // The area is marked while the children still exist, because their bounds define it.
        invalidateLayerUnder(gesture);
        gesture->removeAllChildren();
    }
    return true;
}

void BrLnkGuiBoard::completeDragGesture(Point q) {
    BrLnkModelBoard* board = getDotBoard();
    BrLnkFormatDot* source = dragSourceDot_;
    if (!source) return;
    // Only the source's own neighbours are candidates, whatever other dot lies closer to the
    // finger. With the next dot 12 units away and the previous one 9, the previous is taken.
    BrLnkFormatDot* nx = board->nextDotForDot(source);
    BrLnkFormatDot* pv = board->prevDotForDot(source);
    BrLnkFormatDot* c = nullptr;
    if (nx && pv) {
        // A tie goes to the next dot.
        c = board->distanceToDotFromPoint(nx, q) > board->distanceToDotFromPoint(pv, q) ? pv : nx;
    } else {
        c = nx ? nx : pv;
    }
    if (!c) return;
    // A distance of exactly kTouchRadius still joins here, whereas handleBeginGesture refuses it.
    if (screenDistance(c, q) > kTouchRadius) return;
    const int r = order(c, source);
    if (r == 0 || !board->isAloneOrPathEndingDot(c)) return;
    if (!directionAllows(r)) return;
    if (dragDirection_ == 0) dragDirection_ = r;
    unhighlightDot(activeDot_);
    highlightDot(c, true);
    activeDot_ = c;
    board->startHistoryGroup();
    board->addDotToDot(c, source);
    board->activeDotChangedByPress(c, source);
    board->endHistoryGroup();
}

bool BrLnkGuiBoard::handleDragGesture(const Point&) {
    clearErrorsShown();
    return true;
}

bool BrLnkGuiBoard::handlePressGesture(const Point&) {
    clearErrorsShown();
    return true;
}

// ---- Host commands -----------------------------------------------------------

void BrLnkGuiBoard::onActionShowActiveDot(engine::Ref*) {
    if (!activeDot_) return;
    const float z = activeDotZoom_;
    const Point target =
        showActiveDotPosition(getWinSize(), getBoardSize(), boardMargin_, z, static_cast<float>(activeDot_->getX()),
                              static_cast<float>(activeDot_->getY()));
    rescaleDotsForScale(z);
    if (getNumberOfRunningActions() > 0) {
        setScale(z);
        setPosition(target);
    } else {
        GenericAppController::playDirector();
        runAction(
            engine::Sequence::create({engine::CallFunc::create(this, &BrLnkGuiBoard::onShowActiveDotAnimationStarted),
                                      engine::Spawn::create({engine::ScaleTo::create(kShowActiveDotDuration, z),
                                                             engine::MoveTo::create(kShowActiveDotDuration, target)}),
                                      engine::CallFunc::create(this, &BrLnkGuiBoard::onShowActiveDotAnimationEnded)}));
    }
    isFitZoom_ = false;
}

// The director runs every frame in this host; the reports change nothing.
void BrLnkGuiBoard::onShowActiveDotAnimationStarted() {
    GenericAppController::playDirector();
}

void BrLnkGuiBoard::onShowActiveDotAnimationEnded() {
    GenericAppController::pauseDirector();
}

// The replay posts the active dot to restore (onSetActiveDot); with
// nothing to replay the board stays without one.
void BrLnkGuiBoard::onActionUndo(engine::Ref*) {
    // Has to precede the undo: clearing afterwards would wipe the active dot that the replay
    // restores.
    forgetActiveDot();
    getDotBoard()->undo(false);
}

void BrLnkGuiBoard::onActionRedo(engine::Ref*) {
    forgetActiveDot();
    getDotBoard()->redo();
}

void BrLnkGuiBoard::onActionRestart(engine::Ref*) {
    BrLnkModelBoard* board = getDotBoard();
    board->clear();
    unhighlightDot(activeDot_);
    showErrors(false);
    if (engine::Node* lines = getChildByTag(kLinesTag)) lines->removeAllChildren();
    // Waiting line changes belong to the old state and would otherwise be applied to the emptied
    // board at the next frame.
    pendingLines_.clear();
    invalidateLayer();
    buildDots();
    currentDotId_ = 1;
    dragDirection_ = 0;
    // Set after buildDots, so the highlight goes on the rebuilt dots.
    activeDot_ = sourceDot(1);
    highlightDot(activeDot_, false);
    solvedByPlay_ = false;
}

void BrLnkGuiBoard::onActionShowSolution(engine::Ref*) {
    showErrors(false);
    forgetActiveDot();
    getDotBoard()->solve();
}

void BrLnkGuiBoard::onActionCheckPuzzle(engine::Ref*) {
    checkPuzzle();
}

void BrLnkGuiBoard::checkPuzzle() {
    if (puzzle_) puzzle_->setPlayTimePaused(true);
    showErrors(true);
    errorsShown_ = true;
    // The clock stays stopped only if the board is solved; otherwise play time runs on after the
    // check.
    if (puzzle_) puzzle_->setPlayTimePaused(getIsBoardSolved());
}
