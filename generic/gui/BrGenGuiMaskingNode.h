#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// A node that clips the drawing of itself and its whole subtree to a
// rectangle with the GL scissor test. The box replaces any scissor box an
// enclosing node has set (it is not combined with it), and the scissor test
// is off again once the subtree is drawn.
class BrGenGuiMaskingNode : public engine::Node {
public:
    // Deferred release; null when initialisation fails.
    static BrGenGuiMaskingNode* create();
    BrGenGuiMaskingNode() = default;
    ~BrGenGuiMaskingNode() override;
    // Clipping enabled.
    bool init() override;

    // Scissor on, box from the clipping region, the subtree drawn, scissor
    // off; a plain node's visit while clipping is disabled.
    void visit() override;

    // In the node's own coordinates, measured from its anchor point.
    virtual const engine::Rect& getClippingRegion() const { return clippingRegion_; }
    virtual void setClippingRegion(const engine::Rect& region) { clippingRegion_ = region; }
    virtual bool getIsEnabled() const { return isEnabled_; }
    virtual void setIsEnabled(bool enabled) { isEnabled_ = enabled; }

    // The clip rectangle of the latest clipped draw, in window pixels.
    const engine::Rect& getLastScreenRect() const { return lastScreenRect_; }

private:
    engine::Rect clippingRegion_;
    engine::Rect lastScreenRect_;
    bool isEnabled_ = true;
};
