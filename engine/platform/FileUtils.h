#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// The system calls the file layer makes, as its fault hook sees them.
enum class FileStep {
    Open,           // opening a file to read, or creating the temporary of a write
    Read,           // reading from an open file
    Write,          // writing the data of a write
    Sync,           // fsync of the written file
    Close,          // closing the written file (may report a deferred error)
    Rename,         // the temporary renamed over the file
    SyncDirectory,  // opening and fsync of the directory after the rename
    Remove,         // removing a file
};
const char* fileStepName(FileStep step);

// What a file operation came to: done, or the step that failed with its
// errno. Tests as true when done.
struct FileResult {
    int error = 0;  // errno of the failed step; 0 when done
    FileStep step = FileStep::Open;

    static FileResult failed(FileStep step, int error) { return FileResult{error == 0 ? -1 : error, step}; }
    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // There was no such file (the one failure that is not an error when reading).
    bool isMissing() const;
    // "open: No such file or directory"; "done" when ok.
    std::string describe() const;
};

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
    // Whole file into `out` (emptied on failure), telling a missing file
    // (isMissing) from one that is there but could not be read.
    FileResult readWholeFile(const std::string& path, std::string& out) const;
    // The first `maxBytes` bytes of the file (all of it when shorter), with
    // the same results and fault-hook steps as readWholeFile.
    FileResult readFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out) const;

    // Crash-safe replacement of a whole file: the data goes to a temporary
    // file with a unique name in the same directory ("<name>.tmp.XXXXXX"),
    // which is written, synced and closed, then renamed over `path`; then
    // the directory is synced. Every step is checked and a failure of any
    // of them is a failed write, logged with its step and error. Before the
    // rename the old file is left as it was and the temporary is removed;
    // a failure of the directory's sync comes after the rename, so the new
    // file is in place but may not survive a power loss.
    FileResult writeFileAtomically(const std::string& path, const std::string& data) const;

    // Removes the temporaries that writeFileAtomically leaves in `directory`
    // when the process dies in the middle of a write. Only to be called when
    // no write to that directory is under way (when a puzzle opens, say).
    // Returns how many were removed; each is logged.
    int removeStaleTemporaries(const std::string& directory) const;
    // True when `name` (no directory) has the form of such a temporary.
    static bool isTemporaryName(const std::string& name);

    // Creates the directory and its missing parents; true when it exists after.
    bool createDirectories(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // The directory part of a path, with its trailing '/' ("" for none).
    static std::string directoryOf(const std::string& path);

    // Test seam: when set, the hook is asked before each step of a read or
    // write and an answer other than 0 makes that step fail with that errno
    // (ENOSPC, EIO, EROFS, ...) as if the system call had. `path` is the file
    // being read or written (for the steps of a write: the final path, not
    // the temporary's). An empty hook turns it off.
    using FaultHook = std::function<int(FileStep step, const std::string& path)>;
    static void setFaultHook(FaultHook hook);

private:
    FileUtils();
    std::string writablePath_;
};

}  // namespace engine
