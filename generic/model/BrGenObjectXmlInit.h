#pragma once

#include <pugixml.hpp>

#include "engine/base/String.h"

// An object that can be written into and read back from a history payload
// (the attributes and children of a BrGenObjectXml "object" element).
class BrGenObjectXmlInit {
public:
    virtual ~BrGenObjectXmlInit();
    // Reads the object from element; leaves *error unset on success.
    virtual void decodeFromXml(pugi::xml_node element, engine::String** error) = 0;
    virtual void encodeToXml(pugi::xml_node element) = 0;
};
