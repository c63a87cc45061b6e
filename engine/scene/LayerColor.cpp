/*
 * Builds coloured layers and draws them as a solid rectangle. The ways of making one all end in
 * initWithColor, which splits the RGBA value into color_ and opacity_; draw joins them again, so
 * later changes show at the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    return autoreleased(layer);
}

bool LayerColor::init() {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Qualified on purpose: a plain init() would come back here through LayerColor::init. It sets
    // the window size, so the requested size must follow it.
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw() {
    if (contentSize_.width <= 0.0f || contentSize_.height <= 0.0f) return;
    GLStateCache::blendFunc(blend_);
    // Opacity becomes a fraction: 51 gives 0.2.
    DrawPrimitives::drawSolidRect(Point(0, 0), Point(contentSize_.width, contentSize_.height),
                                  Color4F(color_, opacity_ / 255.0f));
}

}  // namespace engine
