/*
 * Holds one undoable change and converts it to and from an XML element. The create overloads and
 * the decoder all end in one of the two init methods, which set the fields and take the references
 * that the destructor gives back. Values may be objects of any kind in memory, but the XML form
 * carries integers only.
 */
#include "generic/model/BrGenModelCellHistoryNode.h"

#include <climits>
#include <cstring>

#include "engine/base/Boxed.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/format/BrGenFormatError.h"
#include "generic/model/BrGenModelUtils.h"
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
    // Clearing the fields here lets init run again on a node that already holds values, without
    // leaking them or leaving old ones behind.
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
    // One pass over the attributes: a history holds tens of thousands of
    // entries, and looking each name up on its own would dominate decoding.
    pugi::xml_attribute dataType, numbers[3];
    // The order of the names fixes the meaning of numbers: slot 0 is the cell index, 1 the value
    // before and 2 the value after. The init call below relies on it.
    static const char* const kNames[] = {"cellIndex", "fromValue", "toValue"};
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* name = attribute.name();
        // The tests for an attribute already found make the first one win when a name occurs
        // twice.
        if (!dataType && BrGenModelUtils::isSameText(name, "dataType")) {
            dataType = attribute;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            if (!numbers[i] && BrGenModelUtils::isSameText(name, kNames[i])) {
                numbers[i] = attribute;
                break;
            }
        }
    }
    bool ok = true;
    // A missing attribute is reported and turns the result false, but decoding goes on, so the
    // node is completely filled either way. BrGenModelHistory::decodeHistoryNode ignores the
    // result and keeps such an entry.
    if (!dataType) {
        BrGenFormatError::setMissing(error, "generic/model/BrGenModelHistoryNode", "dataType", "initWithCoder");
        ok = false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!numbers[i]) {
            BrGenFormatError::setMissing(error, kSource, kNames[i], "initWithCoder");
            ok = false;
        }
    }
    BrGenObjectXml* data = nullptr;
    if (pugi::xml_node child = element.child("data")) {
        // The depth is checked before the payload is copied. A payload that is too deep costs the
        // entry its data, not its place in the history, and does not make the result false.
        if (BrGenObjectXml::isWithinDepth(child, BrGenObjectXml::kMaxDepth)) {
            data = BrGenObjectXml::create(child);
        } else {
            engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(),
                             "BrGenModelCellHistoryNode::initWithCoder -> payload nested deeper than %d levels dropped",
                             BrGenObjectXml::kMaxDepth);
        }
    }
    // as_int gives 0 for an attribute that was not found, so a missing value becomes a boxed 0 and
    // not null. Both boxes start with a reference owned by this method; init takes the node's own,
    // and the two releases below leave the node as holder.
    auto* from = new engine::Integer(numbers[1].as_int());
    auto* to = new engine::Integer(numbers[2].as_int());
    init(dataTypeString(dataType.value()), numbers[0].as_int(), from, to, data);
    from->release();
    to->release();
    return ok;
}

bool BrGenModelCellHistoryNode::encodeWithCoder(pugi::xml_node element) {
    // The base part is written first, so its attributes stand ahead of the ones appended here.
    BrGenModelHistoryNode::encodeWithCoder(element);
    element.append_attribute("cellIndex").set_value(cellIndex_);
    // A null value, or one that is not a boxed integer, is written as 0 and is read back as a
    // boxed 0.
    element.append_attribute("fromValue").set_value(intOf(fromValue_));
    element.append_attribute("toValue").set_value(intOf(toValue_));
    // The child is left out when there is no payload, which the decoder reads back as null data.
    if (data_) data_->copyToXmlNode(element.append_child("data"));
    return true;
}

int BrGenModelCellHistoryNode::intOf(const engine::Ref* value, int fallback) {
    return engine::intValueOr(value, fallback);
}
