#include "generic/model/BrGenModelCellHistoryNode.h"

#include <climits>

#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatError.h"
#include "generic/model/BrGenObjectXml.h"

namespace {

const char* const kSource = "generic/model/BrGenModelCellHistoryNode";

}  // namespace

BrGenModelCellHistoryNode::BrGenModelCellHistoryNode() = default;

BrGenModelCellHistoryNode::~BrGenModelCellHistoryNode() {
    engine::releaseAndClear(fromValue_);
    engine::releaseAndClear(toValue_);
    engine::releaseAndClear(data_);
}

BrGenModelCellHistoryNode* BrGenModelCellHistoryNode::create(engine::String* dataType) {
    auto* node = engine::autoreleased(new BrGenModelCellHistoryNode());
    node->init(dataType);
    return node;
}

BrGenModelCellHistoryNode* BrGenModelCellHistoryNode::create(engine::String* dataType, int cellIndex,
                                                             engine::Ref* fromValue, engine::Ref* toValue,
                                                             BrGenObjectXml* data) {
    auto* node = engine::autoreleased(new BrGenModelCellHistoryNode());
    node->init(dataType, cellIndex, fromValue, toValue, data);
    return node;
}

BrGenModelCellHistoryNode* BrGenModelCellHistoryNode::create(const char* dataType, int cellIndex,
                                                             engine::Ref* fromValue, engine::Ref* toValue,
                                                             BrGenObjectXml* data) {
    return create(dataTypeString(dataType), cellIndex, fromValue, toValue, data);
}

BrGenModelCellHistoryNode* BrGenModelCellHistoryNode::create(int cellIndex, engine::Ref* fromValue,
                                                             engine::Ref* toValue, BrGenObjectXml* data) {
    return create("default", cellIndex, fromValue, toValue, data);
}

bool BrGenModelCellHistoryNode::init(engine::String* dataType) {
    BrGenModelHistoryNode::init(dataType);
    cellIndex_ = INT_MIN;
    engine::releaseAndClear(fromValue_);
    engine::releaseAndClear(toValue_);
    engine::releaseAndClear(data_);
    return true;
}

bool BrGenModelCellHistoryNode::init(engine::String* dataType, int cellIndex, engine::Ref* fromValue,
                                     engine::Ref* toValue, BrGenObjectXml* data) {
    BrGenModelHistoryNode::init(dataType);
    cellIndex_ = cellIndex;
    engine::assignRetained(fromValue_, fromValue);
    engine::assignRetained(toValue_, toValue);
    engine::assignRetained(data_, data);
    return true;
}

bool BrGenModelCellHistoryNode::initWithCoder(pugi::xml_node element, engine::String** error) {
    bool ok = BrGenModelHistoryNode::initWithCoder(element, error);
    const char* const names[] = {"cellIndex", "fromValue", "toValue"};
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        pugi::xml_attribute attribute = element.attribute(names[i]);
        numbers[i] = attribute.as_int();
        if (!attribute) {
            BrGenFormatError::setMissing(error, kSource, names[i], "initWithCoder");
            ok = false;
        }
    }
    BrGenObjectXml* data = nullptr;
    if (pugi::xml_node child = element.child("data")) data = BrGenObjectXml::create(child);
    init(getDataType(), numbers[0], engine::Integer::create(numbers[1]), engine::Integer::create(numbers[2]), data);
    return ok;
}

bool BrGenModelCellHistoryNode::encodeWithCoder(pugi::xml_node element) {
    BrGenModelHistoryNode::encodeWithCoder(element);
    element.append_attribute("cellIndex").set_value(cellIndex_);
    element.append_attribute("fromValue").set_value(intOf(fromValue_));
    element.append_attribute("toValue").set_value(intOf(toValue_));
    if (data_) data_->copyToXmlNode(element.append_child("data"));
    return true;
}

int BrGenModelCellHistoryNode::intOf(const engine::Ref* value, int fallback) {
    const auto* boxed = dynamic_cast<const engine::Integer*>(value);
    return boxed ? boxed->getValue() : fallback;
}
