// Hostile files: every reader ends in an error or in defaults, never a crash.
// The inputs are built here rather than committed; the test timeout bounds
// how long each may take.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <pugixml.hpp>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatGrid.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"

namespace {

// A header that the reader accepts, for cases where only the data part is under test. It has no
// properties.
const char* const kHeader =
    "<header><serialNumber>S</serialNumber><formatVersion major='1' minor='0'/>"
    "<code family='f' variant='1' model='m'/></header>";

// The pieces are pasted in without escaping, so that broken bytes and duplicate attributes reach
// the parser exactly as a case wrote them.
std::string definition(const std::string& header, const std::string& data) {
    return "<puzzle>" + header + "<data>" + data + "</data></puzzle>";
}

// Puts all openings before inner and all closings after it: "<x>", "</x>", depth 2 and "a" give
// <x><x>a</x></x>. It loops instead of recursing, so building the input uses no deep stack. depth
// must not be negative, because the cast to size_t would turn it into a huge size.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "") {
    std::string text;
    // Reserves the exact final length, 7 million bytes for a million levels of <x></x>, so the
    // string does not regrow while it is filled.
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth) + inner.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// 64u << 20 is 67,108,864 digits. The string is built on first use and then shared by reference,
// but each use inside an XML text still copies it.
const std::string& hugeDigits() {
    static const std::string digits(64u << 20, '9');
    return digits;
}

// Keeps the XML parser's verdict apart from the format reader's, so a test can show that a bad
// file really got as far as the reader.
struct Outcome {
    bool parsed;
    bool ok;
    std::string error;
};

// Parses the text and hands its root to the given callable. The callable runs even if parsing
// failed, so it must cope with an empty node. The document is destroyed on return, so whatever a
// test checks later has to live in the object read, not in the XML nodes.
template <class Reader>
Outcome readText(const std::string& xml, Reader read) {
    pugi::xml_document doc;
    const bool parsed = static_cast<bool>(doc.load_buffer(xml.data(), xml.size()));
    engine::String* error = nullptr;
    const bool ok = read(doc.document_element(), &error);
    return {parsed, ok, error ? error->str() : std::string()};
}

class FormatHostileTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

}  // namespace

TEST_F(FormatHostileTest, AMillionLevelsOfNesting) {
    const int depth = 1000000;
    {
        // Deep inside the header's properties and around the data: nothing deep is looked at.
        const std::string header =
            "<header><formatVersion major='1' minor='0'/><code family='f' variant='1' "
            "model='m'/><properties>" +
            nested("<text name='name'>", "</text>", depth) + "</properties></header>";
        BrLnkFormatPuzzle puzzle;
        // The data holds neither dimensions nor a palette, and the palette is what gets reported.
        // Reaching that error also shows that the header was accepted without a serial number and
        // despite its deep properties.
        const Outcome out = readText(definition(header, nested("<x>", "</x>", depth)),
                                     [&](pugi::xml_node n, engine::String** e) { return puzzle.fromXML(n, e); });
        // Without this check, a parser refusing the depth would leave the reader untested.
        EXPECT_TRUE(out.parsed);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "linkolo/format/BrLnkFormatData::fromXML: palette empty");
        EXPECT_EQ(puzzle.getHeader()->getName()->str(), "");  // the outer text holds elements only
    }
    {
        BrLnkFormatSave save;
        // Only the outermost path is a direct child of the solution, and "1 2" sits in the
        // innermost one. The reader must therefore find one path without dots; a search through
        // all descendants would find a million.
        const std::string xml = "<s><header><time total='3'/><flags/><code/></header><data><solution>" +
                                nested("<path>", "</path>", depth, "1 2") + "</solution></data></s>";
        const Outcome out = readText(xml, [&](pugi::xml_node n, engine::String** e) { return save.fromXML(n, e); });
        EXPECT_TRUE(out.parsed);
        EXPECT_TRUE(out.ok);
        ASSERT_EQ(save.getSolution()->getPaths()->count(), 1u);
        EXPECT_EQ(save.getSolution()->getPaths()->objectAtIndexAs<BrLnkFormatSavePath>(0)->getDots()->count(), 0u);
    }
}

