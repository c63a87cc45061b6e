// The history "queue.xml" (BrGenModelHistory): loaded as the board loads it,
// stepped through (undo to the start, redo to the end, peeks) in one of two
// orders so entries are decoded both lazily and all at once, then saved and
// loaded again. The reloaded history must have the same entries and position,
// and saving it again must write the same file.
#include <cstdio>
#include <string>

#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "generic/model/BrGenModelHistoryNode.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;

namespace {

void useEntry(const BrGenModelHistoryNode* entry) {
    if (!entry) return;
    use(entry->getDataType());
    if (const auto* cell = dynamic_cast<const BrGenModelCellHistoryNode*>(entry)) {
        use(cell->getCellIndex());
        use(BrGenModelCellHistoryNode::intOf(cell->getFromValue(), -1));
        use(BrGenModelCellHistoryNode::intOf(cell->getToValue(), -1));
        use(cell->getData() != nullptr);
    }
}

std::string readBack(const std::string& path) {
    std::string text;
    engine::FileUtils::getInstance().readFile(path, text);
    return text;
}

[[noreturn]] void fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s\n%s\n----\n%s\n", what, first.c_str(), second.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    fuzz_support::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_support::scratchDir() + BrGenModelHistory::kFileName;
    fuzz_support::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    {
        BrGenModelHistory* history = BrGenModelHistory::create(path, true);
        const int length = history->getLength();
        const int position = history->getPosition();
        if (position < 0 || position > length) std::abort();
        useEntry(history->peek());
        useEntry(history->peekAfter(0));
        useEntry(history->peekAfter(-2147483647 - 1));
        useEntry(history->peekAfter(2147483647));
        if (size % 2 == 0) {
            for (engine::Ref* entry : *history->getEntries()) useEntry(static_cast<BrGenModelHistoryNode*>(entry));
        }
        while (history->hasUndo()) useEntry(history->undo());
        while (history->hasRedo()) useEntry(history->redo());
        // Back to where the file left it, so the save below is the file's own.
        while (history->getPosition() > position) history->undo();

        if (!history->save()) std::abort();  // the scratch directory is writable
        const std::string first = readBack(path);
        BrGenModelHistory* reloaded = BrGenModelHistory::create(path, true);
        if (reloaded->getLength() != length || reloaded->getPosition() != position) {
            fail("history changed through a save and a reload", first, readBack(path));
        }
        if (!reloaded->save()) std::abort();
        const std::string second = readBack(path);
        if (second != first) fail("saving a reloaded history wrote another file", first, second);

        // What the board does after opening: a new step drops what could be redone.
        reloaded->add(BrGenModelHistoryNode::create("group_start"));
        reloaded->trim();
        reloaded->reset();
    }
    fuzz_support::drain();
    fuzz_support::removeFile(path);
    return 0;
}
