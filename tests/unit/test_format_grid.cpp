// The framework's grid-puzzle elements: rows, grids, paths, pencil marks, hints, blocks.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "generic/format/BrGenFormatBlock.h"
#include "generic/format/BrGenFormatColorHint.h"
#include "generic/format/BrGenFormatGrid.h"
#include "generic/format/BrGenFormatPathGroup.h"
#include "generic/format/BrGenFormatPencilMark.h"
#include "tests/unit/format_test_support.h"

namespace {

using format_test::load;

// Copies an engine array into a vector that gtest can compare and print. A null array gives an
// empty vector, so the tests cannot tell a missing array from an empty one. The cast is unchecked:
// every element has to be an engine::String.
std::vector<std::string> strings(const engine::Array* array) {
    std::vector<std::string> out;
    if (!array) return out;
    for (engine::Ref* item : *array) out.push_back(static_cast<engine::String*>(item)->str());
    return out;
}

// Works for any type with fromXML(node, engine::String**). A null error becomes an empty string,
// so a successful read is compared with "". The message is copied out, and the result then no
// longer depends on how long the engine string lives.
template <class T>
std::string readError(T& object, pugi::xml_node node, bool* ok) {
    // Starts as null so that a reader which reports nothing yields the empty message.
    engine::String* error = nullptr;
    *ok = object.fromXML(node, &error);
    return error ? error->str() : std::string();
}

// format_raw writes neither indentation nor line breaks, so the expected XML can be given as one
// exact line. Attribute order counts in these comparisons.
std::string serialize(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

class FormatGridTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so the format objects on its stack are already
    // destroyed when the pool lets go of its own.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

}  // namespace

TEST_F(FormatGridTest, RowReadsYAndCellsAndNeedsText) {
    // A missing y reads as -1. Cells split on runs of blanks, so " 3  10 " gives two cells and no
    // empty ones. The third case still reports y as 5 although the read fails: y is stored before
    // the text is checked.
    struct Case {
        const char* xml;
        bool ok;
        const char* error;
        int y;
        std::vector<std::string> cells;
    } cases[] = {
        {"<row y='2'>3 1 4</row>", true, "", 2, {"3", "1", "4"}},
        {"<row> 3  10 </row>", true, "", -1, {"3", "10"}},
        {"<row y='5'></row>", false, "generic/format/BrGenFormatRow::fromXML: text() empty", 5, {}},
        {"<row/>", false, "generic/format/BrGenFormatRow::fromXML: text() empty", -1, {}},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, c.xml);
        BrGenFormatRow row;
        bool ok = false;
        EXPECT_EQ(readError(row, doc.document_element(), &ok), c.error) << c.xml;
        EXPECT_EQ(ok, c.ok) << c.xml;
        EXPECT_EQ(row.getY(), c.y) << c.xml;
        EXPECT_EQ(strings(row.getCells()), c.cells) << c.xml;
    }
    // The constructor takes a copy of the array. "b" is added to the source afterwards, and a row
    // sharing that array would show both cells.
    engine::Array* cells = engine::Array::create();
    cells->addObject(engine::String::create("a"));
    BrGenFormatRow copied(cells);
    cells->addObject(engine::String::create("b"));
    EXPECT_EQ(strings(copied.getCells()), std::vector<std::string>{"a"});
}

