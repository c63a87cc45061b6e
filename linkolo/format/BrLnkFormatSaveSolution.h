#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "linkolo/format/BrLnkFormatSavePath.h"

// The saved drawing: the chains of drawn lines.
class BrLnkFormatSaveSolution : public engine::Ref {
public:
    BrLnkFormatSaveSolution();
    ~BrLnkFormatSaveSolution() override;

    // Array of BrLnkFormatSavePath.
    virtual engine::Array* getPaths() const { return paths_; }
    virtual void setPaths(engine::Array* paths) { engine::assignRetained(paths_, paths); }

    // Every child "path" in document order; an empty node reads nothing.
    bool fromXML(pugi::xml_node node, engine::String** error);

private:
    engine::Array* paths_ = nullptr;
};
