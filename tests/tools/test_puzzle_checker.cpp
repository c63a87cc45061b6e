// The puzzle checker on a table of broken puzzles, on every shipped sample, and as the
// command that authors run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/tools/tools_test_support.h"
#include "tools/check/PuzzleChecker.h"

using testing_support::TempDir;
using testing_support::writeFile;
using tools_test::runCommand;

namespace {

// Two paths, dots 20 units apart, labels straight above their dots.
const char* const kGoodDefinition =
    "<puzzle><header><serialNumber>SN-1</serialNumber><formatVersion major=\"1\" minor=\"0\"/>"
    "<code family=\"linkolo\" variant=\"1\" model=\"pic\"/>"
    "<properties><text name=\"name\">Test</text></properties></header>"
    "<data><dimensions width=\"200\" height=\"100\"/>"
    "<palette size=\"2\"><color id=\"0\" rgb=\"FF0000\"/><color id=\"1\" rgb=\"0000FF\"/></palette>"
    "<source>"
    "<path totalPoints=\"3\">"
    "<dot id=\"1\" color=\"0\" x=\"20\" y=\"50\" angle=\"-1.5708\" radius=\"2\"/>"
    "<dot id=\"2\" color=\"0\" x=\"40\" y=\"50\" angle=\"-1.5708\" radius=\"2\"/>"
    "<dot id=\"3\" color=\"0\" x=\"60\" y=\"50\" angle=\"-1.5708\" radius=\"2\"/>"
    "</path>"
    "<path totalPoints=\"2\">"
    "<dot id=\"4\" color=\"1\" x=\"100\" y=\"50\" angle=\"-1.5708\" radius=\"2\"/>"
    "<dot id=\"5\" color=\"1\" x=\"120\" y=\"50\" angle=\"-1.5708\" radius=\"2\"/>"
    "</path>"
    "</source></data></puzzle>";

// Builds a save around the given solution. Both arguments go in as raw XML text, unescaped, so
// `paths` can hold several path elements, such as "<path>1 2 3</path><path>4 5</path>" for two
// drawn lines.
std::string saveWith(const std::string& serial, const std::string& paths) {
    return "<ssavn:save xmlns:ssavn=\"urn:save\"><header><time firstSave=\"\" lastSave=\"\" total=\"12\"/>"
           "<flags solved=\"false\"/><code familyRef=\"linkolo\" variantRef=\"1\" memberRef=\"\" serial=\"" +
           serial + "\"/></header><data><solution>" + paths + "</solution></data></ssavn:save>";
}

const char* const kGoodHistory =
    "<history position=\"3\"><node class=\"HistoryNode\" dataType=\"group_start\"/>"
    "<node class=\"CellHistoryNode\" dataType=\"hline\" cellIndex=\"2\" fromValue=\"1\" toValue=\"1\"/>"
    "<node class=\"HistoryNode\" dataType=\"group_end\"/></history>";

// Changes the first occurrence and leaves later ones alone, so `from` must be long enough to hit
// the intended element: id="2" color="0" picks dot 2, while color="0" alone would pick dot 1. If
// the text is not found, a failure is recorded and the input comes back unchanged, so a row cannot
// quietly test the sound fixture.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "fixture lacks " << from;
    else text.replace(at, from.size(), to);
    return text;
}

// One broken puzzle: up to three files to write, then the place and wording of the finding that
// must be reported for them.
struct BrokenCase {
    const char* name;
    std::string definition;
    std::string save;     // empty: no "save.xml"
    std::string history;  // empty: no "queue.xml"
    const char* file;     // the file the finding names
    const char* element;  // the element it names ("" for the whole file)
    const char* text;     // part of its text
};