TEST_F(FormatGridTest, GridPlacesRowsByYAndRejectsImpossiblePositions) {
    // y is an insertion index, valid from 0 up to the number of rows already read; a row without y
    // goes to the end. Rows a and b without y, then c with y='1', give a, c, b. With one row
    // present, y='2' would leave a gap and is refused. An explicit -1 is refused too, although -1
    // is also what a row reports when y is missing.
    struct Case {
        const char* xml;
        bool ok;
        const char* error;
        std::vector<std::string> firstCells;  // first cell of each row, in array order
    } cases[] = {
        {"<g><row y='0'>a</row><row y='1'>b</row><row y='2'>c</row></g>", true, "", {"a", "b", "c"}},
        {"<g><row y='0'>a</row><row y='0'>b</row></g>", true, "", {"b", "a"}},
        {"<g><row>a</row><row>b</row><row y='1'>c</row></g>", true, "", {"a", "c", "b"}},
        {"<g><row y='0'>a</row><row y='2'>b</row></g>",
         false,
         "generic/format/BrGenFormatGrid::fromXML: y empty",
         {"a"}},
        {"<g><row y='-1'>a</row></g>", false, "generic/format/BrGenFormatGrid::fromXML: y empty", {}},
        {"<g><row y='99999999999'>a</row></g>", false, "generic/format/BrGenFormatGrid::fromXML: y empty", {}},
        {"<g><row>a</row><row/></g>", false, "generic/format/BrGenFormatRow::fromXML: text() empty", {"a"}},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, c.xml);
        BrGenFormatGrid grid;
        bool ok = false;
        EXPECT_EQ(readError(grid, doc.document_element(), &ok), c.error) << c.xml;
        EXPECT_EQ(ok, c.ok) << c.xml;
        // Rows read before a failure stay in the grid, which is why two failing cases still expect
        // "a". A row that fails its own read is not added, so each row here has a cell at index 0.
        std::vector<std::string> first;
        for (engine::Ref* row : *grid.getRows())
            first.push_back(strings(static_cast<BrGenFormatRow*>(row)->getCells())[0]);
        EXPECT_EQ(first, c.firstCells) << c.xml;
    }
}

TEST_F(FormatGridTest, GridWritesRowsNumberedByPositionAndReadsBackTheSame) {
    pugi::xml_document doc;
    // The second row also asks for position 0 and pushes the first one down; the third has no y
    // and is appended. The order becomes "3 4", "1 2", "5".
    load(doc, "<g><row y='0'>1 2</row><row y='0'>3 4</row><row>5</row></g>");
    BrGenFormatGrid grid;
    bool ok = false;
    readError(grid, doc.document_element(), &ok);
    ASSERT_TRUE(ok);
    pugi::xml_document out;
    // The caller creates and names the element, and toXML only fills it. The y values written are
    // the positions 0, 1, 2, not the 0 and 0 that were read.
    grid.toXML(out.append_child("grid"));
    EXPECT_EQ(serialize(out.first_child()),
              "<grid><row y=\"0\">3 4</row><row y=\"1\">1 2</row><row y=\"2\">5</row></grid>");

    // Written positions rise by one from 0, so each equals the row count at the moment it is read
    // back and is accepted. A second write must therefore give identical text.
    BrGenFormatGrid again;
    readError(again, out.first_child(), &ok);
    ASSERT_TRUE(ok);
    pugi::xml_document out2;
    again.toXML(out2.append_child("grid"));
    EXPECT_EQ(serialize(out2.first_child()), serialize(out.first_child()));
}

