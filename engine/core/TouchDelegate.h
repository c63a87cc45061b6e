#pragma once

namespace engine {

class Touch;

// Receives touches one at a time from the touch dispatcher. A delegate that
// returns true from onTouchBegan claims the touch and then gets its moves
// and its end or cancellation; a touch it does not claim is never reported
// to it again.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* /*touch*/) { return false; }
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

}  // namespace engine
