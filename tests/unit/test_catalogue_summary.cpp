// The catalogue summary of a puzzle directory: progress, play time and the drawn lines,
// read from the puzzle's files without opening a board and without writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "linkolo/app/BrCatalogueSummary.h"
#include "tests/support/TestSupport.h"

using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Path 1-2-3 in red, path 4-5 in blue; board 200 x 100.
const std::string kDefinition = testing_support::readFile(testing_support::fixturePath("catalogue/two-paths/caf.xml"));

// Builds a save text around the given parts. The data goes in as it is, so the caller must pass
// well-formed XML, and the serial has to equal the definition's for the save to be accepted.
std::string save(const std::string& serial, bool solved, int total, const std::string& data) {
    return "<ssavn:save xmlns:ssavn=\"urn:save\"><header><time firstSave=\"a\" lastSave=\"b\" total=\"" +
           std::to_string(total) + "\"/><flags solved=\"" + (solved ? "true" : "false") +
           "\"/><code familyRef=\"linkolo\" variantRef=\"1\" memberRef=\"\" serial=\"" + serial + "\"/></header><data>" +
           data + "</data></ssavn:save>";
}

using Summary = BrCatalogueSummary;

TEST(CatalogueSummary, DrawnLinesComeInBoardUnitsWithTheLowDotsColour) {
    TempDir dir(false);
    writeFile(dir.file("caf.xml"), kDefinition);
    // A repeated line, a pair with an unknown dot and a one-dot chain add nothing.
    writeFile(dir.file("save.xml"),
              save("SN-1", false, 75, "<solution><path>1 2</path><path>2 1</path><path>5 99</path><path>4</path>"
                                      "<path>4 5</path></solution>"));
    const Summary s = Summary::read(dir.path());
    EXPECT_EQ(s.getStatus(), Summary::kInProgress);
    EXPECT_FALSE(s.getIsSolved());
    EXPECT_EQ(s.getLinesDrawn(), 2);
    // A path of n dots has n - 1 lines, so 1-2-3 gives two and 4-5 gives one.
    EXPECT_EQ(s.getLinesTotal(), 3);
    EXPECT_EQ(s.getPlayTime(), 75);
    EXPECT_EQ(s.getWidth(), 200);
    EXPECT_EQ(s.getHeight(), 100);
    // High dot first, y flipped to the board's upward axis, colour of the low dot.
    const std::vector<std::int32_t> expected = {40, 80, 20, 90, 0xFF0000, 120, 50, 100, 60, 0x0000FF};
    EXPECT_EQ(s.getSegments(), expected);
    const std::vector<std::int32_t> array = s.toArray();
    // The flat array is a header of fixed length followed by the segments. The size is asserted
    // because the last check steps past the header with an iterator.
    ASSERT_EQ(array.size(), static_cast<std::size_t>(Summary::kHeaderInts) + expected.size());
    EXPECT_EQ(array[Summary::kFieldStatus], Summary::kInProgress);
    EXPECT_EQ(array[Summary::kFieldLinesDrawn], 2);
    EXPECT_EQ(array[Summary::kFieldPlayTime], 75);
    // The field counts segments, not integers: ten integers make two.
    EXPECT_EQ(array[Summary::kFieldSegmentCount], 2);
    EXPECT_EQ(std::vector<std::int32_t>(array.begin() + Summary::kHeaderInts, array.end()), expected);
}

TEST(CatalogueSummary, EveryLineDrawnIsSolvedAndASolvedSaveDrawsTheWholeSolution) {
    TempDir dir(false);
    writeFile(dir.file("caf.xml"), kDefinition);
    writeFile(dir.file("save.xml"), save("SN-1", false, 30, "<solution><path>1 2 3</path><path>4 5</path></solution>"));
    // The save's flag says unsolved, but its chains hold all three lines, and that alone makes the
    // puzzle solved.
    EXPECT_TRUE(Summary::read(dir.path()).getIsSolved());
    // The flag wins over the chains written, as the board replays it.
    writeFile(dir.file("save.xml"), save("SN-1", true, 31, "<solution/>"));
    // The save now has no chains at all, so the three lines reported must come from the
    // definition.
    const Summary s = Summary::read(dir.path());
    EXPECT_TRUE(s.getIsSolved());
    EXPECT_EQ(s.getLinesDrawn(), 3);
    EXPECT_EQ(s.getSegments().size(), 3u * Summary::kSegmentInts);
    EXPECT_EQ(s.getPlayTime(), 31);
}

// One row of the status table. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct StatusCase {
    const char* name;
    std::string definition;  // empty: no "caf.xml"
    std::string saveText;    // empty: no "save.xml"
    Summary::Status status;
    int linesTotal;
    int playTime;
};

