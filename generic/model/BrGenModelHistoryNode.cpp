/*
 * Gives a history entry its kind, a piece of text that is shared where possible, and moves it to
 * and from a "dataType" attribute. Entries built from C text and entries read from XML both get
 * their string from dataTypeString and hand it to init, which stores it in the entry. The create
 * calls make a fresh entry each time, while sharedMarker hands out two entries that live as long
 * as the program.
 */
#include "generic/model/BrGenModelHistoryNode.h"

#include <cstring>

#include "generic/app/BrGenNotifications.h"
#include "generic/format/BrGenFormatError.h"
#include "generic/model/BrGenModelUtils.h"

namespace {

const char* const kSource = "generic/model/BrGenModelHistoryNode";

}  // namespace

BrGenModelHistoryNode::BrGenModelHistoryNode() = default;

BrGenModelHistoryNode::~BrGenModelHistoryNode() {
    engine::releaseAndClear(dataType_);
}

BrGenModelHistoryNode* BrGenModelHistoryNode::create(engine::String* dataType) {
    auto* node = engine::autoreleased(new BrGenModelHistoryNode());
    node->init(dataType);
    return node;
}

BrGenModelHistoryNode* BrGenModelHistoryNode::create(const char* dataType) {
    return create(dataTypeString(dataType));
}

BrGenModelHistoryNode* BrGenModelHistoryNode::sharedMarker(const char* dataType) {
    // The reference from new is never given up here, so a marker outlives the lists that hold it.
    // Each is built once, on the first call, even one that then returns null.
    static BrGenModelHistoryNode* const start = [] {
        auto* node = new BrGenModelHistoryNode();
        node->init(dataTypeString(HISTORY_GROUP_START));
        return node;
    }();
    static BrGenModelHistoryNode* const end = [] {
        auto* node = new BrGenModelHistoryNode();
        node->init(dataTypeString(HISTORY_GROUP_END));
        return node;
    }();
    if (!dataType) return nullptr;
    if (BrGenModelUtils::isSameText(dataType, HISTORY_GROUP_START)) return start;
    if (BrGenModelUtils::isSameText(dataType, HISTORY_GROUP_END)) return end;
    return nullptr;
}

bool BrGenModelHistoryNode::init(engine::String* dataType) {
    engine::assignRetained(dataType_, dataType);
    return true;
}

bool BrGenModelHistoryNode::initWithCoder(pugi::xml_node element, engine::String** error) {
    // A missing attribute comes back as pugixml's null attribute: its value() is "" and it
    // converts to false, so init still runs and the result reports the failure.
    const pugi::xml_attribute attribute =
        BrGenFormatError::requireAttribute(element, "dataType", error, kSource, "initWithCoder");
    // An entry without a kind still reads as one with an empty kind.
    init(dataTypeString(attribute.value()));
    return static_cast<bool>(attribute);
}

bool BrGenModelHistoryNode::encodeWithCoder(pugi::xml_node element) {
    // append_attribute does not look for an existing "dataType", so encode into an element that
    // has none. An entry without a kind is written as "" and reads back successfully with an empty
    // kind.
    element.append_attribute("dataType").set_value(dataType_ ? dataType_->getCString() : "");
    return true;
}

bool BrGenModelHistoryNode::isDataType(const char* text) const {
    // A null on either side is never a match, not even null against null.
    return dataType_ && text && BrGenModelUtils::isSameText(dataType_->getCString(), text);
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
        if (BrGenModelUtils::isSameText(kind->getCString(), text)) return kind;
    }
    // Unlike the shared strings, this one is not held here, so a caller that keeps it must retain
    // it, as init does.
    return engine::String::create(text);
}
