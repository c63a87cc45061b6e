// Reading the definition file: the shared header (generic) and the dot data.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatDifficulty.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/format_test_support.h"

namespace {

// The complete, valid definition. Most failure tests cut single items out of a parsed copy, so the
// item removed is the only difference from a document that reads well.
std::string fixtureText() {
    return testing_support::readFile(testing_support::fixturePath("formats/caf.xml"));
}

using format_test::load;
using format_test::removeAll;

// The result of one read. The message is a copy, so it can still be compared after the autorelease
// pool has been drained.
struct Read {
    bool ok;
    std::string error;  // "" when none was left
};

template <class T>
Read readInto(T& object, pugi::xml_node node) {
    // Starting from null lets the helper tell whether the reader set a message; if it did not, the
    // result holds an empty text.
    engine::String* error = nullptr;
    const bool ok = object.fromXML(node, &error);
    return {ok, error ? error->str() : std::string()};
}

// Draining after each test keeps objects autoreleased in one test from piling up into the next.
// The locals of the test body are already destroyed by then.
class FormatDefinitionTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

// Null gets a text of its own, so a comparison with "" fails for a string that was never created.
std::string text(const engine::String* s) {
    return s ? s->str() : "<null>";
}

}  // namespace

TEST_F(FormatDefinitionTest, ReadsEveryFieldOfAValidDefinition) {
    pugi::xml_document doc;
    load(doc, fixtureText());
    BrLnkFormatPuzzle puzzle;
    const Read read = readInto(puzzle, doc.document_element());
    // Asserted, because the checks below follow pointers into objects that a failed read may have
    // left empty.
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.error, "");

    BrGenFormatHeader* header = puzzle.getHeader();
    EXPECT_EQ(text(header->getGuid()), "6f1c2a7e-0d44-4b1e-9c3a-5e2f00a1b7c9");
    EXPECT_EQ(text(header->getSerialNumber()), "SN-00417");
    EXPECT_EQ(text(header->getBuilderVersion()), "2.3.1");
    EXPECT_EQ(text(header->getCreationDate()), "2019-04-02T10:11:12Z");
    EXPECT_EQ(header->getFormatVersion()->getMajor(), 1);
    EXPECT_EQ(header->getFormatVersion()->getMinor(), 4);
    EXPECT_EQ(text(header->getCode()->getFamily()), "linkolo");
    EXPECT_EQ(text(header->getCode()->getVariant()), "1");
    EXPECT_EQ(text(header->getCode()->getModel()), "pic");
    EXPECT_EQ(text(header->getName()), "Little boat");
    EXPECT_EQ(header->getDifficulty(), 5);
    // The name is not a text of its own in the header: it follows from the number, 5 standing for
    // "Medium plus" in the difficulty table.
    EXPECT_EQ(text(header->getDifficultyName()), "Medium plus");

    // Text entries are applied after numeric ones: "author" ends up as text.
    engine::StringDictionary* properties = header->getProperties();
    ASSERT_EQ(properties->count(), 4u);
    EXPECT_EQ(properties->objectForKeyAs<engine::Integer>("difficulty")->getValue(), 5);
    EXPECT_EQ(properties->objectForKeyAs<engine::Integer>("dots")->getValue(), 6);
    EXPECT_EQ(text(properties->objectForKeyAs<engine::String>("name")), "Little boat");
    EXPECT_EQ(text(properties->objectForKeyAs<engine::String>("author")), "A. Maker");

    // The puzzle hands out its data through the generic type. The cast proves that it created the
    // dot data and not some other kind.
    auto* data = dynamic_cast<BrLnkFormatData*>(puzzle.getData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getDimensions()->getWidth(), 640);
    EXPECT_EQ(data->getDimensions()->getHeight(), 480);
    BrGenFormatPalette* palette = data->getPalette();
    EXPECT_EQ(palette->getSize(), 3);
    ASSERT_EQ(palette->getColors()->count(), 3u);
    // The colours as numbers, in the order of their ids; the loop checks that each id equals its
    // position.
    const std::uint32_t rgbs[] = {0xFF8000u, 0x00FF00u, 0x0000FFu};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* color = palette->getColors()->objectAtIndexAs<BrGenFormatColor>(i);
        EXPECT_EQ(color->getId(), static_cast<int>(i));
        EXPECT_EQ(color->getRgb(), rgbs[i]);
    }

    ASSERT_EQ(data->getPaths()->count(), 2u);
    auto* first = data->getPaths()->objectAtIndexAs<BrLnkFormatPath>(0);
    auto* second = data->getPaths()->objectAtIndexAs<BrLnkFormatPath>(1);
    EXPECT_EQ(first->getTotalPoints(), 4);  // as written, not the number of dots
    EXPECT_EQ(second->getTotalPoints(), 0);
    ASSERT_EQ(first->getDots()->count(), 3u);
    ASSERT_EQ(second->getDots()->count(), 1u);
    // Index 1 is the second dot of the path. Its negative angle and fractional radius check that
    // sign and fraction survive the read.
    auto* dot = first->getDots()->objectAtIndexAs<BrLnkFormatDot>(1);
    EXPECT_EQ(dot->getDotId(), 2);
    EXPECT_EQ(dot->getColorId(), 0);
    EXPECT_EQ(dot->getX(), 30);
    EXPECT_EQ(dot->getY(), 40);
    EXPECT_FLOAT_EQ(dot->getAngle(), -0.25f);
    EXPECT_FLOAT_EQ(dot->getRadius(), 8.5f);
    EXPECT_EQ(second->getDots()->objectAtIndexAs<BrLnkFormatDot>(0)->getDotId(), 4);
}

