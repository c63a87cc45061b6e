#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Image;
class RenderTarget;
class Sprite;
class Texture2D;

// A node that can be drawn into: between begin() and end(), whatever is
// visited lands in its texture (the size given, in points, with (0, 0) at its
// bottom left) instead of on the screen. The node itself shows that texture
// through its sprite, the right way up. Needs a graphics context when made.
class RenderTexture : public Node {
public:
    // Null, with a log line, when the size is refused or there is no context.
    static RenderTexture* create(float width, float height);
    ~RenderTexture() override;
    bool initWithSize(float width, float height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    void end();

    // Owned by the render texture: retain it to keep it longer.
    Texture2D* getTexture() const;
    Sprite* getSprite() const { return sprite_; }
    // A new image of the content (reference count 1, owned by the caller),
    // rows top first like a picture unless `textureOrder`, which gives the
    // texture's own row order (what Texture2D::initWithImage reproduces).
    Image* newImage(bool textureOrder = false) const;

private:
    RenderTarget* target_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;        // a child
};

}  // namespace engine
