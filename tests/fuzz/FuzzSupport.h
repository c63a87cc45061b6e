#pragma once
// Helpers shared by the fuzz targets: quiet logs, one scratch directory per
// process (the engine's writable directory), files written from the input,
// and inputs that hold several files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace fuzz_support {

// Between the files of an input that holds several ("caf.xml", "save.xml",
// "queue.xml"); no well-formed XML document contains it outside text.
inline const std::string kPartSeparator = "\n----8<----\n";

// Every reader logs what it refuses; a fuzzer would drown in it.
// LINKOLO_FUZZ_LOG=1 shows the lines (when minimising a crash, say).
inline void quietLogs() {
    const char* show = std::getenv("LINKOLO_FUZZ_LOG");
    engine::setLogToStderr(show && *show && *show != '0');
}

// A fresh directory (ending with '/'), set as the writable directory, removed
// at exit. Made once: the targets overwrite their files on every input. In
// memory when possible, since every save is synced to disk.
inline const std::string& scratchDir() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string* const path = [] {
        const char* base = std::getenv("TMPDIR");
        std::error_code ignored;
        std::string root = "/tmp";
        if (base && *base) {
            root = base;
        } else if (std::filesystem::is_directory("/dev/shm", ignored)) {
            root = "/dev/shm";
        }
        const std::string pattern = root + "/linkolo-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) std::abort();
        const std::string dir = std::string(name.data()) + "/";
        engine::FileUtils::getInstance().setWritablePath(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir(), ignored);
        });
        return new std::string(dir);
    }();
    return *path;
}

// Writes bytes as they are; aborts when the scratch directory is unusable
// (that is the harness failing, not the code under test).
inline void writeFile(const std::string& path, const std::string& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file) != data.size()) std::abort();
    std::fclose(file);
}

inline void removeFile(const std::string& path) {
    std::remove(path.c_str());
}

// The first `count` parts of the input cut at kPartSeparator; missing parts
// are returned as absent (false in `present`).
inline std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count,
                                           std::vector<bool>& present) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts(count);
    present.assign(count, false);
    std::size_t from = 0;
    for (std::size_t i = 0; i < count && from <= input.size(); ++i) {
        const std::size_t at = input.find(kPartSeparator, from);
        const std::size_t end = at == std::string::npos ? input.size() : at;
        parts[i] = input.substr(from, end - from);
        present[i] = true;
        if (at == std::string::npos) break;
        from = at + kPartSeparator.size();
    }
    return parts;
}

// Values read back from the objects under test end here, so the reads are
// not optimised away (and no sum of fuzzed ints can overflow in the harness).
inline volatile std::uint64_t sink = 0;
inline void use(std::int64_t value) {
    sink = sink + static_cast<std::uint64_t>(value);
}
inline void use(const engine::String* text) {
    if (text) use(static_cast<std::int64_t>(text->str().size()));
}
// Every element of an array of strings, the way the model reads cells.
inline void useStrings(const engine::Array* array) {
    if (!array) return;
    for (engine::Ref* item : *array) use(static_cast<engine::String*>(item));
}

inline void drain() {
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace fuzz_support
