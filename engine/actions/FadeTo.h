#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

class RGBAProtocol;

// Changes the opacity of a coloured target (sprite, label, colour layer) from
// its opacity when the action starts to `opacity`. A target without colour is
// left alone. `fadeIn` and `fadeOut` go to 255 and 0.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    static FadeTo* fadeIn(float duration) { return create(duration, 255); }
    static FadeTo* fadeOut(float duration) { return create(duration, 0); }
    bool initWithDuration(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RGBAProtocol* coloured_ = nullptr;
    float start_ = 255.0f;
    float end_ = 255.0f;
};

}  // namespace engine
