#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A row of cell values (string objects, as read) with its row number.
class BrGenFormatRow : public engine::Ref {
public:
    BrGenFormatRow();
    // Starts with a copy of cells (the same string objects).
    explicit BrGenFormatRow(const engine::Array* cells);
    ~BrGenFormatRow() override;

    virtual int getY() const { return y_; }
    virtual void setY(int y) { y_ = y; }
    virtual engine::Array* getCells() const { return cells_; }
    virtual void setCells(engine::Array* cells) { engine::assignRetained(cells_, cells); }
    // "y" when present; the text is required and must not be empty.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    virtual bool toXML(pugi::xml_node node);

private:
    int y_ = -1;
    engine::Array* cells_ = nullptr;
};
