#pragma once

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/QuadBatch.h"
#include "engine/scene/Node.h"
#include "engine/scene/RGBAProtocol.h"

namespace engine {

class Texture2D;

// A textured rectangle: a rectangle of a texture (in points, origin at the
// texture's top left; the whole texture by default), tinted by a colour and
// an opacity, flipped on either axis, blended with its blend function
// (premultiplied alpha for premultiplied textures, straight otherwise).
// Anchored at its centre; its content size is the rectangle's size.
//
// A sprite without a texture draws nothing and serves as a container with a
// content size (for example a label made of digit sprites in a batch).
// Inside a SpriteBatchNode a sprite and its child sprites are drawn by the
// batch, in one draw call with the rest of the batch. Elsewhere a visited
// sprite queues its quad in QuadRenderQueue (draw() issues no GL call), so
// consecutive sprites of one texture or atlas page and one blend function
// share a draw call without being asked to.
class Sprite : public Node, public RGBAProtocol {
public:
    static Sprite* create();
    // Null when the texture is null.
    static Sprite* create(Texture2D* texture);
    static Sprite* create(Texture2D* texture, const Rect& rect);
    ~Sprite() override;
    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Keeps the texture rectangle; a null texture makes an empty sprite.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    void setColor(const Color3B& color) override { color_ = color; }
    const Color3B& getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override { opacity_ = opacity; }
    std::uint8_t getOpacity() const override { return opacity_; }

    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        blendSet_ = true;
    }
    BlendFunc getBlendFunc() const;

    // The sprite's quad with its vertices in the space `toTarget` maps the
    // sprite's space into; false when it has nothing to show.
    bool makeQuad(const AffineTransform& toTarget, V2F_C4B_T2F_Quad& quad) const;

    void draw() override;

protected:
    Texture2D* texture_ = nullptr;  // retained

private:
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    Color3B color_ = Color3B::WHITE;
    std::uint8_t opacity_ = 255;
    BlendFunc blend_;
    bool blendSet_ = false;
};

}  // namespace engine
