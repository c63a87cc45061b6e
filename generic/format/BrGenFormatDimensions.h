/*
 * Keeps a height and a width that both start at 0, so a getter called before any reading answers 0
 * rather than garbage.
 */
#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// The data's "dimensions" element: the picture's coordinate space.
class BrGenFormatDimensions : public engine::Ref {
public:
    BrGenFormatDimensions() = default;

    virtual int getHeight() const { return height_; }
    virtual int getWidth() const { return width_; }
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    int height_ = 0;
    int width_ = 0;
};
