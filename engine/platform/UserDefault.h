#pragma once

#include <map>
#include <string>

namespace engine {

// Stored boolean settings, kept in "UserDefault.xml" in the writable
// directory. Values are read from the file on first use; `flush` writes them
// back with the crash-safe write.
class UserDefault {
public:
    static UserDefault& getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    // Writes the file if anything changed since the last flush; false when the write failed.
    bool flush();

    // Forgets what is in memory, so the next read loads the file again
    // (the writable directory may have changed).
    void reload();
    std::string getFilePath() const;

private:
    UserDefault() = default;
    void ensureLoaded();

    std::map<std::string, bool> values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace engine
