#pragma once

#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

// Nodes that have a colour and an opacity (sprites, labels, colour layers,
// image menu items). Fades act through it.
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual void setOpacity(std::uint8_t opacity) = 0;
    virtual std::uint8_t getOpacity() const = 0;
};

}  // namespace engine
