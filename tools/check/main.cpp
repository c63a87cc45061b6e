// linkolo-check DIR...: validates puzzle directories, or every puzzle directory below a
// volume directory. One line per problem; exit status 1 when any error was found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/check/PuzzleChecker.h"

namespace fs = std::filesystem;

namespace {

// A directory with a definition ends the descent, so puzzles nested inside one are not found. The
// error_code overloads make an unreadable directory yield nothing instead of throwing.
void collect(const fs::path& dir, int depth, std::vector<std::string>& out) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "caf.xml", ec)) {
        out.push_back(dir.string());
        return;
    }
    if (depth == 0) return;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Links are not followed, which keeps the walk out of cycles.
        if (it->is_directory(ec) && !it->is_symlink(ec)) children.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the output repeatable.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) collect(child, depth - 1, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check DIR...  (a puzzle directory, or a folder of them)\n");
        return 2;
    }
    PuzzleChecker checker;
    int puzzles = 0;
    bool missing = false;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> dirs;
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) {
            std::printf("%s: error: not a directory\n", argv[i]);
            // The remaining arguments are still checked; this only forces exit status 1 and is not
            // part of the printed error count.
            missing = true;
            continue;
        }
        // Depth 3 reaches the argument itself and three levels below it.
        collect(argv[i], 3, dirs);
        if (dirs.empty()) {
            // Reported as the definition the directory lacks.
            dirs.push_back(argv[i]);
        }
        for (const std::string& dir : dirs) {
            // Findings pile up over all puzzles, so this marks where the new ones begin.
            const std::size_t before = checker.getFindings().size();
            checker.checkPuzzle(dir);
            ++puzzles;
            for (std::size_t k = before; k < checker.getFindings().size(); ++k) {
                std::printf("%s\n", checker.getFindings()[k].line().c_str());
            }
        }
    }
    std::printf("check: %d puzzle%s, %d error%s, %d warning%s\n", puzzles, puzzles == 1 ? "" : "s",
                checker.errorCount(), checker.errorCount() == 1 ? "" : "s", checker.warningCount(),
                checker.warningCount() == 1 ? "" : "s");
    return checker.errorCount() > 0 || missing ? 1 : 0;
}
