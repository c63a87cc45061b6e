#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// A history entry that carries only its data type, compared as text:
// "group_start" and "group_end" mark groups; games add their own kinds.
class BrGenModelHistoryNode : public engine::Ref {
public:
    BrGenModelHistoryNode();
    ~BrGenModelHistoryNode() override;

    // A marker entry with that data type; deferred release.
    static BrGenModelHistoryNode* create(engine::String* dataType);
    static BrGenModelHistoryNode* create(const char* dataType);
    // The one shared entry of each group marker ("group_start", "group_end"),
    // null for any other kind. Half of a history is group markers and they
    // carry nothing but their kind, so the list holds these instead of copies;
    // they must not be re-initialised.
    static BrGenModelHistoryNode* sharedMarker(const char* dataType);

    virtual engine::String* getDataType() const { return dataType_; }
    virtual bool init(engine::String* dataType);
    // Reads "dataType"; a missing attribute sets *error and returns false
    // (reading goes on all the same).
    virtual bool initWithCoder(pugi::xml_node element, engine::String** error);
    virtual bool encodeWithCoder(pugi::xml_node element);

    // The data type's text equals text.
    bool isDataType(const char* text) const;

protected:
    // A shared string object for the known kinds, else a new one.
    static engine::String* dataTypeString(const char* text);

private:
    engine::String* dataType_ = nullptr;
};
