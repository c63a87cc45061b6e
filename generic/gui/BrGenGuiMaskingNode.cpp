#include "generic/gui/BrGenGuiMaskingNode.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/QuadRenderQueue.h"

using engine::Point;
using engine::Rect;

namespace {

// Truncated toward zero; kept far enough inside GL's integer range that
// flipping a negative extent cannot overflow.
GLint scissorUnits(float value) {
    constexpr float kLimit = 1073741824.0f;
    if (std::isnan(value)) return 0;
    if (value <= -kLimit) return -static_cast<GLint>(kLimit);
    if (value >= kLimit) return static_cast<GLint>(kLimit);
    return static_cast<GLint>(value);
}

}  // namespace

BrGenGuiMaskingNode* BrGenGuiMaskingNode::create() {
    auto* node = new BrGenGuiMaskingNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    return engine::autoreleased(node);
}

BrGenGuiMaskingNode::~BrGenGuiMaskingNode() = default;

bool BrGenGuiMaskingNode::init() {
    if (!engine::Node::init()) return false;
    isEnabled_ = true;
    return true;
}

void BrGenGuiMaskingNode::visit() {
    if (!isEnabled_ || !isVisible()) {
        engine::Node::visit();
        return;
    }
    // Queued quads from before the mask must not be clipped, nor those inside it escape.
    engine::QuadRenderQueue::getInstance().flush();
    glEnable(GL_SCISSOR_TEST);
    const Point origin = convertToWorldSpaceAR(clippingRegion_.origin);
    const Point corner =
        convertToWorldSpaceAR(clippingRegion_.origin + Point(clippingRegion_.size.width, clippingRegion_.size.height));
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    lastScreenRect_ =
        Rect(origin.x * scale, origin.y * scale, (corner.x - origin.x) * scale, (corner.y - origin.y) * scale);
    GLint x = scissorUnits(lastScreenRect_.origin.x);
    GLint y = scissorUnits(lastScreenRect_.origin.y);
    GLint wide = scissorUnits(lastScreenRect_.size.width);
    GLint high = scissorUnits(lastScreenRect_.size.height);
    // A mirrored node gives a negative extent, which GL refuses; the same box
    // from its other corner clips the same pixels.
    if (wide < 0) {
        x += wide;
        wide = -wide;
    }
    if (high < 0) {
        y += high;
        high = -high;
    }
    glScissor(x, y, wide, high);
    engine::Node::visit();
    engine::QuadRenderQueue::getInstance().flush();
    glDisable(GL_SCISSOR_TEST);
}
