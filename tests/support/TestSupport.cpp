/*
 * Gives tests a captured engine log, a throwaway directory and whole-file helpers. LogCapture and
 * TempDir change process-wide settings in their constructors and undo them in their destructors,
 * so their scope decides how long a test is affected. TempDir puts back the writable path it
 * found, whereas LogCapture returns to fixed settings: no hook, and logging to stderr on.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace testing_support {

LogCapture::LogCapture(bool quiet) {
    engine::setLogToStderr(!quiet);
    engine::setLogHook([this](int priority, const std::string& tag, const std::string& text) {
        lines_.push_back({priority, tag, text});
    });
}

LogCapture::~LogCapture() {
    // The hook holds this object's address, so it is removed before lines_ is destroyed.
    engine::setLogHook(nullptr);
    engine::setLogToStderr(true);
}

bool LogCapture::contains(const std::string& needle, int priority) const {
    for (const auto& line : lines_) {
        // A negative priority matches lines of any priority.
        if (line.text.find(needle) != std::string::npos && (priority < 0 || line.priority == priority)) return true;
    }
    return false;
}

int LogCapture::count(const std::string& needle) const {
    int n = 0;
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    for (const auto& line : lines_) n += line.text.find(needle) != std::string::npos;
    return n;
}

std::string LogCapture::joined() const {
    std::string all;
    for (const auto& line : lines_) all += line.tag + ": " + line.text + "\n";
    return all;
}

TempDir::TempDir(bool asWritable) : asWritable_(asWritable) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/linkolo-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    path_ = std::string(name.data()) + "/";
    if (asWritable_) {
        previousWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(path_);
    }
}

TempDir::~TempDir() {
    if (asWritable_) engine::FileUtils::getInstance().setWritablePath(previousWritable_);
    std::error_code ignored;
    // A test may have made the directory read-only, which would keep its entries from being
    // deleted. The error_code overloads report failures without throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string fixturePath(const std::string& name) { return std::string(LINKOLO_FIXTURES_DIR) + "/" + name; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened reads as an empty string.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

}  // namespace testing_support
