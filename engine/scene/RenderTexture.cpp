/*
 * Makes a node that owns an off-screen target and shows that target's texture through a child
 * sprite. Creation sizes the target in whole pixels and then builds the sprite over its texture,
 * and the drawing calls are forwarded to the target. Without a target those calls do nothing and
 * the texture and image getters give null.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

RenderTexture* RenderTexture::create(float width, float height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(width, height)) {
        texture->release();
        return nullptr;
    }
    return autoreleased(texture);
}

RenderTexture::~RenderTexture() {
    releaseAndClear(target_);
}

bool RenderTexture::initWithSize(float width, float height) {
    if (!Node::init()) return false;
    const float scale = Renderer::getInstance().getContentScaleFactor();
    // Points become pixels, rounded down: at a scale of 2, 100.3 points give 200, and 0.4 points
    // give 0, which is refused below.
    const double wide = std::floor(static_cast<double>(width) * scale);
    const double high = std::floor(static_cast<double>(height) * scale);
    // Written as a negated range test so that a NaN size, which fails every comparison, is refused
    // too. It also keeps the casts to int in range.
    if (!(wide >= 1.0 && high >= 1.0 && wide <= 65536.0 && high <= 65536.0)) {
        logPrint(kLogError, "engine", "RenderTexture of %g x %g points refused", static_cast<double>(width),
                 static_cast<double>(height));
        return false;
    }
    RenderTarget* target = RenderTarget::create(static_cast<int>(wide), static_cast<int>(high));
    if (!target) return false;  // logged by the target
    assignRetained(target_, target);
    sprite_ = Sprite::create(target_->getTexture());
    if (!sprite_) return false;
    // Texture row 0 holds the bottom of what was drawn.
    sprite_->setFlipY(true);
    sprite_->setAnchorPoint(Point(0.0f, 0.0f));
    addChild(sprite_);
    setContentSize(sprite_->getContentSize());
    return true;
}

void RenderTexture::begin() {
    if (target_) target_->begin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (target_) target_->beginWithClear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (target_) target_->clear(r, g, b, a);
}

void RenderTexture::end() {
    if (target_) target_->end();
}

Texture2D* RenderTexture::getTexture() const {
    return target_ ? target_->getTexture() : nullptr;
}

Image* RenderTexture::newImage(bool textureOrder) const {
    // The target's flag has the opposite sense: the default false goes on as true and gives rows
    // top first.
    return target_ ? target_->newImage(!textureOrder) : nullptr;
}

}  // namespace engine
