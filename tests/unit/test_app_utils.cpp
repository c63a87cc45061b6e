#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "generic/app/BrAppUtils.h"
#include "tests/support/TestSupport.h"

using engine::String;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

std::vector<std::string> pieces(const char* text, const char* separator) {
    std::vector<std::string> out;
    for (engine::Ref* item : *BrAppUtils::stringComponentsSeparatedByString(text, separator))
        out.push_back(static_cast<String*>(item)->str());
    return out;
}

}  // namespace

TEST(AppUtilsTest, WithoutAJvmEveryHostCallFallsBackAndSaysWhatWasNotFound) {
    LogCapture log;
    BrAppUtils::resetCachedFamilyName();
    EXPECT_STREQ(BrAppUtils::getFamilyName()->getCString(), "Linkolo");
    EXPECT_FALSE(BrAppUtils::isDeviceTablet());
    EXPECT_FLOAT_EQ(BrAppUtils::getDeviceDensity(), 2.0f);
    EXPECT_EQ(BrAppUtils::getLocalizedString("key"), nullptr);
    EXPECT_EQ(BrAppUtils::getDeviceSize(), engine::Size());
    BrAppUtils::toastMessage("hi");
    for (const char* method :
         {"getFamilyName", "isDeviceTablet", "getDeviceDensity", "getLocalizedString", "getDeviceSize", "toastMessage"}) {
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
    struct Case {
        const char* id;
        const char* expected;  // relative to the writable dir; null when refused
    } cases[] = {
        {"k7m2q9", "Linkolo/puzzles/k7m2/k7m2q9"},
        {"a", "Linkolo/puzzles/a/a"},
        {"ab", "Linkolo/puzzles//ab"},
        {"v1.p_2-x", "Linkolo/puzzles/v1.p_2/v1.p_2-x"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"../../etc", nullptr},
        {"a/b", nullptr},
        {"a b", nullptr},
        {"caf\xC3\xA9", nullptr},
        {"0123456789012345678901234567890123456789012345678901234567890123456789", nullptr},
    };
    for (const auto& c : cases) {
        String* result = BrAppUtils::getDataDir(c.id);
        if (!c.expected) {
            EXPECT_EQ(result, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(result, nullptr) << c.id;
        EXPECT_EQ(result->str(), dir.path() + c.expected);
        EXPECT_FALSE(engine::AutoreleasePool::getInstance().contains(result));  // owned by the caller
        result->release();
    }
    EXPECT_EQ(BrAppUtils::getDataDir(nullptr), nullptr);
    EXPECT_TRUE(log.contains("getDataDir: puzzle id refused", engine::kLogError));
}

TEST(AppUtilsTest, SplittingDropsEmptyPiecesAndWholeSeparators) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pieces(" 3  4 ", " "), (V{"3", "4"}));
    EXPECT_EQ(pieces("", " "), V{});
    EXPECT_EQ(pieces("   ", " "), V{});
    EXPECT_EQ(pieces("12", " "), (V{"12"}));
    EXPECT_EQ(pieces("1, 2,, 3", ", "), (V{"1", "2,", "3"}));
    EXPECT_EQ(pieces("a--b----c", "--"), (V{"a", "b", "c"}));
    EXPECT_EQ(pieces(nullptr, " "), V{});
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
    EXPECT_EQ(BrAppUtils::arrayComponentsJoinedByString(nullptr, " ")->str(), "");
    engine::AutoreleasePool::getInstance().drain();
}

TEST(AppUtilsTest, MemoryFiguresComeFromTheSystem) {
    const auto total = BrAppUtils::getTotalSystemMemory();
    const auto free = BrAppUtils::getFreeSystemMemory();
    EXPECT_GT(total, 0);
    EXPECT_GT(free, 0);
    EXPECT_LE(free, total);
}
