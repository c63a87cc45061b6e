/*
 * Exercises the platform layer against real files, a real process limit and captured log output:
 * atomic writes, persisted settings, logging, the replaceable clock and the UTF-8/UTF-16
 * converters. The file and settings objects are singletons, so each test that touches the disk
 * first creates its own temporary directory, which becomes the writable path. Log expectations
 * read lines gathered by a capture object, which must exist before the call that logs.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/TestSupport.h"

using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::TempDir;

TEST(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    EXPECT_EQ(files.getWritablePath(), dir.path());
    const std::string path = dir.file("save.xml");
    ASSERT_TRUE(files.writeFileAtomically(path, "first version, longer"));
    // Shorter than the first text on purpose: overwriting in place without truncating would leave
    // "secondversion, longer".
    ASSERT_TRUE(files.writeFileAtomically(path, "second"));
    EXPECT_EQ(files.getStringFromFile(path), "second");
    EXPECT_TRUE(files.isFileExist(path));
    EXPECT_FALSE(files.isFileExist(dir.file("missing.xml")));
    // A missing file reads as an empty string, just as an empty file would; only isFileExist tells
    // them apart.
    EXPECT_EQ(files.getStringFromFile(dir.file("missing.xml")), "");
    // Nothing but the file itself is left in the directory.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileUtilsTest, FailedWriteKeepsTheOldFileAndReportsFailure) {
    TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    const std::string path = dir.file("save.xml");
    ASSERT_TRUE(files.writeFileAtomically(path, "old progress"));
    LogCapture log;

    // A directory that does not exist: no temporary can be made.
    EXPECT_FALSE(files.writeFileAtomically(dir.file("nowhere/save.xml"), "x"));

    // A write cut short (file size limit; works even as root).
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error that the code under test can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 4096 bytes
    // cannot fit in 16.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = files.writeFileAtomically(path, std::string(4096, 'n')).ok();
    // The limit holds for the whole process, so it is lifted before any expectation can fail and
    // print to a redirected output file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(files.getStringFromFile(path), "old progress");
    EXPECT_TRUE(log.contains("cannot write", engine::kLogError)) << log.joined();
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    // Neither failed write may leave a temporary beside "save.xml".
    EXPECT_EQ(entries, 1);
}

TEST(FileUtilsTest, WritablePathAlwaysEndsWithASlashAndDirectoriesAreCreated) {
    TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(dir.path() + "sub");
    EXPECT_EQ(files.getWritablePath(), dir.path() + "sub/");
    EXPECT_TRUE(files.createDirectories(dir.path() + "a/b/c"));
    EXPECT_TRUE(files.isDirectoryExist(dir.path() + "a/b/c"));
    // The result keeps its trailing slash, so a file name can be appended directly.
    EXPECT_EQ(FileUtils::directoryOf("/x/y/caf.xml"), "/x/y/");
}

TEST(UserDefaultTest, SettingsPersistAcrossAReload) {
    TempDir dir;
    auto& settings = engine::UserDefault::getInstance();
    // Drops values the singleton may still hold from another directory, so that the first read
    // finds nothing stored and returns its default.
    settings.reload();
    EXPECT_TRUE(settings.getBoolForKey("Settings-ShowTime", true));
    settings.setBoolForKey("Settings-ShowTime", false);
    settings.setBoolForKey("CursorTipWasShown", true);
    ASSERT_TRUE(settings.flush());
    settings.reload();
    // Both stored values are read with the opposite default, so a lost setting cannot pass for a
    // saved one.
    EXPECT_FALSE(settings.getBoolForKey("Settings-ShowTime", true));
    EXPECT_TRUE(settings.getBoolForKey("CursorTipWasShown", false));
    EXPECT_FALSE(settings.getBoolForKey("Unknown", false));

    // A damaged file gives the defaults, with a warning.
    testing_support::writeFile(settings.getFilePath(), "<settings><bool key=");
    settings.reload();
    // Capturing starts after reload(), so the warning expected below has to come from the first
    // read: reload() only forgets the values, and the file is parsed when a key is asked for.
    LogCapture log;
    EXPECT_TRUE(settings.getBoolForKey("CursorTipWasShown", true));
    EXPECT_TRUE(log.contains("settings file unreadable", engine::kLogWarn));
    settings.reload();
}

TEST(LogTest, LinesCarryPriorityLetterAndTagAndReachTheHook) {
    LogCapture log;
    engine::logPrint(engine::kLogError, "Linkolo", "value %d of %s", 3, "x");
    // logWrite takes finished text, so the percent signs must come through unformatted, unlike in
    // logPrint above.
    engine::logWrite(engine::kLogWarn, "Tag", "100% literal %s");
    // Asserted rather than expected, because the lines are indexed next.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].priority, 6);
    EXPECT_EQ(log.lines()[0].tag, "Linkolo");
    EXPECT_EQ(log.lines()[0].text, "value 3 of x");
    EXPECT_EQ(log.lines()[1].text, "100% literal %s");
    EXPECT_EQ(engine::logPriorityLetter(engine::kLogError), 'E');
    EXPECT_EQ(engine::logPriorityLetter(engine::kLogWarn), 'W');

    testing::internal::CaptureStderr();
    engine::setLogToStderr(true);
    engine::logPrint(engine::kLogError, "Linkolo", "on stderr");
    engine::setLogToStderr(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "E/Linkolo: on stderr\n");
}

TEST(ClockTest, ManualClockReplacesTheWallClock) {
    const double before = engine::Clock::current().nowSeconds();
    {
        engine::ScopedManualClock manual(1000.75);
        // Whole seconds are cut off, not rounded: 1000.75 gives 1000. Advancing by 0.5 then gives
        // 1001.25.
        EXPECT_EQ(engine::Clock::current().nowWholeSeconds(), 1000);
        manual.clock().advance(0.5);
        EXPECT_DOUBLE_EQ(engine::Clock::current().nowSeconds(), 1001.25);
    }
    // Leaving the scope brings the wall clock back; a manual clock still in place would read
    // 1001.25, far below the earlier time.
    EXPECT_GE(engine::Clock::current().nowSeconds(), before);
}

// What the host's strings and the core's texts become on the other side:
// modified UTF-8 as Java writes it is taken as well as standard UTF-8, and
// nothing invalid reaches either side.
TEST(JavaStringsTest, UtfConvertersTakeModifiedUtf8AndReplaceWhatIsInvalid) {
    // Strings with an embedded NUL need an explicit length, or construction would stop at the NUL.
    // Each malformed sequence becomes one U+FFFD, not one per byte, and the text after it
    // survives. The encoded pair ED A0 BD, ED B8 80 stands for D83D and DE00, which join as
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string units;
    } toJava[] = {
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"NUL as C0 80", "a\xC0\x80" "b", std::u16string(u"a\0b", 3)},
        {"four-byte character", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
        {"lone encoded high surrogate", "\xED\xA0\xBDx", u"\uFFFDx"},
        {"lone encoded low surrogate", "\xED\xB8\x80", u"\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"stray continuation", "\x80z", u"\uFFFDz"},
        {"truncated sequence", "\xE2\x82", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const auto& c : toJava) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::utf8ToUtf16(c.utf8), c.units);
    }
    // Back to the core: always standard UTF-8, a lone surrogate as U+FFFD.
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string(u"a\0\U0001F600", 4)), std::string("a\0\xF0\x9F\x98\x80", 6));
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string(1, char16_t(0xD83D)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string(1, char16_t(0xDE00))), "\xEF\xBF\xBD");
}
