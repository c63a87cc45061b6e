#pragma once

#include <pugixml.hpp>

#include "engine/base/Boxed.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/model/BrGenModelHistoryNode.h"

class BrGenObjectXml;

// A history entry for one change: a cell index (or, for a game's own kinds,
// a key), the value before and after, and an optional payload.
class BrGenModelCellHistoryNode : public BrGenModelHistoryNode {
public:
    BrGenModelCellHistoryNode();
    ~BrGenModelCellHistoryNode() override;

    // Cell index INT_MIN, no values; deferred release.
    static BrGenModelCellHistoryNode* create(engine::String* dataType);
    // The three objects are retained; deferred release.
    static BrGenModelCellHistoryNode* create(engine::String* dataType, int cellIndex, engine::Ref* fromValue,
                                             engine::Ref* toValue, BrGenObjectXml* data);
    static BrGenModelCellHistoryNode* create(const char* dataType, int cellIndex, engine::Ref* fromValue,
                                             engine::Ref* toValue, BrGenObjectXml* data);
    // Data type "default": the board's own cell changes.
    static BrGenModelCellHistoryNode* create(int cellIndex, engine::Ref* fromValue, engine::Ref* toValue,
                                             BrGenObjectXml* data);

    virtual int getCellIndex() const { return cellIndex_; }
    virtual engine::Ref* getFromValue() const { return fromValue_; }
    virtual engine::Ref* getToValue() const { return toValue_; }
    virtual BrGenObjectXml* getData() const { return data_; }
    virtual bool init(engine::String* dataType, int cellIndex, engine::Ref* fromValue, engine::Ref* toValue,
                      BrGenObjectXml* data);

    bool init(engine::String* dataType) override;
    // Reads "dataType", "cellIndex", "fromValue", "toValue" (integers, 0 when
    // absent) and the optional "data" child.
    bool initWithCoder(pugi::xml_node element, engine::String** error) override;
    bool encodeWithCoder(pugi::xml_node element) override;

    // The integer of a value object: its boxed value, else `fallback`.
    static int intOf(const engine::Ref* value, int fallback = 0);

private:
    int cellIndex_ = -2147483647 - 1;
    engine::Ref* fromValue_ = nullptr;
    engine::Ref* toValue_ = nullptr;
    BrGenObjectXml* data_ = nullptr;
};
