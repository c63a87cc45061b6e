#pragma once

#include "engine/render/BlendFunc.h"
#include "engine/render/QuadBatch.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

// Draws every sprite below it that shows its texture in one draw call (one
// per QuadBatch::kMaxQuadsPerDraw sprites): its children, their children
// and so on, in drawing order (negative z-orders before their parent),
// placed by their own transforms. Hidden subtrees are skipped. Nodes in the
// batch that are not sprites only carry their children; they draw nothing
// themselves. A sprite with another texture is skipped, with one warning per
// batch (a texture in the same atlas page as the batch's counts as the same).
// The quads go to QuadRenderQueue, so a batch and neighbouring sprites of
// the same texture page and blend share one draw call.
class SpriteBatchNode : public Node {
public:
    // Null when the texture is null. The capacity only reserves room.
    static SpriteBatchNode* create(Texture2D* texture, std::size_t capacity = 29);
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* texture, std::size_t capacity);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        blendSet_ = true;
    }
    BlendFunc getBlendFunc() const;

    void visit() override;
    void draw() override;
    // The quads of the last draw (in the target's space) or of collectQuads
    // (in the batch's space).
    std::size_t getQuadCount() const { return quads_.size(); }
    // Rebuilds the quads without drawing them.
    void collectQuads();

private:
    void appendQuads(const Node* node, const AffineTransform& toBatch);

    Texture2D* texture_ = nullptr;  // retained
    BlendFunc blend_;
    bool blendSet_ = false;
    QuadBatch quads_;
    bool warnedMismatch_ = false;
};

}  // namespace engine
