#pragma once

#include <cstdint>
#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// One palette colour: its id (which dots refer to) and its RGB value.
class BrGenFormatColor : public engine::Ref {
public:
    BrGenFormatColor() = default;

    virtual int getId() const { return id_; }
    // red * 65536 + green * 256 + blue.
    virtual std::uint32_t getRgb() const { return rgb_; }
    // Requires "id" (integer) then "rgb" (hexadecimal, optional 0x prefix).
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

    // Leading hexadecimal digits of text after an optional "0x"; stops at the
    // first other character and saturates instead of wrapping.
    static std::uint32_t parseHex(const char* text);

private:
    int id_ = -1;
    std::uint32_t rgb_ = 0;
};
