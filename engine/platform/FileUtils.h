#pragma once

#include <string>

namespace engine {

// File access for the application.
class FileUtils {
public:
    static FileUtils& getInstance();

    // The application's writable directory, always ending with '/'.
    // Defaults to $LINKOLO_WRITABLE_DIR, else $XDG_DATA_HOME/linkolo/, else
    // $HOME/.local/share/linkolo/, else the current directory.
    const std::string& getWritablePath() const { return writablePath_; }
    // Set by the host; a missing trailing slash is added.
    void setWritablePath(const std::string& path);

    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    // Whole file as text; empty when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;
    // Whole file into `out`; false when it cannot be read.
    bool readFile(const std::string& path, std::string& out) const;

    // Crash-safe replacement of a whole file: the data goes to a temporary
    // file in the same directory, which is flushed, synced and renamed over
    // `path`; the directory is synced too. On any failure the old file is
    // left as it was, the temporary is removed and false is returned.
    bool writeFileAtomically(const std::string& path, const std::string& data) const;

    // Creates the directory and its missing parents; true when it exists after.
    bool createDirectories(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // The directory part of a path, with its trailing '/' ("" for none).
    static std::string directoryOf(const std::string& path);

private:
    FileUtils();
    std::string writablePath_;
};

}  // namespace engine
