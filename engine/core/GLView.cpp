/*
 * Fits a design area into the pixel frame and turns the host's touch events into Touch objects
 * that the director's touch dispatcher delivers. Changing the frame or design size recomputes the
 * scales and the centred viewport, and incoming touch locations are converted through both. The
 * map holds one reference per touch that is down: begin creates it, moves update it, and end and
 * cancel share finishTouch, which takes it out and releases it after the delegates have run.
 */
#include "engine/core/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/Log.h"

namespace engine {

GLView* GLView::getInstance() {
    static GLView* view = new GLView();  // lives as long as the process
    return view;
}

GLView::~GLView() {
    for (auto& entry : touches_) entry.second->release();
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    policy_ = policy;
    designSet_ = true;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // Until a design size is set, the design area follows the frame, which gives a scale of 1.
    if (!designSet_ || designSize_.width <= 0.0f || designSize_.height <= 0.0f) designSize_ = frameSize_;
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f) {
        scaleX_ = scaleY_ = 1.0f;
        viewPort_ = Rect();
        return;
    }
    // Frame 1000x600 with design 500x400 gives ratios 2 and 1.5. ShowAll takes 1.5, a 750x600
    // viewport at (125, 0); NoBorder takes 2, a 1000x800 viewport at (0, -100), so an offset can
    // be negative.
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::NoBorder) {
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    } else if (policy_ == ResolutionPolicy::ShowAll) {
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    }
    const float viewW = designSize_.width * scaleX_;
    const float viewH = designSize_.height * scaleY_;
    viewPort_ = Rect((frameSize_.width - viewW) / 2.0f, (frameSize_.height - viewH) / 2.0f, viewW, viewH);
}

Size GLView::getVisibleSize() const {
    // Only NoBorder cuts the design area off: with frame 1000x600 and design 500x400, 500x300
    // points stay visible and getVisibleOrigin returns (0, 50).
    if (policy_ == ResolutionPolicy::NoBorder && scaleX_ > 0.0f && scaleY_ > 0.0f) {
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    }
    return designSize_;
}

Point GLView::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2.0f, (designSize_.height - visible.height) / 2.0f};
}

Point GLView::frameToView(const Point& framePixel) const {
    // The viewport is centred, so its top and bottom offsets are equal.
    const float sx = scaleX_ > 0.0f ? scaleX_ : 1.0f;
    const float sy = scaleY_ > 0.0f ? scaleY_ : 1.0f;
    return {(framePixel.x - viewPort_.origin.x) / sx, (framePixel.y - viewPort_.origin.y) / sy};
}

void GLView::handleTouchBegin(int id, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (touches_.count(id)) {
        logPrint(kLogWarn, "engine", "touch %d began twice; ignored", id);
        return;
    }
    if (static_cast<int>(touches_.size()) >= kMaxTouches) {
        logPrint(kLogWarn, "engine", "more than %d touches; touch %d ignored", kMaxTouches, id);
        return;
    }
    auto* touch = new Touch(id);
    touch->setTouchInfo(id, frameToView({x, y}));
    touches_[id] = touch;
    Director::getInstance()->getTouchDispatcher()->dispatch(touch, TouchDispatcher::Phase::Began);
}

void GLView::handleTouchMove(int id, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    Touch* touch = found->second;
    // A delegate could finish this very touch during the dispatch, which drops the map's
    // reference; the extra one keeps the object valid until the call returns.
    touch->retain();
    touch->setTouchInfo(id, frameToView({x, y}));
    Director::getInstance()->getTouchDispatcher()->dispatch(touch, TouchDispatcher::Phase::Moved);
    touch->release();
}

void GLView::finishTouch(int id, float x, float y, bool cancelled) {
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    Touch* touch = found->second;
    touches_.erase(found);  // the id is free again before the delegates run
    // A location that is not finite leaves the last known point in place, but the event still goes
    // out so that claims can be dropped.
    if (std::isfinite(x) && std::isfinite(y)) touch->setTouchInfo(id, frameToView({x, y}));
    Director::getInstance()->getTouchDispatcher()->dispatch(
        touch, cancelled ? TouchDispatcher::Phase::Cancelled : TouchDispatcher::Phase::Ended);
    touch->release();
}

void GLView::handleTouchEnd(int id, float x, float y) {
    finishTouch(id, x, y, false);
}

void GLView::handleTouchCancel(int id, float x, float y) {
    finishTouch(id, x, y, true);
}

void GLView::cancelAllTouches() {
    while (!touches_.empty()) {
        // Starts from begin() each round because delegates could change the map; finishTouch
        // erases the entry, so the loop advances. The stored point is turned back into frame
        // pixels since finishTouch converts it again.
        const auto first = touches_.begin();
        const Point at = first->second->getLocationInView();
        finishTouch(first->first, at.x * scaleX_ + viewPort_.origin.x, at.y * scaleY_ + viewPort_.origin.y, true);
    }
}

}  // namespace engine
