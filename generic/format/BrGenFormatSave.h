#pragma once

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// The generic save record, root "ssavn:save" of "save.xml": times, play time,
// solved flag and the references that tie the save to its definition.
class BrGenFormatSave : public engine::Ref {
public:
    BrGenFormatSave() = default;
    ~BrGenFormatSave() override;

    virtual engine::String* getFirstSave() const { return firstSave_; }
    virtual void setFirstSave(engine::String* value) { engine::assignRetained(firstSave_, value); }
    virtual engine::String* getLastSave() const { return lastSave_; }
    virtual void setLastSave(engine::String* value) { engine::assignRetained(lastSave_, value); }
    virtual engine::String* getFamilyRef() const { return familyRef_; }
    virtual void setFamilyRef(engine::String* value) { engine::assignRetained(familyRef_, value); }
    virtual engine::String* getVariantRef() const { return variantRef_; }
    virtual void setVariantRef(engine::String* value) { engine::assignRetained(variantRef_, value); }
    virtual engine::String* getMemberRef() const { return memberRef_; }
    virtual void setMemberRef(engine::String* value) { engine::assignRetained(memberRef_, value); }
    virtual engine::String* getSerial() const { return serial_; }
    virtual void setSerial(engine::String* value) { engine::assignRetained(serial_, value); }
    virtual int getTotal() const { return total_; }
    virtual void setTotal(int total) { total_ = total; }
    virtual bool getSolved() const { return solved_; }
    virtual void setSolved(bool solved) { solved_ = solved; }
    // Reads the record from the save's root element; an empty node reads nothing.
    virtual bool fromXML(pugi::xml_node node, engine::String** error);
    // Appends "header" (time, flags, code) and an empty "data" to the root.
    virtual bool toXML(pugi::xml_node node);

private:
    engine::String* firstSave_ = nullptr;
    engine::String* lastSave_ = nullptr;
    engine::String* familyRef_ = nullptr;
    engine::String* variantRef_ = nullptr;
    engine::String* memberRef_ = nullptr;
    engine::String* serial_ = nullptr;
    int total_ = 0;
    bool solved_ = false;
};