TEST_F(FormatDefinitionTest, FirstMissingRequiredItemStopsTheReadAndIsNamed) {
    // Each row removes items from the valid file and gives the exact message expected. A missing
    // element is reported as its first missing attribute, so dropping formatVersion or only its
    // major gives the same text. With variant and model both gone, variant is named, as it is read
    // first. Dropping the third colour is reported as a size error, because two colours no longer
    // match the declared 3. Faults in a dot carry the name of the data class, not that of the dot.
    struct Case {
        std::vector<const char*> remove;
        const char* error;
    } cases[] = {
        {{"/puzzle/header"}, "generic/format/BrGenFormatPuzzle::fromXML: header empty"},
        {{"//formatVersion"}, "generic/format/BrGenFormatVersion::fromXML: major empty"},
        {{"//formatVersion/@major"}, "generic/format/BrGenFormatVersion::fromXML: major empty"},
        {{"//formatVersion/@minor"}, "generic/format/BrGenFormatVersion::fromXML: minor empty"},
        {{"/puzzle/header/code"}, "generic/format/BrGenFormatCode::fromXML: family empty"},
        {{"/puzzle/header/code/@family"}, "generic/format/BrGenFormatCode::fromXML: family empty"},
        {{"/puzzle/header/code/@variant", "/puzzle/header/code/@model"},
         "generic/format/BrGenFormatCode::fromXML: variant empty"},
        {{"/puzzle/header/code/@model"}, "generic/format/BrGenFormatCode::fromXML: model empty"},
        {{"/puzzle/data"}, "linkolo/format/BrLnkFormatPuzzle::fromXML: data empty"},
        {{"//palette"}, "linkolo/format/BrLnkFormatData::fromXML: palette empty"},
        {{"//palette/@size"}, "generic/format/BrGenFormatPalette::fromXML: size empty"},
        {{"//color[3]/@id"}, "generic/format/BrGenFormatColor::fromXML: id empty"},
        {{"//color[2]/@rgb"}, "generic/format/BrGenFormatColor::fromXML: rgb empty"},
        {{"//color[3]"}, "generic/format/BrGenFormatPalette::fromXML: size empty"},
        {{"//source"}, "linkolo/format/BrLnkFormatData::fromXML: source empty"},
        {{"//dot[@id='3']/@id"}, "linkolo/format/BrLnkFormatData::fromXML: id empty"},
        {{"//dot[@id='3']/@color"}, "linkolo/format/BrLnkFormatData::fromXML: color empty"},
        {{"//dot[@id='3']/@x"}, "linkolo/format/BrLnkFormatData::fromXML: x empty"},
        {{"//dot[@id='3']/@y"}, "linkolo/format/BrLnkFormatData::fromXML: y empty"},
        {{"//dot[@id='3']/@angle"}, "linkolo/format/BrLnkFormatData::fromXML: angle empty"},
        {{"//dot[@id='3']/@radius"}, "linkolo/format/BrLnkFormatData::fromXML: radius empty"},
        {{"//dimensions"}, "generic/format/BrGenFormatData::fromXML: dimensions empty"},
        {{"//dimensions/@width"}, "generic/format/BrGenFormatDimensions::fromXML: width empty"},
        {{"//dimensions/@height"}, "generic/format/BrGenFormatDimensions::fromXML: height empty"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        // The file is parsed again for each row, since the removals change the document.
        load(doc, fixtureText());
        for (const char* xpath : c.remove) removeAll(doc, xpath);
        BrLnkFormatPuzzle puzzle;
        const Read read = readInto(puzzle, doc.document_element());
        EXPECT_FALSE(read.ok) << c.error;
        EXPECT_EQ(read.error, c.error);
        // The loop makes many objects within one test, so the pool is drained per row; the copied
        // message is no longer needed here.
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(FormatDefinitionTest, ValuesReadBeforeAFailureStay) {
    {
        // The header keeps its texts and the new, unread version.
        pugi::xml_document doc;
        load(doc, fixtureText());
        removeAll(doc, "//formatVersion/@major");
        BrLnkFormatPuzzle puzzle;
        EXPECT_FALSE(readInto(puzzle, doc.document_element()).ok);
        // These texts are read before the version, so they survive the failure there.
        EXPECT_EQ(text(puzzle.getHeader()->getSerialNumber()), "SN-00417");
        EXPECT_EQ(text(puzzle.getHeader()->getCreationDate()), "2019-04-02T10:11:12Z");
        // The file says minor 4, but reading stopped at the missing major, so the new version
        // object still has its initial 0.
        EXPECT_EQ(puzzle.getHeader()->getFormatVersion()->getMinor(), 0);
        // Never read, but present: later readers need no null checks.
        ASSERT_NE(puzzle.getHeader()->getCode()->getVariant(), nullptr);
        // The name belongs to the properties, which are read after the version and so were never
        // reached.
        EXPECT_EQ(text(puzzle.getHeader()->getName()), "");
    }
    {
        // A dot without "x" already holds its id and colour; earlier paths stay.
        pugi::xml_document doc;
        load(doc, fixtureText());
        removeAll(doc, "//dot[@id='4']/@x");
        BrLnkFormatData data;
        EXPECT_FALSE(readInto(data, doc.select_node("//data").node()).ok);
        // The second path failed and was not added, so the list holds complete paths only. The
        // palette is read before the paths and is whole.
        ASSERT_EQ(data.getPaths()->count(), 1u);
        EXPECT_EQ(data.getPalette()->getColors()->count(), 3u);
        // The same nodes are now read one level at a time: the path fails on its own, and so does
        // the dot, which shows the failure passing from the dot up to the data.
        BrLnkFormatPath path;
        EXPECT_FALSE(readInto(path, doc.select_node("//path[2]").node()).ok);
        BrLnkFormatDot dot;
        EXPECT_FALSE(readInto(dot, doc.select_node("//dot[@id='4']").node()).ok);
        EXPECT_EQ(dot.getDotId(), 4);
        EXPECT_EQ(dot.getColorId(), 2);
        // The initial value of x is -1. Id and colour were set before it, which fixes the reading
        // order as id, colour, x.
        EXPECT_EQ(dot.getX(), -1);
    }
    {
        // Dimensions are read last: their absence shows after palette and paths.
        pugi::xml_document doc;
        load(doc, fixtureText());
        removeAll(doc, "//dimensions");
        BrLnkFormatData data;
        EXPECT_FALSE(readInto(data, doc.select_node("//data").node()).ok);
        EXPECT_EQ(data.getPaths()->count(), 2u);
        EXPECT_EQ(data.getPalette()->getColors()->count(), 3u);
    }
}

TEST_F(FormatDefinitionTest, HeaderObjectsExistBeforeAnyRead) {
    // Nothing is read in this test, so what it finds comes from the constructors. Callers may rely
    // on these objects being present even for a header that was never filled.
    BrLnkFormatPuzzle puzzle;
    BrGenFormatHeader* header = puzzle.getHeader();
    for (engine::String* field :
         {header->getGuid(), header->getSerialNumber(), header->getName(), header->getBuilderVersion(),
          header->getCreationDate(), header->getCode()->getFamily(), header->getCode()->getVariant(),
          header->getCode()->getModel()}) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->str(), "");
    }
    ASSERT_NE(header->getFormatVersion(), nullptr);
    ASSERT_NE(header->getProperties(), nullptr);
    // An unset difficulty gives an empty name, not the "Not available" that stands at index 0 of
    // the table.
    EXPECT_EQ(text(header->getDifficultyName()), "");
    EXPECT_NE(puzzle.getData(), nullptr);
    EXPECT_EQ(BrGenFormatPuzzle().getData(), nullptr);  // the generic root has no data of its own
}

TEST_F(FormatDefinitionTest, PropertiesNameAndDifficulty) {
    // Only 1 to 7 have a name. Values outside that range, such as 8, 0 and -3, are kept as read
    // and the read still succeeds, but the name is empty. Without any properties the difficulty is
    // 0.
    struct Case {
        const char* properties;
        const char* name;
        int difficulty;
        const char* difficultyName;
    } cases[] = {
        {"", "", 0, ""},
        {"<properties><numeric name='difficulty' value='7'/></properties>", "", 7, "Very hard"},
        {"<properties><numeric name='difficulty' value='1'/></properties>", "", 1, "Ultra easy"},
        {"<properties><numeric name='difficulty' value='8'/></properties>", "", 8, ""},
        {"<properties><numeric name='difficulty' value='0'/></properties>", "", 0, ""},
        {"<properties><numeric name='difficulty' value='-3'/></properties>", "", -3, ""},
        // The name field takes the first match, the dictionary the last.
        {"<properties><text name='name'>One</text><text name='name'>Two</text></properties>", "One", 0, ""},
    };
    for (const Case& c : cases) {
        // Version and code are included because the read fails without them. The guid, serial
        // number, dates and properties are left out, and the read must still succeed, so they are
        // optional.
        const std::string xml = std::string("<header><formatVersion major='1' minor='0'/>") +
                                "<code family='f' variant='v' model='m'/>" + c.properties + "</header>";
        pugi::xml_document doc;
        load(doc, xml);
        BrGenFormatHeader header;
        ASSERT_TRUE(readInto(header, doc.document_element()).ok) << xml;
        EXPECT_EQ(text(header.getName()), c.name) << xml;
        EXPECT_EQ(header.getDifficulty(), c.difficulty) << xml;
        EXPECT_EQ(text(header.getDifficultyName()), c.difficultyName) << xml;
    }
    pugi::xml_document doc;
    load(doc,
         "<header><formatVersion major='1' minor='0'/><code family='f' variant='v' model='m'/>"
         "<properties><text name='name'>One</text><text name='name'>Two</text><numeric value='3'/></properties>"
         "</header>");
    // The same duplicate names as in the last row, now looked at through the dictionary: a later
    // entry replaces the earlier one, so "Two" remains while getName gave "One".
    BrGenFormatHeader header;
    ASSERT_TRUE(readInto(header, doc.document_element()).ok);
    EXPECT_EQ(text(header.getProperties()->objectForKeyAs<engine::String>("name")), "Two");
    // An entry without a name attribute is not dropped; it is stored under the empty key.
    EXPECT_EQ(header.getProperties()->objectForKeyAs<engine::Integer>("")->getValue(), 3);
}

TEST_F(FormatDefinitionTest, DifficultyTable) {
    EXPECT_EQ(BrGenFormatDifficulty::getMinValue(), 1);
    EXPECT_EQ(BrGenFormatDifficulty::getMaxValue(), 7);
    engine::Array* names = BrGenFormatDifficulty::getNames();
    // Seven levels and the entry for 0 make eight, so a difficulty from 1 to 7 is also its index
    // in this array.
    ASSERT_EQ(names->count(), 8u);
    // Both calls return the same object, so a change made to the array by one caller would be seen
    // by all.
    EXPECT_EQ(names, BrGenFormatDifficulty::getNames());  // built once
    EXPECT_EQ(text(names->objectAtIndexAs<engine::String>(0)), "Not available");
    EXPECT_EQ(text(names->objectAtIndexAs<engine::String>(5)), "Medium plus");
}

TEST_F(FormatDefinitionTest, RereadingReplacesPreviousValues) {
    pugi::xml_document doc;
    load(doc, fixtureText());
    BrLnkFormatPuzzle puzzle;
    ASSERT_TRUE(readInto(puzzle, doc.document_element()).ok);
    // Kept only to compare addresses and never followed, since the second read may have destroyed
    // the object. The comparison needs the new code object to be allocated while the old one still
    // lives, or the address could be used again.
    BrGenFormatCode* oldCode = puzzle.getHeader()->getCode();
    // The second read finds fewer paths than the first. A reader that added to its lists would end
    // with three paths and six colours instead of one and three.
    removeAll(doc, "//path[2]");
    ASSERT_TRUE(readInto(puzzle, doc.document_element()).ok);
    auto* data = static_cast<BrLnkFormatData*>(puzzle.getData());
    EXPECT_EQ(data->getPaths()->count(), 1u);
    EXPECT_EQ(data->getPalette()->getColors()->count(), 3u);
    EXPECT_NE(puzzle.getHeader()->getCode(), oldCode);  // a fresh code object per read
}

TEST_F(FormatDefinitionTest, PaletteColoursLandAtTheirIdAndBadIdsAreRejected) {
    // A colour is inserted at the index given by its id, so an id may not be negative or larger
    // than the number of colours already read. With one colour present, id 2 is refused, while a
    // second id 0 is allowed and pushes the first colour back. The size is compared with the count
    // after the colours are read, so a palette that is one short still holds both of its colours.
    // A size of 0 is valid and -1 is not.
    struct Case {
        const char* xml;
        bool ok;
        const char* error;
        std::vector<int> ids;  // ids by position after the read
    } cases[] = {
        {"<palette size='3'><color id='0' rgb='1'/><color id='1' rgb='2'/><color id='2' rgb='3'/></palette>",
         true,
         "",
         {0, 1, 2}},
        // An id equal to an earlier position shifts the later colours back.
        {"<palette size='2'><color id='0' rgb='1'/><color id='0' rgb='2'/></palette>", true, "", {0, 0}},
        {"<palette size='3'><color id='0' rgb='1'/><color id='1' rgb='2'/></palette>",
         false,
         "generic/format/BrGenFormatPalette::fromXML: size empty",
         {0, 1}},
        {"<palette size='-1'></palette>", false, "generic/format/BrGenFormatPalette::fromXML: size empty", {}},
        {"<palette size='0'></palette>", true, "", {}},
        {"<palette size='2'><color id='0' rgb='1'/><color id='2' rgb='2'/></palette>",
         false,
         "generic/format/BrGenFormatPalette::fromXML: id empty",
         {0}},
        {"<palette size='1'><color id='-1' rgb='1'/></palette>",
         false,
         "generic/format/BrGenFormatPalette::fromXML: id empty",
         {}},
        {"<palette size='1'><color id='2147483647' rgb='1'/></palette>",
         false,
         "generic/format/BrGenFormatPalette::fromXML: id empty",
         {}},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, c.xml);
        BrGenFormatPalette palette;
        const Read read = readInto(palette, doc.document_element());
        EXPECT_EQ(read.ok, c.ok) << c.xml;
        EXPECT_EQ(read.error, c.error) << c.xml;
        // Collected even after a failed read, because the colours accepted before the failure must
        // still be there.
        std::vector<int> ids;
        for (engine::Ref* item : *palette.getColors()) ids.push_back(static_cast<BrGenFormatColor*>(item)->getId());
        EXPECT_EQ(ids, c.ids) << c.xml;
    }
}