// Makes failure reports show the row's name instead of the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Most rows start from the sound definition and change one detail, so that the expected finding
// can be traced to that detail.
std::vector<BrokenCase> brokenCases() {
    const std::string good = kGoodDefinition;
    // Matches the definition's serial and joins two neighbours, so in the rows about history only
    // the history is at fault.
    const std::string save = saveWith("SN-1", "<path>1 2</path>");
    // Some rows rest on the fixture's numbers. Renaming dots 4 and 5 to 6 and 7 leaves ids 1, 2,
    // 3, 6, 7, so 4 is the first gap. Moving dot 2 from x 40 to 28 puts it 8 units from dot 1 at x
    // 20. Angle 0 with radius 17 moves the label of dot 4 from x 100 to x 117, 3 units from dot 5
    // at x 120.
    return {
        {"NotWellFormed", "<puzzle><header>", "", "", "caf.xml", "", "not well-formed"},
        {"NoHeader", replaced(replaced(good, "<header>", "<head>"), "</header>", "</head>"), "", "", "caf.xml", "header", "missing"},
        {"NoDimensions", replaced(good, "<dimensions", "<size"), "", "", "caf.xml", "data/dimensions", "missing"},
        {"NoPalette", replaced(replaced(good, "<palette", "<colours"), "</palette>", "</colours>"), "", "", "caf.xml",
         "data/palette", "missing"},
        {"PaletteIdsNotFromZero", replaced(good, "color id=\"0\"", "color id=\"2\""), "", "", "caf.xml",
         "data/palette/color[1]", "palette ids must be 0 to n-1"},
        {"ColourOutsideThePalette", replaced(good, "id=\"2\" color=\"0\"", "id=\"2\" color=\"7\""), "", "", "caf.xml",
         "data/source/path[1]/dot[2] (id 2)", "outside the palette"},
        {"TotalPointsNotTheDotsRead", replaced(good, "totalPoints=\"3\"", "totalPoints=\"4\""), "", "", "caf.xml",
         "data/source/path[1]", "\"totalPoints\" is 4 but the path has 3 dots"},
        {"DuplicateDotId", replaced(good, "id=\"5\"", "id=\"4\""), "", "", "caf.xml", "data/source/path[2]/dot[2] (id 4)", "duplicate dot id"},
        {"MissingDotId", replaced(replaced(good, "id=\"4\"", "id=\"6\""), "id=\"5\"", "id=\"7\""), "", "", "caf.xml",
         "data/source", "dot id 4 is missing"},
        {"DotOutsideTheDimensions", replaced(good, "x=\"120\"", "x=\"260\""), "", "", "caf.xml",
         "data/source/path[2]/dot[2] (id 5)", "lies outside the dimensions 200 x 100"},
        {"DotsAFingerCannotTellApart", replaced(good, "x=\"40\"", "x=\"28\""), "", "", "caf.xml",
         "data/source/path[1]/dot[2] (id 2)", "a finger cannot tell apart"},
        {"LabelOverAnotherDot", replaced(good, "x=\"100\" y=\"50\" angle=\"-1.5708\" radius=\"2\"",
                                         "x=\"100\" y=\"50\" angle=\"0\" radius=\"17\""),
         "", "", "caf.xml", "data/source/path[2]/dot[1] (id 4)", "the number label lies over dot 5"},
        {"SaveOfAnotherPuzzle", good, saveWith("SN-2", "<path>1 2</path>"), "", "save.xml", "header/code",
         "is not the definition's"},
        {"SaveNotWellFormed", good, "<ssavn:save><header>", "", "save.xml", "", "not well-formed"},
        {"SavedLineAcrossPaths", good, saveWith("SN-1", "<path>3 4</path>"), "", "save.xml", "data/solution/path[1]",
         "dots 3 and 4 are not neighbours of one path"},
        {"SavedDotNotInTheDefinition", good, saveWith("SN-1", "<path>1 2</path><path>98 99</path>"), "", "save.xml",
         "data/solution/path[2]", "dot 98 is not in the definition"},
        {"HistoryLineAcrossPaths", good, save, replaced(kGoodHistory, "cellIndex=\"2\"", "cellIndex=\"4\""),
         "queue.xml", "history/node[2]", "line 4-1 does not join neighbours"},
        {"HistoryNotWellFormed", good, save, "<history><node", "queue.xml", "", "not well-formed"},
    };
}

