/*
 * Owns one array of paths, made by the constructor and released by the destructor; getPaths lends
 * it without a new reference.
 */
#pragma once

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatPath.h"

// A group of coloured paths.
class BrGenFormatPathGroup : public engine::Ref {
public:
    BrGenFormatPathGroup();
    ~BrGenFormatPathGroup() override;

    // Array of BrGenFormatPath.
    virtual engine::Array* getPaths() const { return paths_; }
    // Replaces the held paths and fails at the first path that fails, with the error text set by
    // that path.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    virtual bool toXML(pugi::xml_node node);

private:
    engine::Array* paths_ = nullptr;
};
