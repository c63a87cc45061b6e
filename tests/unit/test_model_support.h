/*
 * Turns what the models do into plain values that a test can compare. A Recorder subscribes when
 * it is built, keeps one string per notification in posting order and hands them over through
 * take, while event builds the string an expected entry has to equal. The make functions parse XML
 * held in memory into format objects, and toVectors flattens nested id arrays so that they compare
 * with ==.
 */
#pragma once
// Helpers shared by the model tests: a notification recorder and builders
// for small dot puzzles.

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "support/DefinitionBuilder.h"

namespace model_test {

// Records the posted model notifications as "name" or "name cell old new"
// (boxed values as ints, "-" for none).
class Recorder : public engine::Ref {
public:
    // Only the names listed here are heard. A notification left out of the list never shows up in
    // a recorded sequence, so add a new one here before a test relies on seeing or not seeing it.
    Recorder() {
        const char* names[] = {NOTIFY_CELL_CHANGED,  NOTIFY_SELECTED_CHANGED, NOTIFY_CLEARED,
                               NOTIFY_SOLVED,        NOTIFY_GROUP_START,      NOTIFY_GROUP_END,
                               NOTIFY_UNDO_START,    NOTIFY_UNDO_END,         NOTIFY_REDO_START,
                               NOTIFY_REDO_END,      NOTIFY_LINES_CHANGED,    NOTIFY_ACTIVE_DOT_CHANGED,
                               NOTIFY_SET_ACTIVE_DOT};
        for (const char* name : names) engine::NotificationCenter::getInstance().addObserver(this, &Recorder::on, name);
    }
    // Tests keep recorders on the stack, so the subscriptions must end with the object; a later
    // notification would otherwise reach a dead target.
    ~Recorder() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }

    void on(engine::Ref* object) {
        // The cast is unchecked: each name subscribed to must be posted with a
        // BrGenModelUpdateNotification as its object.
        auto* payload = static_cast<BrGenModelUpdateNotification*>(object);
        std::string line = payload->getName()->str();
        // An index of -1 means the notification concerns no cell, and the name stands alone. A
        // change of cell 2 from no value to 1 is recorded as the name followed by "2 - 1".
        if (payload->getCellIndex() != -1) {
            line += " " + std::to_string(payload->getCellIndex()) + " " + value(payload->getOldValue()) + " " +
                    value(payload->getNewValue());
        }
        events.push_back(line);
    }
    static std::string value(engine::Ref* object) {
        // The cast yields null both for a missing value and for an object that is not an Integer,
        // so "-" does not tell the two apart.
        auto* boxed = dynamic_cast<engine::Integer*>(object);
        return boxed ? std::to_string(boxed->getValue()) : "-";
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    // Only the events whose name is one of `names`.
    std::vector<std::string> take(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        // This empties the whole record: events of other names are dropped, not kept for a later
        // call.
        for (const std::string& event : take()) {
            for (const char* name : names) {
                const std::string n(name);
                // The space after the name keeps a name that is merely the beginning of a longer
                // one from matching it.
                if (event == n || event.compare(0, n.size() + 1, n + " ") == 0) out.push_back(event);
            }
        }
        return out;
    }

    std::vector<std::string> events;
};

// Must stay in step with the format built in Recorder::on. Pass "-" for a value that is absent.
inline std::string event(const char* name, int cell, const std::string& oldValue, const std::string& newValue) {
    return std::string(name) + " " + std::to_string(cell) + " " + oldValue + " " + newValue;
}

// The "data" element of a definition: each path lists its dot ids.
inline std::string dataXml(const std::vector<std::vector<int>>& paths, int width = 1000, int height = 800,
                           const std::string& totalPoints = "") {
    return support::DefinitionBuilder().size(width, height).totalPoints(totalPoints).paths(paths).dataXml();
}

// A definition data object read from XML (owned by the caller).
inline BrLnkFormatData* makeData(const std::string& xml) {
    pugi::xml_document document;
    // Neither the parse result nor the error text is checked, so a test that needs a usable
    // definition must pass well-formed XML.
    document.load_string(xml.c_str());
    auto* data = new BrLnkFormatData();
    engine::String* error = nullptr;
    data->fromXML(document.document_element(), &error);
    return data;
}

// A save record whose solution holds the given path texts (owned by the caller).
inline BrLnkFormatSave* makeSave(const std::vector<std::string>& paths, bool solved = false) {
    std::string xml = "<ssavn:save><header><time firstSave=\"\" lastSave=\"\" total=\"5\"/><flags solved=\"" +
                      std::string(solved ? "true" : "false") +
                      "\"/><code familyRef=\"\" variantRef=\"\" memberRef=\"\" serial=\"S\"/></header><data><solution>";
    // The texts go in unescaped, so characters special to XML would change the document. The
    // undeclared "ssavn" prefix is no obstacle, as pugixml does not process namespaces.
    for (const std::string& path : paths) xml += "<path>" + path + "</path>";
    xml += "</solution></data></ssavn:save>";
    pugi::xml_document document;
    document.load_string(xml.c_str());
    auto* save = new BrLnkFormatSave();
    engine::String* error = nullptr;
    save->fromXML(document.document_element(), &error);
    return save;
}

inline std::vector<std::vector<int>> toVectors(const engine::Array* arrays) {
    std::vector<std::vector<int>> out;
    // A null array and an empty one both give an empty result; test the pointer itself where the
    // difference matters.
    if (!arrays) return out;
    for (engine::Ref* element : *arrays) {
        std::vector<int> ids;
        for (engine::Ref* id : *static_cast<engine::Array*>(element)) {
            ids.push_back(static_cast<engine::Integer*>(id)->getValue());
        }
        out.push_back(ids);
    }
    return out;
}

}  // namespace model_test