TEST_F(FormatHostileTest, A64MegabyteAttribute) {
    {
        // Huge numbers clamp; the palette's size then cannot match.
        BrLnkFormatData data;
        // The digits are used three times, so this text is about 192 MB. The data element is read
        // directly, without a puzzle around it.
        const std::string xml = "<data><dimensions width='" + hugeDigits() + "' height='1'/><palette size='" +
                                hugeDigits() + "'><color id='0' rgb='" + hugeDigits() + "'/></palette><source/></data>";
        const Outcome out = readText(xml, [&](pugi::xml_node n, engine::String** e) { return data.fromXML(n, e); });
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "generic/format/BrGenFormatPalette::fromXML: size empty");
        // The size is stored before it is compared with the number of colors read, here 1, so the
        // clamped value can still be seen after the failure.
        EXPECT_EQ(data.getPalette()->getSize(), INT_MAX);
        ASSERT_EQ(data.getPalette()->getColors()->count(), 1u);
        // The color is unsigned, so it clamps to the largest 32-bit unsigned value and not to
        // INT_MAX.
        EXPECT_EQ(data.getPalette()->getColors()->objectAtIndexAs<BrGenFormatColor>(0)->getRgb(), 0xFFFFFFFFu);
    }
    {
        // A huge text attribute is just text.
        BrLnkFormatSave save;
        // There is no data element, so the read must fail, but only after the header values have
        // been stored. That lets the checks below look at them.
        const std::string xml = "<s><header><time firstSave='" + hugeDigits() + "' total='" + hugeDigits() +
                                "'/><flags solved='" + hugeDigits() + "'/><code serial='x'/></header></s>";
        const Outcome out = readText(xml, [&](pugi::xml_node n, engine::String** e) { return save.fromXML(n, e); });
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "linkolo/format/BrLnkFormatSave::fromXML: solution empty");
        // The text is kept at its full length, without truncation.
        EXPECT_EQ(save.getFirstSave()->length(), hugeDigits().size());
        EXPECT_EQ(save.getTotal(), INT_MAX);
        EXPECT_FALSE(save.getSolved());  // only a leading 1, t, T, y or Y is true
    }
}

TEST_F(FormatHostileTest, DoctypeEntitiesAreNotExpanded) {
    // Each entity stands for ten of the one before. a0 has 10 characters, a1 would have 100, and
    // a9 would grow to 10 billion if it were expanded.
    std::string doctype = "<!DOCTYPE puzzle [<!ENTITY a0 'aaaaaaaaaa'>";
    for (int i = 1; i < 10; ++i) {
        doctype += "<!ENTITY a" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j) doctype += "&a" + std::to_string(i - 1) + ";";
        doctype += "'>";
    }
    doctype += "]>";
    const std::string header =
        "<header><serialNumber>&a9;</serialNumber><formatVersion major='1' minor='0'/>"
        "<code family='&a9;' variant='1' model='m'/><properties><text name='name'>&a9;</text></properties></header>";
    // A palette of size 0 without colors and an empty source are valid, so the whole file is read
    // and the three texts can be checked.
    const std::string xml =
        doctype + definition(header, "<dimensions width='1' height='1'/><palette size='0'/><source/>");
    BrLnkFormatPuzzle puzzle;
    const Outcome out = readText(xml, [&](pugi::xml_node n, engine::String** e) { return puzzle.fromXML(n, e); });
    EXPECT_TRUE(out.parsed);
    EXPECT_TRUE(out.ok) << out.error;
    // pugixml does not use entities declared in a DOCTYPE, so the reference stays as its four
    // literal characters. The same holds in an attribute and in a property text.
    EXPECT_EQ(puzzle.getHeader()->getSerialNumber()->str(), "&a9;");
    EXPECT_EQ(puzzle.getHeader()->getCode()->getFamily()->str(), "&a9;");
    EXPECT_EQ(puzzle.getHeader()->getName()->str(), "&a9;");
}

