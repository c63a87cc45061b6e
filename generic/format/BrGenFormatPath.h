#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A coloured path of cells (string objects, as read).
class BrGenFormatPath : public engine::Ref {
public:
    BrGenFormatPath();
    ~BrGenFormatPath() override;

    virtual int getId() const { return id_; }
    virtual void setId(int id) { id_ = id; }
    virtual int getColorId() const { return colorId_; }
    virtual void setColorId(int colorId) { colorId_ = colorId; }
    virtual engine::Array* getCells() const { return cells_; }
    virtual void setCells(engine::Array* cells) { engine::assignRetained(cells_, cells); }
    // "color" is required, "id" optional; the text (possibly empty) gives the cells.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    virtual bool toXML(pugi::xml_node node);

private:
    int id_ = -1;
    int colorId_ = -1;
    engine::Array* cells_ = nullptr;
};
