// The board's touch recognition: taps, long presses, drags, one- and
// two-finger pans and pinch zooms, from one touch event at a time.

#include <algorithm>
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/gui/BrGenGuiTouchMotion.h"
#include "generic/gui/BrGenGuiUtils.h"

using engine::Point;
using engine::Rect;
using engine::Touch;

namespace {

double now() {
    return engine::Clock::current().nowSeconds();
}

// Distance a pan-mode finger must cover before the board follows it.
constexpr float kPanStartDistance = 20.0f;

}  // namespace

Point BrGenGuiBoard::boardPointOfViewLocation(const Point& viewLocation) const {
    // The view location is first turned into GL coordinates, then into the board's own space. The
    // result depends on the board's current position and scale, so the same finger location gives
    // another point after a pan or zoom.
    return convertToNodeSpace(engine::Director::getInstance()->convertToGL(viewLocation));
}

void BrGenGuiBoard::releaseMenuTouch(Touch* touch, bool cancel) {
    if (!boardMenuTouch_ || touch != boardMenuTouch_) return;
    // The menu is told while the touch is still retained; dropping the reference first could leave
    // it with a destroyed object.
    if (cancel && boardMenu_) boardMenu_->onTouchCancelled(touch);
    engine::releaseAndClear(boardMenuTouch_);
}

bool BrGenGuiBoard::onTouchBegan(Touch* touch) {
    if (!touch) return false;
    const bool solved = getIsBoardSolved();
    if (solved) return true;
    if (firstTouch_ && secondTouch_) return false;
    if (touch == firstTouch_ || touch == secondTouch_) return false;
    if (getNumberOfRunningActions() > 0) return false;

    if (boardMenu_ && !boardMenuTouch_ && boardMenu_->onTouchBegan(touch)) {
        engine::assignRetained(boardMenuTouch_, touch);
    }

    const double time = now();
    const Point location = touch->getLocationInView();
    if (!firstTouch_) {
        isTapCandidate_ = true;
        if (showCursorTip_ && cursor_) {
            const float s = static_cast<float>(getCellSize());
            const float r = s / 1.5f + 10.0f / getScale();
            const Point c = cursorPosition();
            if (BrGenGuiUtils::isPointInRect(boardPointOfViewLocation(location),
                                             Rect(c.x - r, c.y - r, 2.0f * r, 2.0f * r))) {
                alertCursorTip();
                showCursorTip_ = false;
                auto& settings = engine::UserDefault::getInstance();
                settings.setBoolForKey("CursorTipWasShown", true);
                settings.flush();
                // The menu must not keep a touch the board does not track.
                releaseMenuTouch(touch, true);
                return false;
            }
        }
        engine::assignRetained(firstTouch_, touch);
        firstTouchTime_ = time;
        firstTouchStart_ = firstTouchPrevious_ = location;
        firstTouchSlack_ = 0.0f;
        tapZoomPending_ = false;
        if (isDirectTouch_) {
            isDragging_ = handleBeginGesture(boardPointOfViewLocation(firstTouchStart_));
        } else {
            handleBeginGesture(cursorPosition());
        }
        if (touch != boardMenuTouch_ && longPressDelay_ > 0.0f) {
            scheduleOnce(&BrGenGuiBoard::longPressEnded, longPressDelay_);
            isLongPressPending_ = true;
        }
    } else {
        if (!handleMultiBeginGesture(cursorPosition())) {
            releaseMenuTouch(touch, true);
            return false;
        }
        firstTouchTime_ = time;
        firstTouchStart_ = firstTouch_->getLocationInView();
        firstTouchSlack_ = 0.0f;
        isPanning_ = false;
        engine::assignRetained(secondTouch_, touch);
        secondTouchTime_ = time;
        secondTouchStart_ = secondTouchPrevious_ = location;
        secondTouchSlack_ = 0.0f;
        unschedule(&BrGenGuiBoard::longPressEnded);
        isLongPressPending_ = false;
        touchesKind_ = 0;
        smoothedTranslation_ = smoothedRadial_ = smoothedTangential_ = 0.0f;
        pinchScale_ = 1.0f;
        pinchStartDistance_ = firstTouchStart_.distance(secondTouchStart_);
        // The end handler hears of the second finger whether or not a drag runs.
        const bool ended = handleEndGesture(cursorPosition());
        isDragging_ = isDragging_ && !ended;
    }
    pressPoint_ = isDirectTouch_ ? boardPointOfViewLocation(firstTouchStart_) : cursorPosition();
    GenericAppController::playDirector();
    return true;
}

