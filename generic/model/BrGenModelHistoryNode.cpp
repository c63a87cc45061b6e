#include "generic/model/BrGenModelHistoryNode.h"

#include <cstring>

#include "generic/app/BrGenNotifications.h"
#include "generic/format/BrGenFormatError.h"

namespace {

const char* const kSource = "generic/model/BrGenModelHistoryNode";

}  // namespace

BrGenModelHistoryNode::BrGenModelHistoryNode() = default;

BrGenModelHistoryNode::~BrGenModelHistoryNode() { engine::releaseAndClear(dataType_); }

BrGenModelHistoryNode* BrGenModelHistoryNode::create(engine::String* dataType) {
    auto* node = engine::autoreleased(new BrGenModelHistoryNode());
    node->init(dataType);
    return node;
}

BrGenModelHistoryNode* BrGenModelHistoryNode::create(const char* dataType) {
    return create(dataTypeString(dataType));
}

bool BrGenModelHistoryNode::init(engine::String* dataType) {
    engine::assignRetained(dataType_, dataType);
    return true;
}

bool BrGenModelHistoryNode::initWithCoder(pugi::xml_node element, engine::String** error) {
    pugi::xml_attribute attribute = element.attribute("dataType");
    init(dataTypeString(attribute.value()));
    if (!attribute) {
        BrGenFormatError::setMissing(error, kSource, "dataType", "initWithCoder");
        return false;
    }
    return true;
}

bool BrGenModelHistoryNode::encodeWithCoder(pugi::xml_node element) {
    element.append_attribute("dataType").set_value(dataType_ ? dataType_->getCString() : "");
    return true;
}

bool BrGenModelHistoryNode::isDataType(const char* text) const {
    return dataType_ && text && std::strcmp(dataType_->getCString(), text) == 0;
}

engine::String* BrGenModelHistoryNode::dataTypeString(const char* text) {
    // A long history holds thousands of entries of a handful of kinds; they
    // share one immutable string object per kind instead of one each.
    static engine::String* const known[] = {
        new engine::String(HISTORY_GROUP_START), new engine::String(HISTORY_GROUP_END),
        new engine::String(HISTORY_LINE),        new engine::String(HISTORY_ACTIVE_DOT),
        new engine::String("default"),
    };
    if (!text) text = "";
    for (engine::String* kind : known) {
        if (std::strcmp(kind->getCString(), text) == 0) return kind;
    }
    return engine::String::create(text);
}
