// make-puzzle on real drawings and on odd or hostile ones: what it makes always passes the
// checker; what it refuses gets one clear error and leaves nothing behind.
#ifdef LINKOLO_MAKE_PUZZLE_CLASSPATH
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/tools/tools_test_support.h"
#include "tools/check/PuzzleChecker.h"

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
using tools_test::runCommand;

namespace {

// Pastes the arguments unquoted into one shell command, so paths must hold no spaces or shell
// characters, while quotes inside `options` still group words: --name 'A flower' arrives as one
// argument. Returns the status from runCommand, -1 when the command did not exit normally, and
// leaves stdout and stderr mixed in `output`.
int makePuzzle(const std::string& svg, const std::string& out, const std::string& options, std::string& output) {
    // SOURCE_DATE_EPOCH is the usual variable for giving reproducible output a fixed time. Its
    // value is the same on each run, so a time taken from it cannot make two runs differ in the
    // byte comparisons below.
    return runCommand(std::string("SOURCE_DATE_EPOCH=1767225600 ") + LINKOLO_JAVA +
                          " -Djava.awt.headless=true -cp " + LINKOLO_MAKE_PUZZLE_CLASSPATH +
                          " com.brellinpuzzles.authoring.MakePuzzle " + svg + " " + out + " " + options,
                      output);
}

// Style sheet, presentation attributes, group transforms, a <use> of a symbol, curves, two
// stroke colours, and a speck too small to keep.
const char* const kDrawing = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="300" viewBox="0 0 400 300">
  <style>.body { stroke: #204080; fill: none; stroke-width: 2 }</style>
  <defs><path id="petal" d="M0 0 C 20 -40, 60 -40, 80 0 C 60 40, 20 40, 0 0 Z"/></defs>
  <g transform="translate(200 150) rotate(15)">
    <circle class="body" cx="0" cy="0" r="90"/>
    <use xlink:href="#petal" x="-40" y="0" stroke="#c02020" fill="none"/>
  </g>
  <path d="M20 280 Q 200 200 380 280" stroke="#204080" fill="none"/>
  <circle cx="10" cy="10" r="0.3" stroke="#204080" fill="none"/>
</svg>
)svg";

// Follows one drawing all the way: the tool writes a directory, the checker reads it back, pugixml
// looks up single values in the definition, and a second run has to repeat the first byte for
// byte.
TEST(MakePuzzle, TurnsAStyledDrawingIntoAPuzzleThatPassesTheChecker) {
    // Passing false leaves the engine's writable directory as it is; the test just needs a place
    // that disappears with all its output.
    TempDir dir(false);
    writeFile(dir.file("flower.svg"), kDrawing);
    std::string out;
    ASSERT_EQ(makePuzzle(dir.file("flower.svg"), dir.file("flower"), "--dots 300 --name 'A flower' --volume v1", out),
              0)
        << out;

    PuzzleChecker checker;
    checker.checkPuzzle(dir.file("flower"));
    std::string findings;
    // The findings go into one text so that a failure shows what was found and not just a number.
    // Warnings appear in it too, but they do not fail this test.
    for (const auto& f : checker.getFindings()) findings += f.line() + "\n";
    EXPECT_EQ(checker.errorCount(), 0) << findings;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.file("flower/caf.xml").c_str()));
    const pugi::xml_node root = doc.document_element();
    // Both words must be there, which shows that the quoted option came through the shell as a
    // single argument.
    EXPECT_STREQ(root.select_node("header/properties/text[@name='name']").node().text().get(), "A flower");
    EXPECT_STREQ(root.child("header").child("code").attribute("family").value(), "linkolo");
    EXPECT_FALSE(std::string(root.child("header").child("serialNumber").text().get()).empty());
    // The two stroke colours, nothing else.
    EXPECT_EQ(root.child("data").child("palette").attribute("size").as_int(), 2);
    // Counts dot elements directly under the path elements of data/source, so a dot that ended up
    // elsewhere in the file would be missing from the total.
    int dots = 0;
    int paths = 0;
    for (pugi::xml_node path : root.child("data").child("source").children("path")) {
        ++paths;
        for (pugi::xml_node dot : path.children("dot")) {
            ++dots;
            (void)dot;
        }
    }
    // Ten percent either way, so 270 to 330 dots pass.
    EXPECT_NEAR(dots, 300, 30);
    EXPECT_GE(paths, 3);  // circle, petal, curve; the speck is gone

    const std::string png = readFile(dir.file("flower/preview.png"));
    // The size is asserted first because substr(1, 3) throws on an empty string. A PNG file starts
    // with one byte that is not a letter and then the letters PNG, hence offset 1.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // The same drawing and options make the same files.
    ASSERT_EQ(makePuzzle(dir.file("flower.svg"), dir.file("again"), "--dots 300 --name 'A flower' --volume v1", out),
              0)
        << out;
    // The whole file can be compared, header included, because both runs read the same flower.svg.
    // ReadsACompressedDrawing uses two source names and has to leave the header out.
    EXPECT_EQ(readFile(dir.file("again/caf.xml")), readFile(dir.file("flower/caf.xml")));
    EXPECT_EQ(readFile(dir.file("again/preview.png")), png);
}

