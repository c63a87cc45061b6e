#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    if (const char* dir = std::getenv("LINKOLO_WRITABLE_DIR"); dir && *dir) return withSlash(dir);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return withSlash(data) + "linkolo/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/linkolo/";
    return "./";
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return *instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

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
    readFile(path, text);
    return text;
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    out.clear();
    if (!isFileExist(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) const {
    if (path.empty() || path.back() == '/') {
        logPrint(kLogError, kTag, "write refused: no file name in \"%s\"", path.c_str());
        return false;
    }
    const std::string dir = directoryOf(path);
    std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        logPrint(kLogError, kTag, "cannot create a temporary file for \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string tempPath(name.data());
    bool ok = writeAll(fd, data.data(), data.size());
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) ::chmod(tempPath.c_str(), 0644);
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        logPrint(kLogError, kTag, "cannot write \"%s\": %s", path.c_str(), std::strerror(err));
        return false;
    }
    syncDirectory(dir);
    return true;
}

bool FileUtils::createDirectories(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && !isDirectoryExist(partial)) {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                logPrint(kLogError, kTag, "cannot create directory \"%s\": %s", partial.c_str(), std::strerror(errno));
                return false;
            }
        }
        start = slash + 1;
    }
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

std::string FileUtils::directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
