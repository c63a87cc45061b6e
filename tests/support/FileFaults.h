#pragma once
// Fault injection through the file layer's hook: one step of the reads or
// writes of one file name fails with a chosen errno, as a full disk (ENOSPC),
// a failing device (EIO) or a file system remounted read-only (EROFS) would.

#include <cerrno>
#include <string>
#include <utility>

#include "engine/platform/FileUtils.h"

namespace testing_support {

class ScopedFileFault {
public:
    // Every `step` on a path ending with `fileName` ("save.xml") fails with
    // `error`; `fileName` empty matches every path. Counts the faults made.
    ScopedFileFault(engine::FileStep step, int error, std::string fileName = std::string())
        : step_(step), error_(error), fileName_(std::move(fileName)) {
        engine::FileUtils::setFaultHook([this](engine::FileStep step, const std::string& path) {
            if (step != step_ || !matches(path)) return 0;
            ++injected_;
            return error_;
        });
    }
    ~ScopedFileFault() { engine::FileUtils::setFaultHook(nullptr); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

    int injected() const { return injected_; }

private:
    bool matches(const std::string& path) const {
        if (fileName_.empty()) return true;
        if (path.size() < fileName_.size()) return false;
        if (path.compare(path.size() - fileName_.size(), fileName_.size(), fileName_) != 0) return false;
        return path.size() == fileName_.size() || path[path.size() - fileName_.size() - 1] == '/';
    }

    engine::FileStep step_;
    int error_;
    std::string fileName_;
    int injected_ = 0;
};

// The steps of a write and the errors tried on each.
inline constexpr engine::FileStep kWriteSteps[] = {engine::FileStep::Open, engine::FileStep::Write,
                                                   engine::FileStep::Sync, engine::FileStep::Rename,
                                                   engine::FileStep::SyncDirectory};
inline constexpr int kWriteErrors[] = {ENOSPC, EIO, EROFS};

}  // namespace testing_support