void BrGenGuiBoard::longPressEnded(float) {
    unschedule(&BrGenGuiBoard::longPressEnded);
    detectedPressGesture(pressPoint_);
    if (isDirectTouch_) {
        // In direct mode a press beside the board is reported by the call above but goes no
        // further: no cursor move and no drag.
        if (!getIsPointOnBoard(pressPoint_)) {
            isLongPressPending_ = false;
            return;
        }
        // The cursor is moved before the press is handled, so the handler finds it on the pressed
        // cell.
        placeCursor(getCellCenterAt(pressPoint_));
    }
    isLongPressPending_ = false;
    isDragging_ = handlePressGesture(pressPoint_);
}

void BrGenGuiBoard::onTouchMoved(Touch* touch) {
    if (getIsBoardSolved() || !firstTouch_ || !touch) return;
    const double time = now();
    const float s = static_cast<float>(getCellSize());
    const float scale = getScale();
    const Point l1 = firstTouch_->getLocationInView();
    const Point p1 = firstTouchPrevious_;

    if (isTapCandidate_) {
        // Once lost, the tap status doesn't return during this touch. The limit is 0.7 of a cell
        // on screen, capped by moveTolerance_, less the slack: a cell of 30 at scale 1 gives 21,
        // and a slack of 8 leaves 13.
        isTapCandidate_ = l1.distance(firstTouchStart_) < std::min(moveTolerance_, 0.7f * s * scale) - firstTouchSlack_;
    }
    if (!isDirectTouch_ && isLongPressPending_) {
        if (time - firstTouchTime_ > tapMaxDuration_ ||
            l1.distance(firstTouchStart_) > moveTolerance_ - firstTouchSlack_) {
            isDragging_ = false;
        }
    }
    // A finger that wanders off before the delay is over gives up its long press.
    if (isLongPressPending_ && l1.distance(firstTouchStart_) > moveTolerance_) {
        unschedule(&BrGenGuiBoard::longPressEnded);
        isLongPressPending_ = false;
    }
    if (boardMenuTouch_ && touch == boardMenuTouch_) {
        // Beyond half a cell on screen, or past the tap time, the menu loses the touch through a
        // cancel, while the board goes on following it.
        const float limit = std::min(tapTolerance_, 0.5f * s * scale);
        bool tooFar = false;
        if (touch == firstTouch_) {
            tooFar =
                time - firstTouchTime_ > tapMaxDuration_ || l1.distance(firstTouchStart_) > limit - firstTouchSlack_;
        } else if (touch == secondTouch_) {
            const Point l2 = secondTouch_->getLocationInView();
            tooFar =
                time - secondTouchTime_ > tapMaxDuration_ || l2.distance(secondTouchStart_) > limit - secondTouchSlack_;
        }
        if (tooFar) releaseMenuTouch(touch, true);
    }

    if (!secondTouch_) {
        // The first reported move often comes with a jump. Its length becomes the slack and the
        // start moves to the new location; later distance limits are reduced by the slack so the
        // total allowance stays the same.
        if (touch == firstTouch_ && firstTouchSlack_ == 0.0f) {
            firstTouchSlack_ = firstTouchStart_.distance(touch->getLocationInView());
            firstTouchStart_ = touch->getLocationInView();
            // In cursor mode the first move is absorbed: it only measures the slack.
            if (!isDirectTouch_) return;
        }
        auto* director = engine::Director::getInstance();
        const Point g = director->convertToGL(l1);
        const Point gp = director->convertToGL(p1);
        if (isPanOnly_ || isPanning_) {
            // Once panning has started, the distance no longer matters, so moving back near the
            // start doesn't stall the board.
            if (isPanning_ || l1.distance(firstTouchStart_) > kPanStartDistance) {
                isPanning_ = true;
                handlePanGesture(cursorPosition(), g - gp);
            }
        } else {
            // Converting both locations under the same transform cancels the board's position and
            // leaves the scale: 20 units on screen at scale 2 are 10 on the board.
            const Point delta = boardPointOfViewLocation(l1) - boardPointOfViewLocation(p1);
            const Point c = cursorPosition();
            const Point target = BrGenGuiUtils::boundPoint(c + delta, cursorBounds_);
            // Reported before the cursor moves, with the target already limited to cursorBounds_;
            // at the edge, where target and cursor coincide, nothing is reported.
            if (isDragging_ && target != c) detectedDragGesture(target);
            refreshCursorLocation(delta);
            // The drag handler runs only after a real cursor move, and its result decides whether
            // the drag goes on.
            if (!isTapCandidate_ && isDragging_ && cursorPosition() != c) {
                isDragging_ = handleDragGesture(cursorPosition());
            }
        }
    } else {
        const Point l2 = secondTouch_->getLocationInView();
        const Point p2 = secondTouchPrevious_;
        if (firstTouchSlack_ > 0.0f) {
            firstTouchStart_ = l1;
            secondTouchStart_ = l2;
            firstTouchSlack_ = 0.0f;
        }
        // Without any movement there is nothing to analyze, and the smoothed values stay as they
        // are.
        if (l1 == firstTouchPrevious_ && l2 == secondTouchPrevious_) return;
        // Has to run before the previous locations are overwritten at the end, since it compares
        // them with the current ones.
        analyzeTouches();
        isPanning_ = true;
        if (!isZooming_ && touchesKind_ == 2) {
            zoomCenter_ = Point::midpoint(boardPointOfViewLocation(l1), boardPointOfViewLocation(l2));
            const float d = l1.distance(l2);
            const float t = 8.0f * BrGenGuiUtils::getZoomFactor();
            // Zooming waits until the distance has changed by more than t, then shifts the
            // reference by t so it starts without a jump. With t = 8, a start of 100 and a
            // distance of 110, the reference becomes 108 and the first scale about 1.02 rather
            // than 1.1.
            if (std::fabs(pinchStartDistance_ - d) > t) {
                isZooming_ = true;
                pinchStartDistance_ += pinchStartDistance_ < d ? t : -t;
            } else {
                isZooming_ = false;
            }
        }
        if (isDragging_) isDragging_ = !handleEndGesture(cursorPosition());
        if (isZooming_) {
            const float d = l1.distance(l2);
            zoomCenter_ = Point::midpoint(boardPointOfViewLocation(l1), boardPointOfViewLocation(l2));
            const float previous = pinchScale_;
            // Two fingers at one point give a zero divisor: skip that step
            // rather than zoom to nothing or to infinity.
            if (touchesKind_ == 2) {
                const float next = pinchStartDistance_ != 0.0f ? d / pinchStartDistance_ : NAN;
                if (std::isfinite(next) && next > 0.0f && previous != 0.0f) {
                    pinchScale_ = next;
                    // The handler receives the change since the last step and not the total: going
                    // from 1.2 to 1.5 passes 1.25.
                    handleZoomGesture(cursorPosition(), pinchScale_ / previous);
                }
            } else {
                // While the motion isn't a pinch, the reference follows the fingers and the scale
                // stays put. A distance of 150 at scale 1.5 sets it to 100, so a later pinch
                // resumes without a jump. The factor passed on is 1.
                const float reference = pinchScale_ != 0.0f ? d / pinchScale_ : NAN;
                if (std::isfinite(reference)) {
                    pinchStartDistance_ = reference;
                    handleZoomGesture(cursorPosition(), pinchScale_ / previous);
                }
            }
        }
        // Below the initial zoom, two fingers can zoom but not pan.
        if (getScale() >= getInitialZoom()) {
            Point m = Point::midpoint(l1, l2) - Point::midpoint(p1, p2);
            // View coordinates grow downwards and GL coordinates upwards, hence the flipped sign.
            m.y = -m.y;
            handlePanGesture(cursorPosition(), m);
        }
        secondTouchPrevious_ = l2;
    }
    firstTouchPrevious_ = l1;
}

