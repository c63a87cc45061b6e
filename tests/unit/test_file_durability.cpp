/*
 * Makes chosen steps of file reads and writes fail and checks what is reported and what remains on
 * disk. A fault object or a hook, both reaching into the shared file utilities, acts at a given
 * step, while a log capture collects the messages and a directory listing shows leftovers. Faults
 * and hooks must be gone before the next operation that is meant to succeed. The tests work in
 * temporary directories of their own.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

using engine::FileResult;
using engine::FileStep;
using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::ScopedFileFault;
using testing_support::TempDir;

namespace {

// A set makes comparisons independent of the order in which the directory is listed.
// Subdirectories are included too.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// Every step of a write, with every error: the failure is reported with its
// step and error and logged; before the rename the old file stays whole,
// after it (the directory's sync) the new one is in place; no temporary is
// left either way.
TEST(FileDurabilityTest, EveryFailedStepIsAFailedWriteAndLeavesNoTemporary) {
    FileUtils& files = FileUtils::getInstance();
    for (const FileStep step : testing_support::kWriteSteps) {
        for (const int error : testing_support::kWriteErrors) {
            SCOPED_TRACE(std::string(engine::fileStepName(step)) + " " + std::strerror(error));
            // Each pair of step and error gets a new directory, so leftovers of one pass cannot
            // hide or cause a failure in the next.
            TempDir dir;
            const std::string path = dir.file("save.xml");
            ASSERT_TRUE(files.writeFileAtomically(path, "old progress"));
            LogCapture log;
            FileResult result;
            {
                // The fault lasts only for this block, so the reads and the retry after it run
                // undisturbed.
                ScopedFileFault fault(step, error, "save.xml");
                result = files.writeFileAtomically(path, "new progress");
                // One injection shows that the write really reached this step and did not try it
                // again.
                EXPECT_EQ(fault.injected(), 1);
            }
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.step, step);
            EXPECT_EQ(result.error, error);
            EXPECT_TRUE(log.contains("cannot write", engine::kLogError)) << log.joined();
            EXPECT_TRUE(log.contains(std::strerror(error))) << log.joined();
            // A failed result therefore does not prove that the old contents are still there: once
            // the rename is done, readers see the new text even though the write is reported as
            // failed.
            const bool afterRename = step == FileStep::SyncDirectory;
            EXPECT_EQ(files.getStringFromFile(path), afterRename ? "new progress" : "old progress");
            EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"save.xml"});
            // The next write, without the fault, goes through.
            EXPECT_TRUE(files.writeFileAtomically(path, "retried"));
            EXPECT_EQ(files.getStringFromFile(path), "retried");
        }
    }
}

TEST(FileDurabilityTest, AFirstWriteThatFailsLeavesNoFileAtAll) {
    TempDir dir;
    const std::string path = dir.file("queue.xml");
    LogCapture log;
    // At the sync the contents are already in the temporary but not yet under the final name, so
    // cleaning up must leave the directory empty.
    ScopedFileFault fault(FileStep::Sync, EIO, "queue.xml");
    EXPECT_FALSE(FileUtils::getInstance().writeFileAtomically(path, "history"));
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(FileDurabilityTest, TemporariesHaveUniqueNamesBesideTheFile) {
    TempDir dir;
    std::set<std::string> seen;
    // Seen by the hook at the moment each write has made its temporary.
    engine::FileUtils::setFaultHook([&](FileStep step, const std::string&) {
        // When this step is announced the temporary already exists and has not been renamed, so a
        // listing can catch its name.
        if (step == FileStep::Write) {
            for (const std::string& name : namesIn(dir.path())) {
                if (FileUtils::isTemporaryName(name)) seen.insert(name);
            }
        }
        // Zero lets the step go on; the writes below are expected to succeed.
        return 0;
    });
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FileUtils::getInstance().writeFileAtomically(dir.file("gui.xml"), "v"));
    // The hook is static and refers to locals of this test, so it has to be cleared before they go
    // out of scope.
    engine::FileUtils::setFaultHook(nullptr);
    // A name used twice would collapse in the set and give fewer than five.
    EXPECT_EQ(seen.size(), 5u);
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    for (const std::string& name : seen) EXPECT_EQ(name.rfind("gui.xml.tmp.", 0), 0u) << name;
}

TEST(FileDurabilityTest, ReadsTellAMissingFileFromAnError) {
    TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    // The old text is there to show that a failed read clears the output instead of leaving it
    // alone.
    std::string text = "stale";
    FileResult missing = files.readWholeFile(dir.file("none.xml"), text);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.isMissing());
    EXPECT_EQ(text, "");

    testing_support::writeFile(dir.file("save.xml"), "<save/>");
    EXPECT_TRUE(files.readWholeFile(dir.file("save.xml"), text));
    EXPECT_EQ(text, "<save/>");

    // On the first pass the text still holds the save read above, so finding it empty shows that
    // the failure cleared it.
    for (const FileStep step : {FileStep::Open, FileStep::Read}) {
        ScopedFileFault fault(step, EIO, "save.xml");
        const FileResult result = files.readWholeFile(dir.file("save.xml"), text);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.isMissing());
        EXPECT_EQ(result.error, EIO);
        EXPECT_EQ(result.step, step);
        EXPECT_EQ(text, "") << "a failed read hands back nothing";
    }
    // A directory where the file should be is an error, not a missing file.
    testing_support::makeDirs(dir.file("gui.xml"));
    const FileResult directory = files.readWholeFile(dir.file("gui.xml"), text);
    EXPECT_EQ(directory.error, EISDIR);
}

TEST(FileDurabilityTest, StaleTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    // A temporary's name is a file name, then ".tmp.", then six letters or digits. The kept names
    // each miss a part: "abc" is too short, "ab-cd!" has six characters but not all of them
    // letters or digits, and ".tmp.abcdef" has nothing in front.
    const char* const stale[] = {"save.xml.tmp.Ab12Cd", "queue.xml.tmp.000000", "gui.xml.tmp.zzzzzz"};
    const char* const kept[] = {"save.xml",      "caf.xml",          "save.xml.bak",
                                "notes.tmp.txt", "save.xml.tmp.abc", "save.xml.tmp.ab-cd!",
                                ".tmp.abcdef"};
    for (const char* name : stale) testing_support::writeFile(dir.file(name), "half");
    for (const char* name : kept) testing_support::writeFile(dir.file(name), "keep");
    // The name fits the pattern, but it is a directory and must stay.
    testing_support::makeDirs(dir.file("folder.tmp.abcdef"));
    LogCapture log;
    EXPECT_EQ(FileUtils::getInstance().removeStaleTemporaries(dir.path()), 3);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert("folder.tmp.abcdef");
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(log.count("left by an interrupted write"), 3) << log.joined();
    // A directory that does not exist counts as having nothing to remove.
    EXPECT_EQ(FileUtils::getInstance().removeStaleTemporaries(dir.path() + "missing/"), 0);
}
