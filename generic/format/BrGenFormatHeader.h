#pragma once

#include <pugixml.hpp>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/format/BrGenFormatCode.h"
#include "generic/format/BrGenFormatVersion.h"

// The definition's "header" element. Every object field exists from
// construction (empty strings, unread version and code, no properties), so a
// definition without a header still answers every getter with an object.
class BrGenFormatHeader : public engine::Ref {
public:
    BrGenFormatHeader();
    ~BrGenFormatHeader() override;

    virtual engine::String* getGuid() const { return guid_; }
    virtual engine::String* getSerialNumber() const { return serialNumber_; }
    virtual engine::String* getName() const { return name_; }
    virtual engine::String* getBuilderVersion() const { return builderVersion_; }
    virtual engine::String* getCreationDate() const { return creationDate_; }
    virtual BrGenFormatVersion* getFormatVersion() const { return formatVersion_; }
    virtual BrGenFormatCode* getCode() const { return code_; }
    virtual int getDifficulty() const { return difficulty_; }
    // Numeric properties as boxed integers, text properties as string objects.
    virtual engine::StringDictionary* getProperties() const { return properties_; }
    // The difficulty's name when it is a real level (1 to 7), else "".
    virtual engine::String* getDifficultyName() const;
    virtual bool fromXML(pugi::xml_node node, engine::String** error);

private:
    engine::String* guid_ = nullptr;
    engine::String* serialNumber_ = nullptr;
    engine::String* name_ = nullptr;
    engine::String* builderVersion_ = nullptr;
    engine::String* creationDate_ = nullptr;
    BrGenFormatVersion* formatVersion_ = nullptr;
    BrGenFormatCode* code_ = nullptr;
    int difficulty_ = 0;
    engine::StringDictionary* properties_ = nullptr;
};
