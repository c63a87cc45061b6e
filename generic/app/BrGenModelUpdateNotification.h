#pragma once

#include "engine/base/Ref.h"
#include "engine/base/String.h"

// Payload of the model's notifications: the name it is posted under, the
// poster, and what changed. The short form has cell index -1 and no values.
class BrGenModelUpdateNotification : public engine::Ref {
public:
    BrGenModelUpdateNotification(engine::String* name, engine::Ref* sender);
    BrGenModelUpdateNotification(engine::String* name, engine::Ref* sender, int cellIndex, engine::Ref* oldValue,
                                 engine::Ref* newValue);
    ~BrGenModelUpdateNotification() override;

    static BrGenModelUpdateNotification* create(engine::String* name, engine::Ref* sender);
    static BrGenModelUpdateNotification* create(engine::String* name, engine::Ref* sender, int cellIndex,
                                                engine::Ref* oldValue, engine::Ref* newValue);

    virtual engine::String* getName() const { return name_; }
    virtual engine::Ref* getSender() const { return sender_; }
    virtual int getCellIndex() const { return cellIndex_; }
    virtual engine::Ref* getOldValue() const { return oldValue_; }
    virtual engine::Ref* getNewValue() const { return newValue_; }

private:
    engine::String* name_ = nullptr;
    engine::Ref* sender_ = nullptr;
    int cellIndex_ = -1;
    engine::Ref* oldValue_ = nullptr;
    engine::Ref* newValue_ = nullptr;
};
