#pragma once

#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace testing_support {

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

// Collects every log line while alive; stderr output is kept unless `quiet`.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    const std::vector<LogLine>& lines() const { return lines_; }
    // True when some line's text contains `needle` (and has the priority, when given).
    bool contains(const std::string& needle, int priority = -1) const;
    int count(const std::string& needle) const;
    std::string joined() const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

// A fresh temporary directory (ending with '/'), removed with its content
// when destroyed. With `asWritable`, it is the engine's writable directory
// for its lifetime.
class TempDir {
public:
    explicit TempDir(bool asWritable = true);
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
    std::string previousWritable_;
    bool asWritable_;
};

std::string fixturePath(const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
void makeDirs(const std::string& path);

}  // namespace testing_support
