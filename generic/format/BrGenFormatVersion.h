/*
 * Holds a version as two integers that start at 0.0; reading replaces them, and there is no setter
 * to change one alone.
 */
#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// The definition's "formatVersion" element: attributes "major" and "minor".
class BrGenFormatVersion : public engine::Ref {
public:
    BrGenFormatVersion() = default;

    virtual bool fromXML(pugi::xml_node node, engine::String** error);

    int getMajor() const { return major_; }
    int getMinor() const { return minor_; }

private:
    int major_ = 0;
    int minor_ = 0;
};
