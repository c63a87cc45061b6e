/*
 * Reads whole files or prefixes, and replaces files so that the path names either the old content
 * or the new. Failures of reads and writes become a FileResult holding the step and its errno, and
 * a failed step keeps the later ones from running, apart from closing and cleaning up. A
 * process-wide hook may supply an errno before a step, which then takes the same path as a real
 * failure. A write goes through a temporary beside the target; if the process dies before the
 * rename, a later sweep recognises the leftover by its name and removes it.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

namespace {

const char* kTag = "FileUtils";

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset and the next one is tried. With only
    // HOME=/home/u the result lies under /home/u/.local/share/.
    if (const char* dir = std::getenv("LINKOLO_WRITABLE_DIR"); dir && *dir) return withSlash(dir);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return withSlash(data) + "linkolo/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/linkolo/";
    return "./";
}

// The hook of the test seam, asked before every step.
FileUtils::FaultHook& faultHook() {
    // Allocated once and not destroyed, so file access during static destruction still finds a
    // valid hook object.
    static FileUtils::FaultHook* hook = new FileUtils::FaultHook();
    return *hook;
}

// The errno a step is to fail with, 0 to go on.
int injectedFault(FileStep step, const std::string& path) {
    const FileUtils::FaultHook& hook = faultHook();
    return hook ? hook(step, path) : 0;
}

// 0 when every byte went out, else the errno.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may accept only part of the data: if 4 of 10 bytes go out, the next round starts
        // at byte 4 with 6 left. An interrupted call is simply repeated.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress and no error: a full device by another name.
        if (written == 0) return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int closeChecked(int fd) {
    // Linux closes the descriptor even when close reports an error, so it is
    // never retried.
    return ::close(fd) == 0 ? 0 : errno;
}

FileResult syncDirectory(const std::string& dir, const std::string& path) {
    if (const int fault = injectedFault(FileStep::SyncDirectory, path))
        return FileResult::failed(FileStep::SyncDirectory, fault);
    // An empty dir means the path had no slash, so the current directory is the one that holds the
    // file.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileResult::failed(FileStep::SyncDirectory, errno);
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // A file system that cannot sync a directory has nothing more to do.
    if (error == EINVAL || error == ENOTSUP) error = 0;
    ::close(fd);
    return error ? FileResult::failed(FileStep::SyncDirectory, error) : FileResult{};
}

bool isTemporarySuffixChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

const char kTemporaryInfix[] = ".tmp.";
constexpr std::size_t kTemporaryInfixLength = sizeof kTemporaryInfix - 1;
constexpr std::size_t kTemporarySuffixLength = 6;  // mkstemp's XXXXXX

}  // namespace

const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::Open:
            return "open";
        case FileStep::Read:
            return "read";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "fsync";
        case FileStep::Close:
            return "close";
        case FileStep::Rename:
            return "rename";
        case FileStep::SyncDirectory:
            return "directory fsync";
        case FileStep::Remove:
            return "remove";
    }
    return "?";
}

bool FileResult::isMissing() const {
    // Looks at errno alone, whatever the step; an empty path also counts as missing when reading.
    return error == ENOENT;
}

std::string FileResult::describe() const {
    if (ok()) return "done";
    // failed() stores -1 when it is given no errno, and strerror has no text for that.
    return std::string(fileStepName(step)) + ": " + (error > 0 ? std::strerror(error) : "failed");
}

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return *instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string text;
    readWholeFile(path, text);
    return text;
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    return readWholeFile(path, out).ok();
}

FileResult FileUtils::readWholeFile(const std::string& path, std::string& out) const {
    // npos is the largest size_t, so the limit has no effect and the file is read to its end.
    return readFilePrefix(path, std::string::npos, out);
}

FileResult FileUtils::readFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out) const {
    out.clear();
    if (path.empty()) return FileResult::failed(FileStep::Open, ENOENT);
    if (const int fault = injectedFault(FileStep::Open, path)) return FileResult::failed(FileStep::Open, fault);
    // Not blocking: a FIFO put where a file should be must not hang the opening.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FileResult::failed(FileStep::Open, errno);
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // errno is saved before close can overwrite it; a directory reports EISDIR, other special
        // files EINVAL.
        const int error = !statted ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return FileResult::failed(FileStep::Open, error);
    }
    // An injected errno keeps the loop from starting, so the descriptor is still closed and out
    // emptied below.
    int error = injectedFault(FileStep::Read, path);
    // The size is only a hint for reserving memory; the loop stops at the real end of file or at
    // the limit, even if the length has changed since fstat.
    if (st.st_size > 0) out.reserve(std::min(maxBytes, static_cast<std::size_t>(st.st_size)));
    char buffer[65536];
    while (error == 0 && out.size() < maxBytes) {
        // With maxBytes at 100000 the first request is for 65536 bytes and, if that is filled, the
        // second for 34464.
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - out.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
        } else if (got == 0) {
            break;
        } else {
            out.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (error) {
        out.clear();
        return FileResult::failed(FileStep::Read, error);
    }
    return {};
}

FileResult FileUtils::writeFileAtomically(const std::string& path, const std::string& data) const {
    if (path.empty() || path.back() == '/') {
        logPrint(kLogError, kTag, "write refused: no file name in \"%s\"", path.c_str());
        return FileResult::failed(FileStep::Open, EINVAL);
    }
    const std::string dir = directoryOf(path);
    // mkstemp fills in the six X characters in place, hence the writable, zero-terminated copy.
    // Using the same directory keeps the rename within one file system, where it is atomic.
    const std::string pattern = path + kTemporaryInfix + std::string(kTemporarySuffixLength, 'X');
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    FileResult result;
    std::string tempPath;
    int fd = -1;
    if (const int fault = injectedFault(FileStep::Open, path)) {
        result = FileResult::failed(FileStep::Open, fault);
    } else if ((fd = ::mkstemp(name.data())) < 0) {
        result = FileResult::failed(FileStep::Open, errno);
    } else {
        tempPath = name.data();
        // mkstemp makes the file private; the player's files are not.
        if (::fchmod(fd, 0644) != 0) result = FileResult::failed(FileStep::Open, errno);
    }
    if (result && fd >= 0) {
        int error = injectedFault(FileStep::Write, path);
        if (!error) error = writeAll(fd, data.data(), data.size());
        if (error) result = FileResult::failed(FileStep::Write, error);
    }
    if (result && fd >= 0) {
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // final name on an empty or partial file.
        int error = injectedFault(FileStep::Sync, path);
        if (!error && ::fsync(fd) != 0) error = errno;
        if (error) result = FileResult::failed(FileStep::Sync, error);
    }
    if (fd >= 0) {
        // The descriptor is closed even after a failure, but the hook is asked only while the
        // write is going well. The first failure is the one reported, so a close error does not
        // replace it.
        int error = result ? injectedFault(FileStep::Close, path) : 0;
        const int closed = closeChecked(fd);
        if (!error) error = closed;
        if (result && error) result = FileResult::failed(FileStep::Close, error);
    }
    if (result) {
        int error = injectedFault(FileStep::Rename, path);
        if (!error && ::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
        if (error) result = FileResult::failed(FileStep::Rename, error);
    }
    // tempPath is empty when mkstemp gave no file, and then there is nothing to unlink.
    if (!result) {
        if (!tempPath.empty() && ::unlink(tempPath.c_str()) != 0 && errno != ENOENT) {
            logPrint(kLogError, kTag, "cannot remove the temporary \"%s\": %s", tempPath.c_str(), std::strerror(errno));
        }
        logPrint(kLogError, kTag, "cannot write \"%s\": %s", path.c_str(), result.describe().c_str());
        return result;
    }
    // The new file is in place; without the directory's sync the rename
    // itself may still be lost, so that is a failed write too.
    result = syncDirectory(dir, path);
    if (!result) {
        logPrint(kLogError, kTag, "cannot write \"%s\": %s (the new file is in place but not durable)", path.c_str(),
                 result.describe().c_str());
    }
    return result;
}

bool FileUtils::isTemporaryName(const std::string& name) {
    // Infix and suffix take 5 + 6 = 11 characters. In "save.tmp.a1B2c3", 15 long, the infix is
    // compared at index 4; a name of 11 or fewer has no file name in front and is refused.
    const std::size_t tail = kTemporaryInfixLength + kTemporarySuffixLength;
    if (name.size() <= tail || name.find('/') != std::string::npos) return false;
    if (name.compare(name.size() - tail, kTemporaryInfixLength, kTemporaryInfix) != 0) return false;
    for (std::size_t i = name.size() - kTemporarySuffixLength; i < name.size(); ++i) {
        if (!isTemporarySuffixChar(name[i])) return false;
    }
    return true;
}

int FileUtils::removeStaleTemporaries(const std::string& directory) const {
    // Handled apart because withSlash would turn an empty string into "/", the root directory.
    const std::string dir = directory.empty() ? std::string("./") : withSlash(directory);
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        const std::string path = dir + name;
        // A directory or other non-regular entry with a matching name is left alone.
        if (!isFileExist(path)) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            logPrint(kLogWarn, kTag, "removed \"%s\", left by an interrupted write", path.c_str());
        } else {
            logPrint(kLogError, kTag, "cannot remove \"%s\", left by an interrupted write: %s", path.c_str(),
                     std::strerror(errno));
        }
    }
    ::closedir(handle);
    return removed;
}

void FileUtils::setFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

bool FileUtils::createDirectories(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    std::size_t start = 0;
    // Walks the path one component at a time: "/a/b" gives "" (skipped), "/a" and "/a/b". Parents
    // come first because mkdir makes one level only.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && !isDirectoryExist(partial)) {
            // EEXIST is let through because someone else may have made the directory since the
            // check; the final test catches a plain file at the end of the path.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                logPrint(kLogError, kTag, "cannot create directory \"%s\": %s", partial.c_str(), std::strerror(errno));
                return false;
            }
        }
        start = slash + 1;
    }
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    if (injectedFault(FileStep::Remove, path)) return false;
    return ::unlink(path.c_str()) == 0;
}

std::string FileUtils::directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "saves/a.txt" gives "saves/" and "/a" gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
