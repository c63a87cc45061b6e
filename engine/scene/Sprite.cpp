/*
 * Turns a rectangle of a texture into a tinted, transformed quad. The creation paths all end in
 * initWithTexture, which retains the texture and takes the content size from the rectangle. When
 * the sprite is visited, draw passes the recorded visit transform to makeQuad and queues the
 * result; makeQuad leaves the sprite unchanged, so a batch can call it with a transform of its
 * own.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Texture2D.h"

namespace engine {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    return autoreleased(sprite);
}

Sprite* Sprite::create(Texture2D* texture) {
    if (!texture) return nullptr;
    return create(texture, Rect(Point(), texture->getContentSize()));
}

Sprite* Sprite::create(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect)) {
        sprite->release();
        return nullptr;
    }
    return autoreleased(sprite);
}

Sprite::~Sprite() {
    releaseAndClear(texture_);
}

bool Sprite::init() {
    // No texture and an empty rectangle: the sprite has no size and makeQuad returns false for it.
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    assignRetained(texture_, texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

BlendFunc Sprite::getBlendFunc() const {
    // An explicitly set function wins. Otherwise the choice is made from the current texture at
    // each call, so it follows a later setTexture.
    if (blendSet_) return blend_;
    if (texture_ && !texture_->hasPremultipliedAlpha()) return BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

bool Sprite::makeQuad(const AffineTransform& toTarget, V2F_C4B_T2F_Quad& quad) const {
    if (!texture_ || rect_.size.width <= 0.0f || rect_.size.height <= 0.0f) return false;
    // Points of the texture rectangle to texels, with the texture's own density.
    const Size points = texture_->getContentSize();
    const Size pixels = texture_->getContentSizeInPixels();
    // A texture 64 points wide with 128 pixels gives sx = 2, so a rectangle at x 10, 20 wide,
    // starts 20 texels from the origin and spans 40. A texture without size uses 1 instead of
    // dividing by zero.
    const float sx = points.width > 0.0f ? pixels.width / points.width : 1.0f;
    const float sy = points.height > 0.0f ? pixels.height / points.height : 1.0f;
    // An atlas texture's texels lie somewhere in its page.
    const Point origin = texture_->getTexelOrigin();
    const Rect texels(origin.x + rect_.origin.x * sx, origin.y + rect_.origin.y * sy, rect_.size.width * sx,
                      rect_.size.height * sy);
    Color4B color(color_.r, color_.g, color_.b, opacity_);
    // Premultiplied texels need a premultiplied tint, or a fading sprite would stay too bright:
    // red 200 at opacity 128 becomes 200 * 128 / 255 = 100. Full opacity would change nothing.
    if (texture_->hasPremultipliedAlpha() && opacity_ != 255) {
        color.r = static_cast<std::uint8_t>(color_.r * opacity_ / 255);
        color.g = static_cast<std::uint8_t>(color_.g * opacity_ / 255);
        color.b = static_cast<std::uint8_t>(color_.b * opacity_ / 255);
    }
    quad = QuadBatch::makeQuad(Rect(Point(), contentSize_), texels, texture_->getStorageSizeInPixels(), color, flipX_,
                               flipY_);
    // The corners start in the sprite's own space, (0, 0) to the content size, and are moved one
    // by one into the target's.
    for (V2F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const Point p = toTarget.apply(Point(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }
    return true;
}

void Sprite::draw() {
    V2F_C4B_T2F_Quad quad;
    // Queued in the target's space, so that it joins its neighbours' draw call.
    if (!makeQuad(visitTransform_, quad)) return;
    QuadRenderQueue::getInstance().addQuads(&quad, 1, texture_, getBlendFunc());
}

}  // namespace engine