class BrokenPuzzle : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPuzzle, IsOneErrorLineNamingTheFileAndTheElement) {
    const BrokenCase& c = GetParam();
    TempDir dir(false);
    writeFile(dir.file("caf.xml"), c.definition);
    // An empty string means that the file is not created at all, which is a different case from an
    // empty file.
    if (!c.save.empty()) writeFile(dir.file("save.xml"), c.save);
    if (!c.history.empty()) writeFile(dir.file("queue.xml"), c.history);
    PuzzleChecker checker;
    checker.checkPuzzle(dir.path());
    ASSERT_GT(checker.errorCount(), 0);
    // dir.path() ends with a slash, so the checker has to join the file name without doubling it.
    // An element adds its own prefix, as in "caf.xml: error: data/source/path[2]: "; with "" the
    // message follows "error: " directly.
    const std::string expected = dir.file(c.file) + ": error: " + (*c.element ? std::string(c.element) + ": " : "");
    bool found = false;
    std::string all;
    for (const PuzzleChecker::Finding& f : checker.getFindings()) {
        const std::string line = f.line();
        all += line + "\n";
        // rfind with position 0 can match at the start alone, so it is a prefix test. Place and
        // wording must meet in the same line; other findings are allowed, because one broken
        // detail can cause several.
        if (line.rfind(expected, 0) == 0 && line.find(c.text) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "expected " << expected << "..." << c.text << "\ngot:\n" << all;
}

// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, BrokenPuzzle, ::testing::ValuesIn(brokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// The counterpart of the table: the same fixtures unbroken, with a save that joins all dots of
// both paths. saveWith still writes solved="false", and that must not be reported either. A
// warning fails this test too.
TEST(PuzzleChecker, SoundPuzzleWithSaveAndHistoryHasNoFinding) {
    TempDir dir(false);
    writeFile(dir.file("caf.xml"), kGoodDefinition);
    writeFile(dir.file("save.xml"), saveWith("SN-1", "<path>1 2 3</path><path>4 5</path>"));
    writeFile(dir.file("queue.xml"), kGoodHistory);
    PuzzleChecker checker;
    checker.checkPuzzle(dir.path());
    std::string all;
    for (const auto& f : checker.getFindings()) all += f.line() + "\n";
    EXPECT_TRUE(checker.getFindings().empty()) << all;
}

TEST(PuzzleChecker, ManyAlikeProblemsAreSummedUp) {
    // 60 dots on one spot: every pair is too close, but the file gets a bounded report.
    std::string dots;
    // All dots share the point 10,10, so there are 60 * 59 / 2 = 1770 pairs at distance zero.
    for (int id = 1; id <= 60; ++id) {
        dots += "<dot id=\"" + std::to_string(id) + "\" color=\"0\" x=\"10\" y=\"10\" angle=\"0\" radius=\"2\"/>";
    }
    TempDir dir(false);
    writeFile(dir.file("caf.xml"),
              "<puzzle><header><serialNumber>S</serialNumber><formatVersion major=\"1\" minor=\"0\"/>"
              "<code family=\"linkolo\" variant=\"1\" model=\"pic\"/></header><data>"
              "<dimensions width=\"50\" height=\"50\"/><palette size=\"1\"><color id=\"0\" rgb=\"0\"/></palette>"
              "<source><path totalPoints=\"60\">" +
                  dots + "</path></source></data></puzzle>");
    PuzzleChecker checker;
    checker.checkPuzzle(dir.path());
    // Fewer findings than dots, let alone pairs, and one of them has to say that more were left
    // out.
    EXPECT_LT(checker.getFindings().size(), 60u);
    bool summed = false;
    for (const auto& f : checker.getFindings()) summed = summed || f.text.find("more like this") != std::string::npos;
    EXPECT_TRUE(summed);
}

// Runs the built command and checks its exit status and printed lines, first for a single puzzle
// directory and then for the volume directory above it.
TEST(CheckCommand, FailsOnErrorsOnlyAndNamesEachProblem) {
    TempDir volume(false);
    testing_support::makeDirs(volume.file("good01"));
    testing_support::makeDirs(volume.file("bad02"));
    writeFile(volume.file("good01/caf.xml"), kGoodDefinition);
    // The first totalPoints="2" belongs to the second path, which still has two dots, so the
    // finding must name path[2] and the count 9.
    writeFile(volume.file("bad02/caf.xml"), replaced(kGoodDefinition, "totalPoints=\"2\"", "totalPoints=\"9\""));
    std::string out;
    // Runs on good01 alone, so the error in bad02 must not affect the status.
    EXPECT_EQ(runCommand(std::string(LINKOLO_CHECK) + " " + volume.file("good01"), out), 0) << out;
    EXPECT_EQ(runCommand(std::string(LINKOLO_CHECK) + " " + volume.path(), out), 1) << out;
    EXPECT_NE(out.find(volume.file("bad02/caf.xml") + ": error: data/source/path[2]: \"totalPoints\" is 9"),
              std::string::npos)
        << out;
    // The summary counts both puzzles, the sound one included, and writes "1 error" in the
    // singular.
    EXPECT_NE(out.find("check: 2 puzzles, 1 error, 0 warnings"), std::string::npos) << out;

    // A warning alone (an unknown history entry) does not fail.
    writeFile(volume.file("good01/queue.xml"),
              "<history position=\"1\"><node class=\"CellHistoryNode\" dataType=\"hpencil\" cellIndex=\"1\" "
              "fromValue=\"0\" toValue=\"1\"/></history>");
    // Again good01 alone: the error in bad02 is still on disk and would turn the status into 1.
    EXPECT_EQ(runCommand(std::string(LINKOLO_CHECK) + " " + volume.file("good01"), out), 0) << out;
    EXPECT_NE(out.find("warning"), std::string::npos) << out;

    // A directory that does not exist must fail, so a mistyped path cannot pass as a puzzle
    // without errors.
    EXPECT_EQ(runCommand(std::string(LINKOLO_CHECK) + " " + volume.file("no-such-dir"), out), 1) << out;
}

TEST(Samples, EverySamplePassesTheChecker) {
    namespace fs = std::filesystem;
    const fs::path samples = fs::path(LINKOLO_SOURCE_DIR) / "samples";
    std::vector<fs::path> puzzles;
    std::vector<std::string> volumes;
    for (const auto& volume : fs::directory_iterator(samples)) {
        // Files lying beside the volume directories are passed over.
        if (!volume.is_directory()) continue;
        volumes.push_back(volume.path().filename().string());
        for (const auto& puzzle : fs::directory_iterator(volume.path())) {
            // An entry without a caf.xml is left out silently, which is why the totals are checked
            // after the loop.
            if (fs::is_regular_file(puzzle.path() / "caf.xml")) puzzles.push_back(puzzle.path());
        }
    }
    // Lower bounds guard against a walk that finds little or nothing, since the checks below would
    // then pass without having looked at a sample.
    EXPECT_GE(volumes.size(), 2u);
    EXPECT_GE(puzzles.size(), 12u);
    // One checker serves all samples and its counts are read after the loop, so this test depends
    // on findings adding up from one checkPuzzle call to the next.
    PuzzleChecker checker;
    for (const fs::path& puzzle : puzzles) {
        checker.checkPuzzle(puzzle.string());
        EXPECT_TRUE(fs::is_regular_file(puzzle / "preview.png")) << puzzle;
    }
    std::string all;
    for (const auto& f : checker.getFindings()) all += f.line() + "\n";
    EXPECT_EQ(checker.errorCount(), 0) << all;
    EXPECT_EQ(checker.warningCount(), 0) << all;
}

}  // namespace
