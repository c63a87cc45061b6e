/*
 * Boolean settings live in a sorted map that is filled from an XML file on first access and
 * written back by flush. Setters change only the map and mark it dirty, so a change reaches the
 * disk no sooner than the next flush. The loaded and dirty flags decide when the file is read or
 * written.
 */
#include "engine/platform/UserDefault.h"

#include <pugixml.hpp>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
const char* kTag = "UserDefault";
const char* kFileName = "UserDefault.xml";
}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault* instance = new UserDefault();
    return *instance;
}

// Built anew on each call, so a changed writable directory takes effect at once.
std::string UserDefault::getFilePath() const { return FileUtils::getInstance().getWritablePath() + kFileName; }

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is not tried again on every access, only
    // after reload().
    loaded_ = true;
    values_.clear();
    std::string text;
    if (!FileUtils::getInstance().readFile(getFilePath(), text)) return;
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        logPrint(kLogWarn, kTag, "settings file unreadable (%s); defaults apply", result.description());
        return;
    }
    // Without a "settings" element the loop runs zero times. If a key occurs twice, the later
    // entry wins.
    for (pugi::xml_node entry : doc.child("settings").children("bool")) {
        values_[entry.attribute("key").as_string()] = entry.attribute("value").as_bool();
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    const auto it = values_.find(key);
    // Storing the same value again doesn't cause a write. A key not yet present is stored even
    // when its value is false.
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    dirty_ = true;
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values_) {
        pugi::xml_node entry = root.append_child("bool");
        entry.append_attribute("key").set_value(key.c_str());
        entry.append_attribute("value").set_value(value ? "true" : "false");
    }
    std::ostringstream out;
    doc.save(out, "\t");
    FileUtils& files = FileUtils::getInstance();
    files.createDirectories(files.getWritablePath());
    if (!files.writeFileAtomically(getFilePath(), out.str())) {
        logPrint(kLogError, kTag, "settings not saved");
        return false;
    }
    // Cleared only after a successful write, so after a failure the next flush tries again.
    dirty_ = false;
    return true;
}

void UserDefault::reload() {
    loaded_ = false;
    // Changes not yet flushed are dropped along with the map.
    dirty_ = false;
    values_.clear();
}

}  // namespace engine