void BrGenGuiBoard::analyzeTouches() {
    if (!firstTouch_) return;
    // With one finger the second entry is just a filler, and the count passed below is 1.
    const Point current[2] = {firstTouch_->getLocationInView(),
                              secondTouch_ ? secondTouch_->getLocationInView() : Point()};
    const Point previous[2] = {firstTouchPrevious_, secondTouchPrevious_};
    touchesKind_ = BrGenGuiTouchMotion::step(current, previous, secondTouch_ ? 2 : 1, 2.0f, smoothedTranslation_,
                                             smoothedRadial_, smoothedTangential_);
}

bool BrGenGuiBoard::isQuickShortTouch(double time, const Point& start, float slack, const Point& location,
                                      double nowSeconds) {
    const float s = static_cast<float>(getCellSize());
    // The distance limit is in screen units: half a cell as displayed, capped by tapTolerance_,
    // less the slack. A cell of 30 at scale 2 allows up to 30.
    return nowSeconds - time <= tapMaxDuration_ &&
           start.distance(location) < std::min(tapTolerance_, 0.5f * s * getScale()) - slack;
}

void BrGenGuiBoard::tapZoomOnTouchEnd(Touch* touch, const Point& location, double nowSeconds) {
    if (!tapZoomEnabled_ || getIsBoardSolved() || touch == boardMenuTouch_) return;
    // A two-finger tap takes two releases. The first, with both fingers still down, fixes the zoom
    // centre and sets the pending flag; the second, by the remaining finger, starts the zoom.
    if (firstTouch_ && secondTouch_) {
        const bool quick = (touch == firstTouch_ && isQuickShortTouch(firstTouchTime_, firstTouchStart_,
                                                                      firstTouchSlack_, location, nowSeconds)) ||
                           (touch == secondTouch_ && isQuickShortTouch(secondTouchTime_, secondTouchStart_,
                                                                       secondTouchSlack_, location, nowSeconds));
        if (quick) {
            tapZoomPending_ = true;
            zoomCenter_ = Point::midpoint(boardPointOfViewLocation(firstTouch_->getLocationInView()),
                                          boardPointOfViewLocation(secondTouch_->getLocationInView()));
        }
    } else if (firstTouch_ && touch == firstTouch_ && tapZoomPending_ &&
               isQuickShortTouch(firstTouchTime_, firstTouchStart_, firstTouchSlack_, location, nowSeconds)) {
        const float f = getInitialZoom();
        const float M = getMaxZoom();
        const float c = getScale();
        const float L = lastZoom_;
        float target;
        // With an initial zoom of 1, a maximum of 4 and a last zoom of 2.5, taps go from 1 to 2.5,
        // from 2.5 to 4 and from 4 back to 1. With a last zoom of 0.8 they go from 1 to 4, from 4
        // to 0.8 and from 0.8 to 1.
        if (c >= 0.9f * M) {
            target = f > L ? L : f;
        } else if (c == L) {
            target = c < 0.9f * f ? f : M;
        } else {
            target = (c < L && L >= 1.1f * f) ? L : M;
        }
        handleTapZoomGesture(zoomCenter_, target);
        // Resetting the time makes this release look old to the tap check that follows in
        // endTouch, so it isn't taken for a one-finger tap as well.
        firstTouchTime_ = 0.0;
        tapZoomPending_ = false;
    }
}

