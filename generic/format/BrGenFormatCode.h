#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// The definition's "code" element: family, variant and model of the puzzle.
// The three texts exist (empty) from construction, so readers of a puzzle
// whose header could not be read still find strings.
class BrGenFormatCode : public engine::Ref {
public:
    BrGenFormatCode();
    ~BrGenFormatCode() override;

    virtual engine::String* getFamily() const { return family_; }
    virtual engine::String* getVariant() const { return variant_; }
    virtual engine::String* getModel() const { return model_; }
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    engine::String* family_ = nullptr;
    engine::String* variant_ = nullptr;
    engine::String* model_ = nullptr;
};