TEST_F(FormatGridTest, PathAndPathGroup) {
    pugi::xml_document doc;
    // A path needs a color but not an id, which defaults to -1. Unlike a row, it may have empty
    // text, and then has no cells.
    load(doc, "<paths><path color='4'>1 2 3</path><path color='2' id='7'></path></paths>");
    BrGenFormatPathGroup group;
    bool ok = false;
    EXPECT_EQ(readError(group, doc.document_element(), &ok), "");
    ASSERT_TRUE(ok);
    ASSERT_EQ(group.getPaths()->count(), 2u);
    auto* first = group.getPaths()->objectAtIndexAs<BrGenFormatPath>(0);
    auto* second = group.getPaths()->objectAtIndexAs<BrGenFormatPath>(1);
    EXPECT_EQ(first->getId(), -1);
    EXPECT_EQ(first->getColorId(), 4);
    EXPECT_EQ(strings(first->getCells()), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(second->getId(), 7);
    EXPECT_TRUE(strings(second->getCells()).empty());

    pugi::xml_document out;
    group.toXML(out.append_child("paths"));
    // The default id is written out as -1 rather than left away, and a path without cells becomes
    // a self-closing element.
    EXPECT_EQ(serialize(out.first_child()),
              "<paths><path color=\"4\" id=\"-1\">1 2 3</path><path color=\"2\" id=\"7\"/></paths>");

    // The group that already holds two paths is reused on purpose, to show that a new read
    // replaces the old content instead of adding to it.
    pugi::xml_document bad;
    load(bad, "<paths><path color='1'>5</path><path id='3'>6</path></paths>");
    EXPECT_EQ(readError(group, bad.document_element(), &ok), "generic/format/BrGenFormatPath::fromXML: color empty");
    EXPECT_FALSE(ok);
    EXPECT_EQ(group.getPaths()->count(), 1u);  // emptied, then the first path
}

TEST_F(FormatGridTest, PencilMark) {
    pugi::xml_document doc;
    load(doc, "<m index='12'>1 5 9</m>");
    BrGenFormatPencilMark mark;
    bool ok = false;
    readError(mark, doc.document_element(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(mark.getIndex(), 12);
    EXPECT_EQ(strings(mark.getMarks()), (std::vector<std::string>{"1", "5", "9"}));
    pugi::xml_document out;
    mark.toXML(out.append_child("m"));
    EXPECT_EQ(serialize(out.first_child()), "<m index=\"12\">1 5 9</m>");

    pugi::xml_document bad;
    // The marks are present here, so the missing index alone makes the read fail.
    load(bad, "<m>1</m>");
    EXPECT_EQ(readError(mark, bad.document_element(), &ok),
              "generic/format/BrGenFormatPencilMark::fromXML: index empty");
    EXPECT_FALSE(ok);
}

TEST_F(FormatGridTest, ColorHintNeedsAllThreeAndStoresNoneOtherwise) {
    // All three attributes are checked before any is stored: without x, the valid y='2' still
    // leaves getY() at -1. The color default is 0, while the coordinates default to -1.
    struct Case {
        const char* xml;
        const char* error;
        int x, y, color;
    } cases[] = {
        {"<h x='1' y='2' color='3'/>", "", 1, 2, 3},
        {"<h y='2' color='3'/>", "generic/format/BrGenFormatColorHint::fromXML: x empty", -1, -1, 0},
        {"<h x='1' color='3'/>", "generic/format/BrGenFormatColorHint::fromXML: y empty", -1, -1, 0},
        {"<h x='1' y='2'/>", "generic/format/BrGenFormatColorHint::fromXML: color empty", -1, -1, 0},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, c.xml);
        BrGenFormatColorHint hint;
        bool ok = false;
        EXPECT_EQ(readError(hint, doc.document_element(), &ok), c.error) << c.xml;
        // A case without an expected message is one that must succeed, so the table needs no
        // separate ok column.
        EXPECT_EQ(ok, *c.error == '\0');
        EXPECT_EQ(hint.getX(), c.x);
        EXPECT_EQ(hint.getY(), c.y);
        EXPECT_EQ(hint.getColor(), c.color);
    }
}

TEST_F(FormatGridTest, BlockSumTypeAndCells) {
    // sum wins over value when both are given: 7, not 12. With neither, the block still reads, and
    // its sum is -1. The failing cases show the order of work: a missing type stops before sum='3'
    // is stored, while empty text is found only after it.
    struct Case {
        const char* xml;
        const char* error;
        int sum, x, y;
        std::vector<std::string> cells;
    } cases[] = {
        {"<b type='cage' value='12'>1 2</b>", "", 12, -1, -1, {"1", "2"}},
        {"<b type='cage' sum='7' value='12' x='3' y='4'>5</b>", "", 7, 3, 4, {"5"}},
        {"<b type='cage'>5 6</b>", "", -1, -1, -1, {"5", "6"}},
        {"<b sum='3'>5</b>", "generic/format/BrGenFormatBlock::fromXML: type empty", -1, -1, -1, {}},
        {"<b type='cage' sum='3'></b>", "generic/format/BrGenFormatBlock::fromXML: text() empty", 3, -1, -1, {}},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, c.xml);
        BrGenFormatBlock block;
        bool ok = false;
        EXPECT_EQ(readError(block, doc.document_element(), &ok), c.error) << c.xml;
        EXPECT_EQ(ok, *c.error == '\0') << c.xml;
        EXPECT_EQ(block.getSum(), c.sum) << c.xml;
        EXPECT_EQ(block.getX(), c.x) << c.xml;
        EXPECT_EQ(block.getY(), c.y) << c.xml;
        EXPECT_EQ(strings(block.getCells()), c.cells) << c.xml;
        // The type is compared only after a successful read, since one failing case has no type at
        // all.
        if (ok) {
            EXPECT_EQ(block.getType()->str(), "cage");
        }
    }
}
