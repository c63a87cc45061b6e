#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A colour hint at a cell; read only.
class BrGenFormatColorHint : public engine::Ref {
public:
    BrGenFormatColorHint() = default;

    virtual int getX() const { return x_; }
    virtual int getY() const { return y_; }
    virtual int getColor() const { return color_; }
    // "x", "y" and "color" are all required; nothing is stored unless all are there.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    int x_ = -1;
    int y_ = -1;
    int color_ = 0;
};
