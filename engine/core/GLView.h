#pragma once

#include <map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch;

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    ExactFit,  // fill the frame, x and y scaled separately
    NoBorder,  // fill the frame, one scale, the overflow cut off
    ShowAll,   // show the whole design area, one scale, bars where it does not fill
};

// The drawing surface as the engine sees it: its frame size in pixels (set
// by the host), the design resolution the scene is laid out in (points), and
// the touch entry points, which take frame pixel locations with the origin
// at the top left.
//
// The director draws only while a graphics context is current on the
// calling thread; without one (unit tests) frames run without drawing.
class GLView : public Ref {
public:
    static constexpr int kMaxTouches = 10;

    // The shared view, made on first use.
    static GLView* getInstance();
    GLView() = default;
    ~GLView() override;

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    // Also re-applies after each frame size change. A zero design size
    // falls back to the frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lies in the frame, pixels (origin bottom left).
    const Rect& getViewPortRect() const { return viewPort_; }
    // The part of the design area that is on screen, points.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // Frame pixels (origin top left) to design points (origin top left).
    Point frameToView(const Point& framePixel) const;

    // Touch input, one event per call. A begin for an id already down, or
    // beyond kMaxTouches, is ignored with a warning; events for unknown ids
    // are ignored.
    void handleTouchBegin(int id, float x, float y);
    void handleTouchMove(int id, float x, float y);
    void handleTouchEnd(int id, float x, float y);
    void handleTouchCancel(int id, float x, float y);
    // Cancels every touch still down (the surface went away).
    void cancelAllTouches();
    std::size_t getActiveTouchCount() const { return touches_.size(); }

private:
    void updateDesignResolution();
    void finishTouch(int id, float x, float y, bool cancelled);

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    bool designSet_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewPort_;
    std::map<int, Touch*> touches_;  // retained
};

}  // namespace engine
