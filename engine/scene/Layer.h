#pragma once

#include "engine/core/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that can take touches, one at a time. It is the size of the window
// and anchored at its bottom left.
//
// With touches enabled, the layer is registered with the touch dispatcher
// while it is running, at its priority (0 unless set; lower numbers are
// asked first), swallowing the touches it claims unless told otherwise.
// Override the TouchDelegate callbacks; a layer claims nothing by default.
class Layer : public Node, public TouchDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    // Registers or unregisters at once when the layer is running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Takes effect at the next registration (re-registers a registered layer).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // True: a claimed touch is not offered to delegates after this one.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    void onEnter() override;
    void onExit() override;

protected:
    void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

private:
    bool touchEnabled_ = false;
    bool registered_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

}  // namespace engine
