/*
 * Checks the application helpers: the host calls without a JVM, the puzzle data directory,
 * splitting and joining of strings, and the memory figures. The directory is checked through both
 * the call that takes only an id and the one that takes family and id, with a temporary directory
 * as the writable root. Strings and arrays from the helpers are autoreleased unless a test says
 * otherwise, so tests that collect many of them drain the pool at the end.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "generic/app/BrAppUtils.h"
#include "tests/support/TestSupport.h"

using engine::String;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Copies the text out of the array, so the result stays valid after the pool is drained. The cast
// is unchecked and relies on the splitter putting nothing but strings into the array.
std::vector<std::string> pieces(const char* text, const char* separator) {
    std::vector<std::string> out;
    for (engine::Ref* item : *BrAppUtils::stringComponentsSeparatedByString(text, separator))
        out.push_back(static_cast<String*>(item)->str());
    return out;
}

}  // namespace

TEST(AppUtilsTest, WithoutAJvmEveryHostCallFallsBackAndSaysWhatWasNotFound) {
    LogCapture log;
    // The family name is kept after the first lookup. Without this reset a name cached by an
    // earlier test would be returned, and the expected "not found" line would be missing.
    BrAppUtils::resetCachedFamilyName();
    EXPECT_STREQ(BrAppUtils::getFamilyName()->getCString(), "Linkolo");
    EXPECT_FALSE(BrAppUtils::isDeviceTablet());
    EXPECT_FLOAT_EQ(BrAppUtils::getDeviceDensity(), 2.0f);
    EXPECT_EQ(BrAppUtils::getLocalizedString("key"), nullptr);
    EXPECT_EQ(BrAppUtils::getDeviceSize(), engine::Size());
    BrAppUtils::toastMessage("hi");
    for (const char* method : {"getFamilyName", "isDeviceTablet", "getDeviceDensity", "getLocalizedString",
                               "getDeviceSize", "toastMessage"}) {
        const std::string line = std::string("com/brellinpuzzles/generic/GenAppUtils/") + method + "() not found";
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line;
    }
    // The built-in tag stands in for the family name.
    for (const auto& line : log.lines()) EXPECT_EQ(line.tag, "Linkolo");
}

TEST(AppUtilsTest, EmptyToastMakesNoHostCallAndLogsNothing) {
    LogCapture log;
    BrAppUtils::toastMessage("");
    BrAppUtils::toastMessage(nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST(AppUtilsTest, DataDirectoryIsBuiltFromTheWritableDirectoryFamilyAndId) {
    TempDir dir;
    LogCapture log;
    String* result = BrAppUtils::getDataDir("k7m2q9");
    ASSERT_NE(result, nullptr);
    // The volume part is the id without its last two characters, "k7m2" for "k7m2q9", and the path
    // has no slash at the end.
    EXPECT_EQ(result->str(), dir.path() + "Linkolo/puzzles/k7m2/k7m2q9");
    // Unlike the other helpers this one returns a reference that the caller has to release, as the
    // next line does.
    EXPECT_FALSE(engine::AutoreleasePool::getInstance().contains(result));  // owned by the caller
    result->release();
    EXPECT_EQ(BrAppUtils::getDataDir(nullptr), nullptr);
    EXPECT_EQ(BrAppUtils::getDataDir("a/b"), nullptr);
    EXPECT_TRUE(log.contains("getDataDir: puzzle id refused", engine::kLogError));
}

// Every part the data directory is built from (family name, puzzle id, the
// volume part derived from it) refuses only what could leave or break the
// directory, and takes everything else as it is.
TEST(AppUtilsTest, DataDirectoryPartsRefuseOnlyWhatCouldLeaveOrBreakTheDirectory) {
    TempDir dir;
    LogCapture log;
    const std::string longest(255, 'n');
    // All characters are the same, so dropping the first two gives the same 253-character volume
    // part as dropping the last two. The string must outlive the table, which keeps only a pointer
    // into it.
    const std::string longestDir = "Alpha/puzzles/" + longest.substr(2) + "/" + longest;
    // The volume part drops two characters, not two bytes: "日本語の絵" has five and keeps three. An id
    // of one character is used whole, and one of two leaves an empty part. The result is checked
    // again by itself: "..ab" would give ".." and is refused, while "..abc" gives the harmless
    // name "..a". Family and id are std::string so that a row can hold a zero byte.
    struct Case {
        std::string family;
        std::string id;
        const char* expected;  // relative to the writable dir; null when refused
        const char* refused;   // which part the log names
    } cases[] = {
        {"Alpha", "k7m2q9", "Alpha/puzzles/k7m2/k7m2q9", nullptr},
        {"Alpha", "a", "Alpha/puzzles/a/a", nullptr},
        {"Alpha", "ab", "Alpha/puzzles//ab", nullptr},  // an empty volume part
        {"Dot Pictures", "vol 1+2", "Dot Pictures/puzzles/vol 1/vol 1+2", nullptr},
        {"Alpha", "..abc", "Alpha/puzzles/..a/..abc", nullptr},
        {"Alpha", "...", nullptr, "volume part"},  // the volume part is "."
        {"Alpha", "..ab", nullptr, "volume part"},
        {"Alpha", "café12", "Alpha/puzzles/café/café12", nullptr},
        {"Alpha", "日本語の絵", "Alpha/puzzles/日本語/日本語の絵", nullptr},  // cut between characters
        {"Alpha", "é", "Alpha/puzzles/é/é", nullptr},
        {"Alpha", longest, longestDir.c_str(), nullptr},
        {"Alpha", longest + "n", nullptr, "puzzle id"},
        {"", "k7m2q9", nullptr, "family name"},
        {".", "k7m2q9", nullptr, "family name"},
        {"..", "k7m2q9", nullptr, "family name"},
        {"a/b", "k7m2q9", nullptr, "family name"},
        {std::string("Al\0pha", 6), "k7m2q9", nullptr, "family name"},
        {"Alpha", "", nullptr, "puzzle id"},
        {"Alpha", ".", nullptr, "puzzle id"},
        {"Alpha", "..", nullptr, "puzzle id"},
        {"Alpha", "../../etc", nullptr, "puzzle id"},
        {"Alpha", "a/b", nullptr, "puzzle id"},
        {"Alpha", "tab\there", nullptr, "puzzle id"},
        {"Alpha", "line\nbreak", nullptr, "puzzle id"},
        {"Alpha", "del\x7f", nullptr, "puzzle id"},
        {"Alpha", "c1\xc2\x85x", nullptr, "puzzle id"},       // NEL, a C1 control character
        {"Alpha", "caf\xe9", nullptr, "puzzle id"},           // Latin-1, not UTF-8
        {"Alpha", "over\xc0\xafx", nullptr, "puzzle id"},     // overlong '/'
        {"Alpha", "sur\xed\xa0\x80x", nullptr, "puzzle id"},  // a surrogate
    };
    for (const Case& c : cases) {
        // An accepted row must log nothing, so the line of a refused row before it has to be gone.
        log.clear();
        const std::string result = BrAppUtils::dataDirFor(c.family, c.id);
        if (!c.expected) {
            EXPECT_EQ(result, "") << c.family << " | " << c.id;
            EXPECT_TRUE(log.contains(std::string("getDataDir: ") + c.refused, engine::kLogError))
                << c.family << " | " << c.id << "\n"
                << log.joined();
        } else {
            EXPECT_EQ(result, dir.path() + c.expected) << c.family << " | " << c.id;
            EXPECT_TRUE(log.lines().empty()) << c.id;
        }
    }
}

TEST(AppUtilsTest, SplittingDropsEmptyPiecesAndWholeSeparators) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pieces(" 3  4 ", " "), (V{"3", "4"}));
    EXPECT_EQ(pieces("", " "), V{});
    EXPECT_EQ(pieces("   ", " "), V{});
    EXPECT_EQ(pieces("12", " "), (V{"12"}));
    // The separator counts only as a whole: in "2,, 3" the first comma is not followed by a space,
    // so it stays with the piece and gives "2,".
    EXPECT_EQ(pieces("1, 2,, 3", ", "), (V{"1", "2,", "3"}));
    // Four dashes are two separators with an empty piece between them, and that piece is dropped.
    EXPECT_EQ(pieces("a--b----c", "--"), (V{"a", "b", "c"}));
    EXPECT_EQ(pieces(nullptr, " "), V{});
    // Lives on the stack, so it must not be released or handed to the pool; the splitter only
    // reads it. Its leading space gives no piece, which leaves two.
    String text(" 5 6");
    EXPECT_EQ(BrAppUtils::stringComponentsSeparatedByString(&text, " ")->count(), 2u);
    engine::AutoreleasePool::getInstance().drain();
}

TEST(AppUtilsTest, JoiningTakesStringsAndBoxedIntegers) {
    auto* array = engine::Array::create();
    array->addObject(engine::Integer::create(12));
    array->addObject(String::create("x"));
    array->addObject(engine::Integer::create(-3));
    EXPECT_EQ(BrAppUtils::arrayComponentsJoinedByString(array, " ")->str(), "12 x -3");
    EXPECT_EQ(BrAppUtils::arrayComponentsJoinedByString(engine::Array::create(), " ")->str(), "");
    // A missing array is treated like an empty one: the result is an empty string and not null.
    EXPECT_EQ(BrAppUtils::arrayComponentsJoinedByString(nullptr, " ")->str(), "");
    engine::AutoreleasePool::getInstance().drain();
}

TEST(AppUtilsTest, MemoryFiguresComeFromTheSystem) {
    // The amounts differ from one machine to the next, so only their bounds are checked: both
    // positive, and free memory no larger than the total.
    const auto total = BrAppUtils::getTotalSystemMemory();
    const auto free = BrAppUtils::getFreeSystemMemory();
    EXPECT_GT(total, 0);
    EXPECT_GT(free, 0);
    EXPECT_LE(free, total);
}
