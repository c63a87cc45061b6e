#pragma once

#include <pugixml.hpp>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"

// One saved chain: the dot ids in chain order, each neighbour pair a drawn line.
class BrLnkFormatSavePath : public engine::Ref {
public:
    BrLnkFormatSavePath();
    ~BrLnkFormatSavePath() override;

    // Array of boxed integers. A path read from a file or filled with
    // setDotIds keeps plain ids and boxes them here, on the first call.
    virtual engine::Array* getDots() const;
    virtual void setDots(engine::Array* dots);

    // The ids, for loops over a whole save: the ids read or set, or those of
    // the array of getDots/setDots (an element that is no boxed integer
    // reads as -2147483648).
    const std::vector<int>& getDotIds() const;
    void setDotIds(std::vector<int> ids);

    // The element's text: ids separated by single spaces (empty pieces
    // dropped, text without a number gives 0). Never fails.
    bool fromXML(pugi::xml_node node, engine::String** error);
    // Writes the ids joined by single spaces as the element's text.
    bool toXML(pugi::xml_node node);

private:
    // Either the ids are the truth (dots_ not made yet), or the array is
    // (it was handed out or set, and may have changed since).
    mutable std::vector<int> ids_;
    mutable engine::Array* dots_ = nullptr;
    mutable bool arrayHeld_ = false;
};
