// The board's cached layer: lines, dots, halo and labels drawn once into an
// offscreen target of the window's size and shown in one quad per frame;
// only the parts that changed are drawn again.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "linkolo/gui/BrLnkGuiBoard.h"

using engine::AffineTransform;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

bool isContentTag(int tag) {
    return tag == BrLnkGuiBoard::kLinesTag || tag == BrLnkGuiBoard::kGestureTag || tag == BrLnkGuiBoard::kDotsTag ||
           tag == BrLnkGuiBoard::kHintsTag;
}

bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// Grows [minX, maxX] x [minY, maxY] by the corners of the node's content
// under `toBoard`, and by those of its visible children.
void addBounds(const Node* node, const AffineTransform& toBoard, float& minX, float& minY, float& maxX, float& maxY) {
    const Size s = node->getContentSize();
    const Point corners[4] = {Point(0.0f, 0.0f), Point(s.width, 0.0f), Point(0.0f, s.height),
                              Point(s.width, s.height)};
    for (const Point& c : corners) {
        const Point p = toBoard.apply(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (const Node* child : node->getChildren()) {
        addBounds(child, toBoard.concat(child->getNodeToParentTransform()), minX, minY, maxX, maxY);
    }
}

}  // namespace

void BrLnkGuiBoard::invalidateLayer() {
    layerWhole_ = true;
}

void BrLnkGuiBoard::invalidateLayerRect(float minX, float minY, float maxX, float maxY) {
    if (layerWhole_ || !(minX <= maxX && minY <= maxY)) return;
    if (!layerHasDirty_) {
        layerDirty_[0] = minX;
        layerDirty_[1] = minY;
        layerDirty_[2] = maxX;
        layerDirty_[3] = maxY;
        layerHasDirty_ = true;
        return;
    }
    layerDirty_[0] = std::min(layerDirty_[0], minX);
    layerDirty_[1] = std::min(layerDirty_[1], minY);
    layerDirty_[2] = std::max(layerDirty_[2], maxX);
    layerDirty_[3] = std::max(layerDirty_[3], maxY);
}

void BrLnkGuiBoard::invalidateLayerUnder(Node* node) {
    if (!node || layerWhole_) return;
    // From the node's space into the board's.
    AffineTransform toBoard = node->getNodeToParentTransform();
    Node* parent = node->getParent();
    for (; parent && parent != this; parent = parent->getParent()) {
        toBoard = parent->getNodeToParentTransform().concat(toBoard);
    }
    // Not under the board: nothing of ours to redraw.
    if (parent != this) return;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    addBounds(node, toBoard, minX, minY, maxX, maxY);
    invalidateLayerRect(minX, minY, maxX, maxY);
}

void BrLnkGuiBoard::setLayerEnabled(bool enabled) {
    layerEnabled_ = enabled;
    if (!enabled) dropLayer();
}

void BrLnkGuiBoard::dropLayer() {
    engine::releaseAndClear(layer_);
    layerWhole_ = true;
    layerHasDirty_ = false;
    layerShown_ = false;
}

bool BrLnkGuiBoard::layerFits(std::size_t& first, std::size_t& last) const {
    if (!layerEnabled_ || !engine::Renderer::hasCurrentContext()) return false;
    // Only where a layer texel is a screen pixel.
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view || view->getScaleX() != 1.0f || view->getScaleY() != 1.0f) return false;
    const std::vector<Node*>& children = getChildren();
    bool found = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!isContentTag(children[i]->getTag())) continue;
        if (!found) {
            first = i;
            found = true;
        } else if (i != last + 1) {
            return false;  // something else drawn between them
        }
        last = i;
    }
    return found && children[first]->getZOrder() >= 0;
}

