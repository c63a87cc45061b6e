#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A block of cells with its type and sum; read only.
class BrGenFormatBlock : public engine::Ref {
public:
    BrGenFormatBlock() = default;
    ~BrGenFormatBlock() override;

    virtual engine::String* getType() const { return type_; }
    virtual int getSum() const { return sum_; }
    virtual int getX() const { return x_; }
    virtual int getY() const { return y_; }
    virtual engine::Array* getCells() const { return cells_; }
    // "type" and a non-empty text are required; the sum comes from "sum",
    // else from "value"; "x" and "y" are optional.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    engine::String* type_ = nullptr;
    int sum_ = -1;
    int x_ = -1;
    int y_ = -1;
    engine::Array* cells_ = nullptr;
};
