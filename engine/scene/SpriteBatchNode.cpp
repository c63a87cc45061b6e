/*
 * Gathers the quads of a whole subtree and queues them in one call with the batch's texture and
 * blend function. A visit records the batch's transform, then draw walks the subtree from it. draw
 * and collectQuads share one quad buffer and each rebuilds it from empty, so the quad count
 * belongs to whichever ran last.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/platform/Log.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(Texture2D* texture, std::size_t capacity) {
    if (!texture) return nullptr;
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    return autoreleased(batch);
}

SpriteBatchNode::~SpriteBatchNode() {
    releaseAndClear(texture_);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::size_t capacity) {
    if (!Node::init()) return false;
    assignRetained(texture_, texture);
    // Room for a sane number up front; more grows as needed.
    quads_.reserve(capacity < 65536 ? capacity : 65536);
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
}

BlendFunc SpriteBatchNode::getBlendFunc() const {
    // This one function serves the whole batch; the blend functions of the sprites in it are not
    // consulted.
    if (blendSet_) return blend_;
    if (texture_ && !texture_->hasPremultipliedAlpha()) return BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

// Walks depth first in drawing order: children with a negative z-order, the node itself, then the
// rest. The index carries on from the first loop to the last, which relies on the children being
// sorted by z-order. toBatch already contains the node's own transform.
void SpriteBatchNode::appendQuads(const Node* node, const AffineTransform& toBatch) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        const Node* child = children[i];
        if (child->isVisible()) appendQuads(child, toBatch.concat(child->getNodeToParentTransform()));
    }
    // The batch is the root of the walk and has no quad of its own.
    if (node != this) {
        if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
            // An atlas texture of the batch's page draws with it.
            const Texture2D* own = sprite->getTexture();
            // Different texture objects may share a name; makeQuad takes the texel origin from the
            // sprite's own texture, so each still shows its own part. A sprite without a texture
            // is passed over without a warning.
            if (own == texture_ || (own && texture_ && own->getName() == texture_->getName())) {
                V2F_C4B_T2F_Quad quad;
                if (sprite->makeQuad(toBatch, quad)) quads_.addQuad(quad);
            } else if (sprite->getTexture() && !warnedMismatch_) {
                warnedMismatch_ = true;
                logPrint(kLogWarn, "engine", "SpriteBatchNode: a sprite with another texture is not drawn");
            }
        }
    }
    for (; i < children.size(); ++i) {
        const Node* child = children[i];
        if (child->isVisible()) appendQuads(child, toBatch.concat(child->getNodeToParentTransform()));
    }
}

void SpriteBatchNode::collectQuads() {
    quads_.clear();
    // Starting from the identity leaves the batch's own position and scale out of the vertices.
    appendQuads(this, AffineTransform::identity());
}

void SpriteBatchNode::visit() {
    // The batch draws its whole subtree itself.
    if (!visible_) return;
    pushVisitTransform();
    // The children's own visit is not called, so their recorded visit transforms are not refreshed
    // here.
    draw();
    popVisitTransform();
}

void SpriteBatchNode::draw() {
    // In the target's space: the quads join the queue like any sprite's.
    quads_.clear();
    appendQuads(this, visitTransform_);
    QuadRenderQueue::getInstance().addQuads(quads_.quads().data(), quads_.size(), texture_, getBlendFunc());
}

}  // namespace engine
