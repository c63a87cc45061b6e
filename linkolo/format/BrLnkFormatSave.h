#pragma once

#include <pugixml.hpp>

#include "engine/base/String.h"
#include "generic/format/BrGenFormatSave.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"

// The dot game's save record: the generic record plus the drawn chains under
// "data"/"solution".
class BrLnkFormatSave : public BrGenFormatSave {
public:
    BrLnkFormatSave();
    ~BrLnkFormatSave() override;

    bool fromXML(pugi::xml_node node, engine::String** error) override;
    bool toXML(pugi::xml_node node) override;
    virtual BrLnkFormatSaveSolution* getSolution() const { return solution_; }
    virtual void setSolution(BrLnkFormatSaveSolution* solution) { engine::assignRetained(solution_, solution); }

private:
    BrLnkFormatSaveSolution* solution_ = nullptr;
};