void BrGenGuiBoard::onTouchEnded(Touch* touch) {
    endTouch(touch, false);
}

void BrGenGuiBoard::onTouchCancelled(Touch* touch) {
    // Only while the board is closing is a touch really dropped; any other cancel is handled like
    // a normal release and can still count as a tap.
    if (isClosing_) {
        endTouch(touch, true);
    } else {
        onTouchEnded(touch);
    }
}

void BrGenGuiBoard::endTouch(Touch* touch, bool fromClose) {
    if (!touch) return;
    // Keep the touch alive while its slots are released.
    touch->retain();
    const double time = now();
    const Point l = touch->getLocationInView();
    const bool solved = getIsBoardSolved();
    const bool isMenuTouch = boardMenuTouch_ && touch == boardMenuTouch_;

    if (!fromClose) tapZoomOnTouchEnd(touch, l, time);

    if (touch == firstTouch_) {
        if (!secondTouch_ && !solved && !fromClose) {
            const bool tap =
                !isMenuTouch && isQuickShortTouch(firstTouchTime_, firstTouchStart_, firstTouchSlack_, l, time);
            if (tap) {
                detectedTapGesture(pressPoint_);
                if (isDirectTouch_) {
                    if (getIsPointOnBoard(pressPoint_)) {
                        placeCursor(getCellCenterAt(pressPoint_));
                        handleTapGesture(pressPoint_);
                    }
                } else {
                    handleTapGesture(pressPoint_);
                }
            }
            handleEndGesture(cursorPosition());
        }
        const bool hadSecond = secondTouch_ != nullptr;
        engine::releaseAndClear(firstTouch_);
        if (hadSecond) {
            firstTouch_ = secondTouch_;  // the reference moves with it
            secondTouch_ = nullptr;
            firstTouchStart_ = secondTouchStart_;
            firstTouchPrevious_ = secondTouchPrevious_;
            firstTouchSlack_ = secondTouchSlack_;
        }
        if (!tapZoomPending_) firstTouchTime_ = 0.0;
        if (hadSecond) handleMultiEndGesture(cursorPosition());
    } else if (touch == secondTouch_) {
        if (!solved) handleMultiEndGesture(cursorPosition());
        if (!tapZoomPending_) firstTouchTime_ = 0.0;
        engine::releaseAndClear(secondTouch_);
    }

    if (isMenuTouch) {
        if (!solved && boardMenu_) {
            if (fromClose) {
                boardMenu_->onTouchCancelled(touch);
            } else {
                boardMenu_->onTouchEnded(touch);
            }
        }
        engine::releaseAndClear(boardMenuTouch_);
    }

    unschedule(&BrGenGuiBoard::longPressEnded);
    isLongPressPending_ = false;
    isZooming_ = false;
    isPanning_ = isPanning_ && firstTouch_ != nullptr;
    isDragging_ = false;
    GenericAppController::pauseDirector();
    touch->release();
}

bool BrGenGuiBoard::handleTapZoomGesture(const Point&, float scale) {
    // Nothing to do at the target scale, and a running action isn't joined by a second one.
    if (scale == getScale() || getNumberOfRunningActions() > 0) return true;
    engine::Array* actions = engine::Array::create();
    // The centre comes from zoomCenter_, not from the unnamed first parameter, so it has to be set
    // before this call.
    zoom(scale, zoomCenter_, actions);
    runAction(engine::Sequence::create({engine::CallFunc::create(this, &BrGenGuiBoard::onTapZoomAnimationStarted),
                                        engine::Spawn::create(actions),
                                        engine::CallFunc::create(this, &BrGenGuiBoard::onTapZoomAnimationEnded)}));
    return true;
}

void BrGenGuiBoard::onTapZoomAnimationStarted() {
    GenericAppController::playDirector();
}

void BrGenGuiBoard::onTapZoomAnimationEnded() {
    stopAllActions();
    GenericAppController::pauseDirector();
}