TEST_F(FormatHostileTest, InvalidUtf8DuplicateAttributesAndOverflowingNumbers) {
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
        const char* error;
        // May be null when the error message says enough.
        std::function<void(const BrLnkFormatPuzzle&)> check;
    };
    // The cast is unchecked and relies on the puzzle reader having stored a BrLnkFormatData. The
    // checks capture this lambda by reference, so it has to be declared before the table and
    // outlive it.
    auto data = [](const BrLnkFormatPuzzle& p) { return static_cast<BrLnkFormatData*>(p.getData()); };
    const std::string validData =
        "<dimensions width='10' height='20'/><palette size='1'><color id='0' rgb='FF'/></palette>"
        "<source><path totalPoints='1'><dot id='1' color='0' x='1' y='2' angle='0' radius='1'/></path></source>";
    const Case cases[] = {
        {"invalid UTF-8 in texts and names",
         definition("<header><serialNumber>\xff\xfe\xc3</serialNumber><formatVersion major='1' minor='0'/>"
                    "<code family='\x80\x81' variant='1' model='m'/><properties><text name='\xc0'>\xed\xa0\x80</text>"
                    "</properties></header>",
                    validData),
         true, "",
         [](const BrLnkFormatPuzzle& p) {
             // The bytes come through unchanged: they are neither refused nor replaced. The
             // property is counted even though its name is not valid UTF-8 either.
             EXPECT_EQ(p.getHeader()->getSerialNumber()->str(), "\xff\xfe\xc3");
             EXPECT_EQ(p.getHeader()->getProperties()->count(), 1u);
         }},
        {"duplicate attributes: the first one counts",
         definition(kHeader,
                    "<dimensions width='10' width='-5' height='20'/><palette size='1' size='7'>"
                    "<color id='0' id='4' rgb='FF'/></palette><source/>"),
         true, "",
         [&](const BrLnkFormatPuzzle& p) {
             // Width 10 comes before -5. The palette matters more: its first size, 1, fits the
             // single color, while 7 would have made the read fail.
             EXPECT_EQ(data(p)->getDimensions()->getWidth(), 10);
             EXPECT_EQ(data(p)->getPalette()->getSize(), 1);
         }},
        {"overflowing colour id is out of place",
         definition(kHeader,
                    "<dimensions width='1' height='1'/><palette size='1'><color id='99999999999' rgb='1'/></palette>"
                    "<source/>"),
         false, "generic/format/BrGenFormatPalette::fromXML: id empty",
         [&](const BrLnkFormatPuzzle& p) { EXPECT_EQ(data(p)->getPalette()->getColors()->count(), 0u); }},
        {"overflowing dot numbers clamp",
         definition(kHeader,
                    "<dimensions width='-99999999999' height='99999999999'/><palette size='0'/><source>"
                    "<path totalPoints='99999999999'><dot id='-99999999999' color='1e40' x='0x7fffffffff' y='+7'"
                    " angle='1e999' radius='-1e999'/></path></source>"),
         true, "",
         [&](const BrLnkFormatPuzzle& p) {
             // The reader accepts a negative width: it limits values to the range of int but does
             // not check that they make sense as dimensions.
             EXPECT_EQ(data(p)->getDimensions()->getWidth(), INT_MIN);
             EXPECT_EQ(data(p)->getDimensions()->getHeight(), INT_MAX);
             auto* path = data(p)->getPaths()->objectAtIndexAs<BrLnkFormatPath>(0);
             EXPECT_EQ(path->getTotalPoints(), INT_MAX);
             auto* dot = path->getDots()->objectAtIndexAs<BrLnkFormatDot>(0);
             EXPECT_EQ(dot->getDotId(), INT_MIN);
             // An x attribute may be hexadecimal, and 0x7fffffffff is beyond int, so it clamps as
             // well. The dot's color, angle and radius are extreme too, but here they only have to
             // leave the read successful.
             EXPECT_EQ(dot->getX(), INT_MAX);
             EXPECT_EQ(dot->getY(), 7);
         }},
        {"a huge palette size is only compared, never allocated",
         definition(kHeader, "<dimensions width='1' height='1'/><palette size='2147483647'/><source/>"), false,
         "generic/format/BrGenFormatPalette::fromXML: size empty", nullptr},
    };
    for (const Case& c : cases) {
        BrLnkFormatPuzzle puzzle;
        const Outcome out = readText(c.xml, [&](pugi::xml_node n, engine::String** e) { return puzzle.fromXML(n, e); });
        EXPECT_TRUE(out.parsed) << c.what;
        EXPECT_EQ(out.ok, c.ok) << c.what;
        EXPECT_EQ(out.error, c.error) << c.what;
        // Calling an empty std::function would throw, and the last case has no check.
        if (c.check) c.check(puzzle);
        // Drains after each case while the puzzle is still alive, so pooled objects do not pile up
        // across the table. The check has to come first, and what the puzzle keeps must not depend
        // on the pool.
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(FormatHostileTest, SaveAndGridNumbersThatOverflow) {
    BrLnkFormatSave save;
    // Ids in a path's text are read as decimal only: 0x10 stops at the x and gives 0, unlike the
    // hexadecimal x attribute of a dot. It still counts as an entry, so there are three.
    const Outcome saved = readText(
        "<s><header><time total='-99999999999'/><flags solved='1'/><code/></header>"
        "<data><solution><path>99999999999 -99999999999 0x10</path></solution></data></s>",
        [&](pugi::xml_node n, engine::String** e) { return save.fromXML(n, e); });
    EXPECT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(save.getTotal(), INT_MIN);  // the puzzle object reads a negative total as 0
    engine::Array* ids = save.getSolution()->getPaths()->objectAtIndexAs<BrLnkFormatSavePath>(0)->getDots();
    ASSERT_EQ(ids->count(), 3u);
    EXPECT_EQ(ids->objectAtIndexAs<engine::Integer>(0)->getValue(), INT_MAX);
    EXPECT_EQ(ids->objectAtIndexAs<engine::Integer>(1)->getValue(), INT_MIN);
    EXPECT_EQ(ids->objectAtIndexAs<engine::Integer>(2)->getValue(), 0);

    BrGenFormatGrid grid;
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1, a valid position after one
    // row, and the bad row would slip in. The expected error shows that the value does not wrap
    // around, and the first row stays.
    const Outcome gridOut = readText("<g><row>1</row><row y='4294967297'>2</row></g>",
                                     [&](pugi::xml_node n, engine::String** e) { return grid.fromXML(n, e); });
    EXPECT_FALSE(gridOut.ok);
    EXPECT_EQ(gridOut.error, "generic/format/BrGenFormatGrid::fromXML: y empty");
    EXPECT_EQ(grid.getRows()->count(), 1u);
}