TEST(MakePuzzle, DotCountFollowsTheRequestFromSmallToLarge) {
    TempDir dir(false);
    writeFile(dir.file("flower.svg"), kDrawing);
    // The allowed error grows with the request: 54 to 66 dots for 60, and 2250 to 2750 for 2500. A
    // failed ASSERT leaves the whole test, so 2500 is not tried after 60 has failed.
    for (int wanted : {60, 2500}) {
        std::string out;
        const std::string target = dir.file("f" + std::to_string(wanted));
        ASSERT_EQ(makePuzzle(dir.file("flower.svg"), target, "--dots " + std::to_string(wanted), out), 0) << out;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((target + "/caf.xml").c_str()));
        const int dots = static_cast<int>(doc.select_nodes("//dot").size());
        EXPECT_NEAR(dots, wanted, wanted * 0.1) << out;
        PuzzleChecker checker;
        checker.checkPuzzle(target);
        EXPECT_EQ(checker.errorCount(), 0);
    }
}

// The parameter is a file name inside the svg fixture directory.
class RealDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(RealDrawing, MakesAPuzzleNearTheDotCountThatPassesTheChecker) {
    TempDir dir(false);
    std::string out;
    const std::string target = dir.file("puzzle");
    ASSERT_EQ(makePuzzle(testing_support::fixturePath(std::string("svg/") + GetParam()), target, "--dots 250", out), 0)
        << out;
    PuzzleChecker checker;
    checker.checkPuzzle(target);
    std::string findings;
    for (const auto& f : checker.getFindings()) findings += f.line() + "\n";
    // Stricter than the tests that look at errorCount(): a warning on one of these drawings fails
    // as well.
    EXPECT_TRUE(checker.getFindings().empty()) << findings;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((target + "/caf.xml").c_str()));
    // 225 to 275 dots pass.
    EXPECT_NEAR(static_cast<int>(doc.select_nodes("//dot").size()), 250, 25) << out;
    EXPECT_GE(doc.select_node("//palette").node().attribute("size").as_int(), 1);
}