// GoogleTest finds this function through the type's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class SummaryStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SummaryStatus, SaysWhatItCouldReadAndShowsNoProgressOtherwise) {
    const StatusCase& c = GetParam();
    TempDir dir(false);
    // An empty text means that the file is not written, so this table cannot express a file that
    // exists but is empty.
    if (!c.definition.empty()) writeFile(dir.file("caf.xml"), c.definition);
    if (!c.saveText.empty()) writeFile(dir.file("save.xml"), c.saveText);
    // The capture starts after the files are in place, so the log checked below belongs to the
    // read.
    testing_support::LogCapture log;
    const Summary s = Summary::read(dir.path());
    EXPECT_EQ(s.getStatus(), c.status);
    // A file that is there but cannot be used is logged; a missing one is ordinary.
    const bool damaged = c.status == Summary::kSaveDamaged || c.status == Summary::kSaveOfAnotherPuzzle ||
                         c.status == Summary::kDefinitionDamaged;
    // The comparison works both ways: a damaged or foreign file must give a warning that names the
    // directory, and a missing one must not.
    EXPECT_EQ(log.contains("Catalogue summary: " + dir.path(), engine::kLogWarn), damaged) << log.joined();
    // The total comes from the definition, so it stays 3 even where the save is unusable.
    EXPECT_EQ(s.getLinesTotal(), c.linesTotal);
    EXPECT_EQ(s.getPlayTime(), c.playTime);
    EXPECT_EQ(s.getLinesDrawn(), 0);
    EXPECT_FALSE(s.getIsSolved());
    EXPECT_TRUE(s.getSegments().empty());
    EXPECT_EQ(s.toArray().size(), static_cast<std::size_t>(Summary::kHeaderInts));
}

// The rows also fix which finding wins. A save without a header has no serial to match and counts
// as another puzzle's, while one with the right serial but no flags is damaged, and its play time
// of 5 is dropped. A missing definition outranks a good save, so the 9 in that row is reported as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryStatus,
    ::testing::Values(
        StatusCase{"NoSaveYet", kDefinition, "", Summary::kNotStarted, 3, 0},
        StatusCase{"ClearedSaveKeepsItsPlayTime", kDefinition, save("SN-1", false, 12, "<empty/>"),
                   Summary::kInProgress, 3, 12},
        StatusCase{"SaveNotXml", kDefinition, "\x89PNG not a save", Summary::kSaveDamaged, 3, 0},
        StatusCase{"SaveWithoutHeader", kDefinition, "<ssavn:save><data/></ssavn:save>",
                   Summary::kSaveOfAnotherPuzzle, 3, 0},
        StatusCase{"SaveOfAnotherSerial", kDefinition, save("SN-2", true, 40, "<solution/>"),
                   Summary::kSaveOfAnotherPuzzle, 3, 0},
        StatusCase{"SaveWithoutFlags", kDefinition,
                   "<ssavn:save><header><time total=\"5\"/><code serial=\"SN-1\"/></header></ssavn:save>",
                   Summary::kSaveDamaged, 3, 0},
        StatusCase{"NoDefinition", "", save("SN-1", false, 9, "<solution/>"), Summary::kDefinitionMissing, 0, 0},
        StatusCase{"DefinitionNotXml", "<puzzle><header>", "", Summary::kDefinitionDamaged, 0, 0},
        StatusCase{"DefinitionWithoutPalette",
                   "<puzzle><header><formatVersion major=\"1\" minor=\"0\"/><code family=\"f\" variant=\"1\" "
                   "model=\"m\"/></header><data><dimensions width=\"9\" height=\"9\"/><source/></data></puzzle>",
                   "", Summary::kDefinitionDamaged, 0, 0}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(CatalogueSummary, ADirectoryInPlaceOfAFileIsDamagedNotFatal) {
    TempDir dir(false);
    testing_support::makeDirs(dir.file("caf.xml"));
    // Something exists under the name, so the answer is damaged rather than missing; in the next
    // check even the parent directories are absent.
    EXPECT_EQ(Summary::read(dir.path()).getStatus(), Summary::kDefinitionDamaged);
    EXPECT_EQ(Summary::read(dir.file("no/such/puzzle")).getStatus(), Summary::kDefinitionMissing);
}

TEST(CatalogueSummary, ReadingWritesNothing) {
    namespace fs = std::filesystem;
    TempDir dir(false);
    writeFile(dir.file("caf.xml"), kDefinition);
    // The serial does not match, so this covers a save that is rejected: it must still be left on
    // disk as it was.
    writeFile(dir.file("save.xml"), save("SN-2", false, 5, "<solution><path>1 2</path></solution>"));
    // Names show files added or removed, and times show files rewritten. The list is sorted
    // because a directory iterator gives no fixed order.
    auto listing = [&] {
        std::vector<std::pair<std::string, fs::file_time_type>> out;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            out.emplace_back(entry.path().filename().string(), entry.last_write_time());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = listing();
    Summary::read(dir.path());
    EXPECT_EQ(listing(), before);
    // The text is compared as well, since a quick rewrite could fall within the resolution of the
    // file times.
    EXPECT_EQ(testing_support::readFile(dir.file("save.xml")),
              save("SN-2", false, 5, "<solution><path>1 2</path></solution>"));
}

TEST(CatalogueSummary, ASampleReadsWithAllItsLines) {
    // LINKOLO_SOURCE_DIR is a macro that has to be defined for the build. The sample must stay
    // without a save, or the status would no longer be kNotStarted.
    const Summary s = Summary::read(std::string(LINKOLO_SOURCE_DIR) + "/samples/things/things06");
    EXPECT_EQ(s.getStatus(), Summary::kNotStarted);
    EXPECT_GT(s.getLinesTotal(), 2500);
    EXPECT_GT(s.getWidth(), 0);
}

}  // namespace