TEST_F(FormatDefinitionTest, RgbIsHexadecimalWithOptionalPrefix) {
    // Digits are taken until the first character that is not hexadecimal, so "12zz" gives 0x12,
    // and text without digits gives 0. Ten F digits are more than 32 bits hold and end as all
    // ones; clamping and keeping the low bits would both give that, so the row does not tell them
    // apart.
    struct Case {
        const char* rgb;
        std::uint32_t value;
    } cases[] = {
        {"FF8000", 0xFF8000u},
        {"0xff8000", 0xFF8000u},
        {"0X0000Ff", 0xFFu},
        {"12zz", 0x12u},
        {"", 0u},
        {"zz", 0u},
        {"0x", 0u},
        {"FFFFFFFFFF", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<color id='0' rgb='") + c.rgb + "'/>";
        pugi::xml_document doc;
        load(doc, xml);
        BrGenFormatColor color;
        // Even an empty or unreadable colour text is accepted. Only a missing attribute makes the
        // read fail.
        ASSERT_TRUE(readInto(color, doc.document_element()).ok);
        EXPECT_EQ(color.getRgb(), c.value) << c.rgb;
    }
}

TEST_F(FormatDefinitionTest, SourceWithoutPathsAndPathWithoutTotalPoints) {
    pugi::xml_document doc;
    // The source element has to be present but may be empty, and a palette of size 0 goes with it.
    load(doc, "<data><palette size='0'/><source/><dimensions width='1' height='2'/></data>");
    BrLnkFormatData data;
    ASSERT_TRUE(readInto(data, doc.document_element()).ok);
    EXPECT_EQ(data.getPaths()->count(), 0u);

    pugi::xml_document pathDoc;
    load(pathDoc, "<path><dot id='9' color='0' x='1' y='2' angle='0.5' radius='3'/></path>");
    BrLnkFormatPath path;
    ASSERT_TRUE(readInto(path, pathDoc.document_element()).ok);
    // The total is 0 although the path has one dot: a missing attribute gives the initial value
    // and is neither counted from the dots nor treated as an error.
    EXPECT_EQ(path.getTotalPoints(), 0);
    EXPECT_EQ(path.getDots()->count(), 1u);
}

TEST_F(FormatDefinitionTest, DotCopyAndHelpers) {
    pugi::xml_document doc;
    load(doc, "<dot id='12' color='3' x='5' y='6' angle='1.25' radius='7.5'/>");
    BrLnkFormatDot dot;
    ASSERT_TRUE(readInto(dot, doc.document_element()).ok);
    // The copy starts with one reference that belongs to the caller, which is why it is released
    // by hand below.
    BrLnkFormatDot* copy = dot.copy();
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_EQ(copy->getDotId(), 12);
    EXPECT_EQ(copy->getColorId(), 3);
    EXPECT_EQ(copy->getX(), 5);
    EXPECT_EQ(copy->getY(), 6);
    EXPECT_FLOAT_EQ(copy->getAngle(), 1.25f);
    EXPECT_FLOAT_EQ(copy->getRadius(), 7.5f);
    // Moving the copy must leave the original at 5, so the two share no coordinates. Negative
    // positions are accepted.
    copy->setNewXY(-4, 9);
    EXPECT_EQ(copy->getX(), -4);
    EXPECT_EQ(copy->getY(), 9);
    EXPECT_EQ(dot.getX(), 5);
    copy->release();
    // The id in its boxed form, holding the same number as getDotId.
    EXPECT_EQ(dot.oDotId()->getValue(), 12);

    pugi::xml_document out;
    pugi::xml_node node = out.append_child("dot");
    // Writing a dot reports success and leaves the node without children or attributes, so true
    // does not mean that anything was written.
    EXPECT_TRUE(dot.toXML(node));
    EXPECT_FALSE(node.first_child());
    EXPECT_FALSE(node.first_attribute());
}

TEST_F(FormatDefinitionTest, DotNumbersReadAsTheXmlLibraryConvertsThem) {
    // Plain decimals take a quicker road; every text must give what the XML
    // library's integer and real conversions give.
    const char* texts[] = {"0",    "7",      "-7",          "123456789",  "1234567890", "2147483647", "-2147483648",
                           "99999999999", "007", "-0",      " 5",         "+5",         "0x1F",       "5x",
                           "",     "-",      "1.5",         "-0.125",     "3.14159265", "1e3",        "-.5",
                           "2.",   "1.000000119", "16777217", "0.1",      "-3141.592",  "nan",        "12 "};
    // The texts cover both limits of 32 bits and a value beyond them, leading zeros, signs and
    // spaces, hexadecimal, trailing letters, exponents and missing digits. 16777217 is 2^24 + 1,
    // the first whole number that a float cannot hold, so it shows whether rounding agrees.
    for (const char* value : texts) {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("dot");
        // Each attribute is put in front of the earlier ones, so the list is written backwards to
        // end as id, color, x, y, angle, radius. All six carry the same text.
        for (const char* name : {"radius", "angle", "y", "x", "color", "id"}) node.prepend_attribute(name) = value;
        BrLnkFormatDot dot;
        // A null error pointer is allowed for callers that do not want the message. Odd or empty
        // text still reads as a number, because the attribute is there.
        ASSERT_TRUE(dot.fromXML(node, nullptr)) << value;
        const pugi::xml_attribute attribute = node.attribute("id");
        // The expected value is asked of the library at run time instead of being written down, so
        // the test keeps holding if the library's conversion changes along with the reader. One
        // attribute serves for all, as their texts are equal.
        EXPECT_EQ(dot.getDotId(), attribute.as_int()) << value;
        EXPECT_EQ(dot.getColorId(), attribute.as_int()) << value;
        EXPECT_EQ(dot.getX(), attribute.as_int()) << value;
        EXPECT_EQ(dot.getY(), attribute.as_int()) << value;
        const float real = attribute.as_float();
        // Only NaN differs from itself. An equality check would fail for it even when the reader
        // is right, so it is tested through that same property.
        if (real != real) {
            EXPECT_NE(dot.getAngle(), dot.getAngle()) << value;
        } else {
            // Compared without tolerance on purpose: a quicker conversion that is off by the last
            // bit must fail here.
            EXPECT_EQ(dot.getAngle(), real) << value;
            EXPECT_EQ(dot.getRadius(), real) << value;
        }
    }
    // The first attribute of a name counts, as with a look-up by name.
    pugi::xml_document doc;
    // The attribute "xx" begins like "x" and must not be taken for it, so names have to be
    // compared whole.
    ASSERT_TRUE(doc.load_string("<dot id=\"4\" color=\"1\" x=\"2\" y=\"3\" angle=\"0.5\" radius=\"2\" xx=\"9\"/>"));
    // The second "x" comes last; a reader that let later attributes overwrite earlier ones would
    // give 8 instead of 2.
    doc.child("dot").append_attribute("x") = 8;
    BrLnkFormatDot dot;
    ASSERT_TRUE(dot.fromXML(doc.child("dot"), nullptr));
    EXPECT_EQ(dot.getX(), 2);
    EXPECT_FLOAT_EQ(dot.getAngle(), 0.5f);
}
