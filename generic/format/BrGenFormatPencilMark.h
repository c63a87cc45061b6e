#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// The pencil marks of one cell.
class BrGenFormatPencilMark : public engine::Ref {
public:
    BrGenFormatPencilMark();
    ~BrGenFormatPencilMark() override;

    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    virtual engine::Array* getMarks() const { return marks_; }
    // "index" is required; the text (possibly empty) gives the marks.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    virtual bool toXML(pugi::xml_node node);

private:
    int index_ = -1;
    engine::Array* marks_ = nullptr;
};