void BrLnkGuiBoard::visit() {
    if (!isVisible()) return;
    pushVisitTransform();
    const AffineTransform t = getVisitTransform();
    const Size win = engine::Director::getInstance()->getWinSize();
    // A board that moved since the last frame (zoom, pan, an animation)
    // draws its children directly; the layer is made once it stands still.
    const bool firstShown = !layerTransformKnown_;
    const bool same = !firstShown && sameTransform(t, layerTransform_) && win.equals(layerWinSize_);
    layerStillFrames_ = same ? layerStillFrames_ + 1 : 0;
    layerTransform_ = t;
    layerTransformKnown_ = true;
    layerWinSize_ = win;
    // Made once the board has kept still for two frames: a pinch or a pan
    // that pauses for one frame would throw a fresh layer away. A board
    // shown for the first time with nothing moving it draws straight into
    // the layer, so the opening costs one full drawing, not one per frame
    // until it counts as still; a layer shown last frame stays while the
    // board does not move.
    const bool still = layerStillFrames_ >= kLayerStillFrames || (same && layerShown_) ||
                       (firstShown && getNumberOfRunningActions() == 0);
    std::size_t first = 0;
    std::size_t last = 0;
    if (!still || !layerFits(first, last)) {
        layerWhole_ = true;
        layerHasDirty_ = false;
        layerShown_ = false;
        const std::vector<Node*>& children = getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
        draw();
        for (; i < children.size(); ++i) children[i]->visit();
        popVisitTransform();
        return;
    }
    const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
    const int wide = static_cast<int>(std::lround(win.width * contentScale));
    const int high = static_cast<int>(std::lround(win.height * contentScale));
    if (!layer_ || layer_->getPixelsWide() != wide || layer_->getPixelsHigh() != high) {
        engine::releaseAndClear(layer_);
        layer_ = engine::RenderTarget::create(wide, high);
        if (layer_) layer_->retain();
        layerWhole_ = true;
    }
    if (!layer_) {
        // No offscreen target on this driver: direct drawing.
        layerEnabled_ = false;
        popVisitTransform();
        visit();
        return;
    }
    // A new context: the target's texture came back without our drawing.
    const unsigned generation = engine::Renderer::getInstance().getContextGeneration();
    if (generation != layerGeneration_) {
        layerGeneration_ = generation;
        layerWhole_ = true;
    }
    if (layerWhole_) {
        redrawLayer(first, last, 0.0f, 0.0f, win.width, win.height, false);
    } else if (layerHasDirty_) {
        // The dirty box from board space into the target's, a point wider
        // for antialiased edges and filtering.
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        const Point corners[4] = {Point(layerDirty_[0], layerDirty_[1]), Point(layerDirty_[2], layerDirty_[1]),
                                  Point(layerDirty_[0], layerDirty_[3]), Point(layerDirty_[2], layerDirty_[3])};
        for (const Point& c : corners) {
            const Point p = t.apply(c);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        minX = std::max(std::floor(minX - 2.0f), 0.0f);
        minY = std::max(std::floor(minY - 2.0f), 0.0f);
        maxX = std::min(std::ceil(maxX + 2.0f), win.width);
        maxY = std::min(std::ceil(maxY + 2.0f), win.height);
        if (minX < maxX && minY < maxY) redrawLayer(first, last, minX, minY, maxX, maxY, true);
    }
    layerWhole_ = false;
    layerHasDirty_ = false;
    layerShown_ = true;

    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit();
    draw();
    for (; i < children.size(); ++i) {
        if (i < first || i > last) {
            children[i]->visit();
        } else if (i == first) {
            // The layer holds what the node tree drew, premultiplied; row 0
            // is its bottom.
            engine::V2F_C4B_T2F_Quad quad;
            quad.bl.x = 0.0f, quad.bl.y = 0.0f, quad.bl.u = 0.0f, quad.bl.v = 0.0f;
            quad.br.x = win.width, quad.br.y = 0.0f, quad.br.u = 1.0f, quad.br.v = 0.0f;
            quad.tl.x = 0.0f, quad.tl.y = win.height, quad.tl.u = 0.0f, quad.tl.v = 1.0f;
            quad.tr.x = win.width, quad.tr.y = win.height, quad.tr.u = 1.0f, quad.tr.v = 1.0f;
            engine::QuadRenderQueue::getInstance().addQuads(&quad, 1, layer_->getTexture(),
                                                            engine::BlendFunc::ALPHA_PREMULTIPLIED);
        }
    }
    popVisitTransform();
}

void BrLnkGuiBoard::hideOutside(float minX, float minY, float maxX, float maxY, std::vector<Node*>& hidden) {
    // The box (target space) in board space.
    const AffineTransform toBoard = layerTransform_.inverted();
    float bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
    const Point corners[4] = {Point(minX, minY), Point(maxX, minY), Point(minX, maxY), Point(maxX, maxY)};
    for (const Point& c : corners) {
        const Point p = toBoard.apply(c);
        bx0 = std::min(bx0, p.x);
        by0 = std::min(by0, p.y);
        bx1 = std::max(bx1, p.x);
        by1 = std::max(by1, p.y);
    }
    // How far a sprite's children may reach beyond it: the halo around a
    // dot, a label's digits beyond its advance box.
    const float haloReach = static_cast<float>(haloTexels(dotUnit_, textureScale_)) * std::fabs(dotsScale_);
    const float digitReach = 7.0f;
    const struct {
        int tag;
        float reach;
    } groups[] = {{kLinesTag, 0.0f}, {kDotsTag, haloReach}, {kHintsTag, digitReach}};
    for (const auto& group : groups) {
        Node* parent = getChildByTag(group.tag);
        if (!parent) continue;
        // Only children placed straight in board space are judged.
        const AffineTransform t = parent->getNodeToParentTransform();
        if (!(t.a == 1.0f && t.b == 0.0f && t.c == 0.0f && t.d == 1.0f && t.tx == 0.0f && t.ty == 0.0f)) continue;
        for (Node* node : parent->getChildren()) {
            if (!node->isVisible()) continue;
            const Size size = node->getContentSize();
            const float w = size.width * std::fabs(node->getScaleX());
            const float h = size.height * std::fabs(node->getScaleY());
            const Point& p = node->getPosition();
            const Point& anchor = node->getAnchorPoint();
            const float x0 = p.x - anchor.x * w - group.reach;
            const float x1 = p.x + (1.0f - anchor.x) * w + group.reach;
            const float y0 = p.y - anchor.y * h - group.reach;
            const float y1 = p.y + (1.0f - anchor.y) * h + group.reach;
            if (x1 < bx0 || x0 > bx1 || y1 < by0 || y0 > by1) {
                node->setVisible(false);
                hidden.push_back(node);
            }
        }
    }
}

void BrLnkGuiBoard::redrawLayer(std::size_t first, std::size_t last, float minX, float minY, float maxX, float maxY,
                                bool part) {
    engine::QuadRenderQueue& queue = engine::QuadRenderQueue::getInstance();
    layer_->begin();
    engine::MatrixStack& matrices = engine::MatrixStack::getInstance();
    float m[16];
    layerTransform_.toMatrix4(m);
    matrices.loadModelViewIdentity();
    matrices.multiplyModelView(m);
    GLboolean scissored = GL_FALSE;
    GLint box[4] = {0, 0, 0, 0};
    if (part) {
        const float contentScale = engine::Director::getInstance()->getContentScaleFactor();
        scissored = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, box);
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::lround(minX * contentScale)), static_cast<GLint>(std::lround(minY * contentScale)),
                  static_cast<GLsizei>(std::lround((maxX - minX) * contentScale)),
                  static_cast<GLsizei>(std::lround((maxY - minY) * contentScale)));
        queue.setCullRect(minX, minY, maxX, maxY);
    }
    layer_->clear(0.0f, 0.0f, 0.0f, 0.0f);
    // Sprites wholly outside the box would make quads for nothing: they are
    // hidden while the part is drawn, so the cost follows what changed.
    std::vector<Node*> hidden;
    if (part) hideOutside(minX, minY, maxX, maxY, hidden);
    const std::vector<Node*>& children = getChildren();
    for (std::size_t i = first; i <= last && i < children.size(); ++i) children[i]->visit();
    queue.flush();
    for (Node* node : hidden) node->setVisible(true);
    if (part) {
        queue.clearCullRect();
        if (!scissored) glDisable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
    }
    layer_->end();
}