// Public-domain drawings from the wild (tests/fixtures/svg/CREDITS).
INSTANTIATE_TEST_SUITE_P(Fixtures, RealDrawing, ::testing::Values("contour_fox.svg", "bunny_01.svg", "anchor.svg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest needs unique test names without dots. "bunny_01.svg" is
                             // cut at its first dot to "bunny_01", and any character left that is
                             // neither letter nor digit becomes an underscore.
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The root element has no xmlns, so a parser that matches elements by namespace would not
// recognise it as a drawing.
TEST(MakePuzzle, RootWithoutTheSvgNamespaceIsReadAsSvg) {
    TempDir dir(false);
    writeFile(dir.file("plain.svg"),
              "<?xml version=\"1.0\"?><svg width=\"200\" height=\"200\">"
              "<path d=\"M10 10 L190 10 L190 190 L10 190 Z\" stroke=\"black\" fill=\"none\"/></svg>");
    std::string out;
    EXPECT_EQ(makePuzzle(dir.file("plain.svg"), dir.file("plain"), "--dots 80", out), 0) << out;
    PuzzleChecker checker;
    checker.checkPuzzle(dir.file("plain"));
    EXPECT_EQ(checker.errorCount(), 0);
}

TEST(MakePuzzle, ReadsACompressedDrawing) {
    TempDir dir(false);
    writeFile(dir.file("flower.svg"), kDrawing);
    std::string out;
    // With -n gzip stores neither file name nor time, so the packed bytes depend on the drawing
    // alone; -c keeps flower.svg in place for the second run.
    ASSERT_EQ(runCommand("gzip -n -c " + dir.file("flower.svg") + " > " + dir.file("flower.svgz"), out), 0) << out;
    ASSERT_EQ(makePuzzle(dir.file("flower.svgz"), dir.file("packed"), "--dots 120", out), 0) << out;
    ASSERT_EQ(makePuzzle(dir.file("flower.svg"), dir.file("plain"), "--dots 120", out), 0) << out;
    // The same dots; only the source file named in the header differs.
    const std::string packed = readFile(dir.file("packed/caf.xml"));
    const std::string plain = readFile(dir.file("plain/caf.xml"));
    // Asserted before the comparison, because substr(npos) would throw on a text without "<data>".
    // The same condition for `packed` is covered by the && below, which skips substr when the tag
    // is absent.
    ASSERT_NE(plain.find("<data>"), std::string::npos);
    EXPECT_TRUE(packed.find("<data>") != std::string::npos &&
                packed.substr(packed.find("<data>")) == plain.substr(plain.find("<data>")));
}

// One row of the table: the drawing and options go into the tool, the status and message must come
// out.
struct RefusedCase {
    const char* name;
    std::string svg;
    const char* options;
    // In the table below, 1 goes with a drawing that is refused and 2 with a bad option.
    int status;
    // A fragment that may stand anywhere in the combined output, so the wording around it can
    // change freely.
    const char* message;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name;
// without it, reports would show the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Leaves the svg element open, so a row adds its content and "</svg>". BrokenXml relies on the
// missing end. Being a std::string, it can be joined to literals with +.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"100\" height=\"100\">";
// A drawable outline. Rows add it beside the offending part so that the refusal cannot come from a
// drawing without outlines.
const std::string kLine = "<path d=\"M10 10 L90 90 L10 90\" stroke=\"black\" fill=\"none\"/>";

class RefusedDrawing : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDrawing, GetsOneClearErrorAndNoOutput) {
    const RefusedCase& c = GetParam();
    TempDir dir(false);
    // Each case is saved as art.svg, the one with broken compression too, so the file name gives
    // no hint that the content is meant to be compressed.
    writeFile(dir.file("art.svg"), c.svg);
    std::string out;
    EXPECT_EQ(makePuzzle(dir.file("art.svg"), dir.file("out"), c.options, out), c.status) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // An uncaught Java exception also ends the process with status 1, so the status alone could
    // not tell a crash from a refusal; the class name in the stack trace would.
    EXPECT_EQ(out.find("Exception"), std::string::npos) << out;
    // The directory is fresh for each case, so anything found at this path was left by the refused
    // run.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << out;
}

// The last two rows pair a drawable file with a bad option, so only the option can cause the
// refusal. Network addresses use the reserved .invalid domain, which does not resolve even if
// something tried to fetch them.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDrawing,
    ::testing::Values(
        RefusedCase{"BrokenXml", kOpen + "<path d=\"M0 0 L10 10\"", "", 1, "not well-formed SVG"},
        RefusedCase{"NotSvgAtAll", "<html><body>hello</body></html>", "", 1, "not well-formed SVG"},
        RefusedCase{"NoOutlines", kOpen + "<text x=\"10\" y=\"50\">words only</text></svg>", "", 1,
                    "the drawing has no outlines"},
        RefusedCase{"NothingPainted", kOpen + "<path d=\"M10 10 L90 90\" stroke=\"none\" fill=\"none\"/></svg>", "",
                    1, "the drawing has no outlines"},
        RefusedCase{"HugeCoordinates",
                    kOpen + "<path d=\"M0 0 L1e12 1e12\" stroke=\"black\" fill=\"none\"/>" + kLine + "</svg>", "", 1,
                    "coordinates out of range"},
        RefusedCase{"ExternalImage", kOpen + "<image xlink:href=\"http://example.invalid/a.png\" width=\"9\" "
                                             "height=\"9\"/>" + kLine + "</svg>",
                    "", 1, "the tool fetches nothing"},
        RefusedCase{"UseOfAnotherFile", kOpen + "<use xlink:href=\"other.svg#shape\"/>" + kLine + "</svg>", "", 1,
                    "the tool fetches nothing"},
        RefusedCase{"ExternalEntity",
                    "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" + kOpen +
                        "<title>&x;</title>" + kLine + "</svg>",
                    "", 1, "external entity"},
        RefusedCase{"StyleSheetImport",
                    kOpen + "<style>@import url(\"http://example.invalid/a.css\");</style>" + kLine + "</svg>", "", 1,
                    "imports a style sheet"},
        RefusedCase{"StyleSheetInstruction",
                    "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/css\" href=\"http://example.invalid/a.css\"?>" +
                        kOpen + kLine + "</svg>",
                    "", 1, "the tool fetches nothing"},
        RefusedCase{"ExternalFillPattern",
                    kOpen + "<path d=\"M10 10 L90 90 L10 90 Z\" fill=\"url(http://example.invalid/p.svg#p)\"/></svg>",
                    "", 1, "the tool fetches nothing"},
        RefusedCase{"UseOfItself", kOpen + "<g id=\"a\"><use xlink:href=\"#a\"/></g>" + kLine + "</svg>", "", 1,
                    "refer to each other in a loop"},
        RefusedCase{"TooSmallToMeasure", kOpen + "<path d=\"M0 0 L1e-8 1e-8\" stroke=\"black\"/></svg>", "", 1,
                    "too small to measure"},
        RefusedCase{"BrokenCompression", "\x1f\x8b\x08\x00 not really compressed", "", 1, "cannot be uncompressed"},
        RefusedCase{"TooManyDots", kOpen + kLine + "</svg>", "--dots 20000", 2, "--dots must lie from"},
        RefusedCase{"DotsNotANumber", kOpen + kLine + "</svg>", "--dots many", 2, "--dots needs a whole number"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
#endif
