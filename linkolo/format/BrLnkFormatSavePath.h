#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// One saved chain: the dot ids in chain order, each neighbour pair a drawn line.
class BrLnkFormatSavePath : public engine::Ref {
public:
    BrLnkFormatSavePath();
    ~BrLnkFormatSavePath() override;

    // Array of boxed integers.
    virtual engine::Array* getDots() const { return dots_; }
    virtual void setDots(engine::Array* dots) { engine::assignRetained(dots_, dots); }

    // The element's text: ids separated by single spaces (empty pieces
    // dropped, text without a number gives 0). Never fails.
    bool fromXML(pugi::xml_node node, engine::String** error);
    // Writes the ids joined by single spaces as the element's text.
    bool toXML(pugi::xml_node node);

private:
    engine::Array* dots_ = nullptr;
};
