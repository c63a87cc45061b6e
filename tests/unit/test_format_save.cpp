// The save record: generic header fields and the dot game's drawn chains.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/format_test_support.h"

namespace {

// Checks how a save record travels between XML and the BrGenFormatSave, BrLnkFormatSave and
// BrLnkFormatSavePath objects. Reading tests load the fixture or a small literal, sometimes with
// nodes removed, call fromXML and compare the getters and the nested id lists. Writing tests call
// toXML on a node they have appended, then compare the serialized text or parse it into a second
// record. Objects left to the autorelease pool live until the fixture drains it in TearDown, so
// the helpers copy what they return into std types.
std::string fixtureText() {
    return testing_support::readFile(testing_support::fixturePath("formats/save.xml"));
}

using format_test::load;
using format_test::removeAll;

// Success and message travel separately: the result is "" when fromXML set no error, so a test has
// to check both the text and ok.
std::string errorOf(BrGenFormatSave& save, pugi::xml_node node, bool* ok) {
    engine::String* error = nullptr;
    *ok = save.fromXML(node, &error);
    return error ? error->str() : std::string();
}

// Null becomes "<null>", which keeps a value that was never set apart from an empty one and lets a
// failed comparison print instead of crash.
std::string text(const engine::String* s) {
    return s ? s->str() : "<null>";
}

// Unpacks solution, paths and dots into plain vectors that gtest can compare and print. The casts
// are unchecked, so each item has to be a BrLnkFormatSavePath and each dot an Integer, and neither
// the solution nor its paths may be null.
std::vector<std::vector<int>> chains(BrLnkFormatSave& save) {
    std::vector<std::vector<int>> out;
    for (engine::Ref* item : *save.getSolution()->getPaths()) {
        std::vector<int> ids;
        for (engine::Ref* id : *static_cast<BrLnkFormatSavePath*>(item)->getDots())
            ids.push_back(static_cast<engine::Integer*>(id)->getValue());
        out.push_back(ids);
    }
    return out;
}

// Keeps the order of the ids; an empty vector gives an empty array, not null.
engine::Array* boxed(const std::vector<int>& ids) {
    engine::Array* array = engine::Array::create();
    for (int id : ids) array->addObject(engine::Integer::create(id));
    return array;
}

// pugixml adds the XML declaration itself when the document has none, which is why expected texts
// start with it.
std::string serialize(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "\t");
    return out.str();
}

class FormatSaveTest : public ::testing::Test {
protected:
    // The records declared in a test body are destroyed before this runs, so draining only gives
    // up the references the pool itself holds.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

}  // namespace

TEST_F(FormatSaveTest, ReadsTheRecordAndTheChains) {
    pugi::xml_document doc;
    load(doc, fixtureText());
    BrLnkFormatSave save;
    bool ok = false;
    EXPECT_EQ(errorOf(save, doc.document_element(), &ok), "");
    // Stops here on a failed read, since the values below would then only report the same failure
    // again.
    ASSERT_TRUE(ok);
    EXPECT_EQ(text(save.getFirstSave()), "2020-01-01T08:00:00Z");
    EXPECT_EQ(text(save.getLastSave()), "2020-01-02T09:30:00Z");
    EXPECT_EQ(save.getTotal(), 754);
    EXPECT_FALSE(save.getSolved());
    EXPECT_EQ(text(save.getFamilyRef()), "linkolo");
    EXPECT_EQ(text(save.getVariantRef()), "1");
    EXPECT_EQ(text(save.getMemberRef()), "m-42");
    EXPECT_EQ(text(save.getSerial()), "SN-00417");
    // Extra spaces make no ids; an empty path is a path with none.
    EXPECT_EQ(chains(save), (std::vector<std::vector<int>>{{1, 2, 3}, {7, 8}, {}}));
}

// Each case removes one node and expects the first gap on the way to be named. The generic header
// is read before the solution, so the prefix of the message tells which class gave up. Removing
// "data" as a whole gives the same message as removing "solution" alone.
TEST_F(FormatSaveTest, MissingPartsAreNamedAndEarlierValuesStay) {
    struct Case {
        const char* remove;
        const char* error;
    } cases[] = {
        {"/ssavn:save/header", "generic/format/BrGenFormatSave::fromXML: header empty"},
        {"//time", "generic/format/BrGenFormatSave::fromXML: time empty"},
        {"//flags", "generic/format/BrGenFormatSave::fromXML: flags empty"},
        {"//header/code", "generic/format/BrGenFormatSave::fromXML: code empty"},
        {"//solution", "linkolo/format/BrLnkFormatSave::fromXML: solution empty"},
        {"/ssavn:save/data", "linkolo/format/BrLnkFormatSave::fromXML: solution empty"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        load(doc, fixtureText());
        removeAll(doc, c.remove);
        BrLnkFormatSave save;
        // Starts as true so that the false below can only come from fromXML.
        bool ok = true;
        EXPECT_EQ(errorOf(save, doc.document_element(), &ok), c.error);
        EXPECT_FALSE(ok) << c.remove;
    }
    // Without "flags": the times and the total are already in.
    pugi::xml_document doc;
    load(doc, fixtureText());
    removeAll(doc, "//flags");
    BrGenFormatSave save;
    bool ok = true;
    errorOf(save, doc.document_element(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text(save.getFirstSave()), "2020-01-01T08:00:00Z");
    EXPECT_EQ(text(save.getLastSave()), "2020-01-02T09:30:00Z");
    EXPECT_EQ(save.getTotal(), 754);
    // "code" is read after "flags", so the serial was never reached although the fixture has one.
    EXPECT_EQ(save.getSerial(), nullptr);
}

// A null node counts as a successful read: no error is set and the fields keep the values they
// were constructed with. The path list is then an empty array rather than null.
TEST_F(FormatSaveTest, AnAbsentRootReadsNothing) {
    BrLnkFormatSave save;
    bool ok = false;
    EXPECT_EQ(errorOf(save, pugi::xml_node(), &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(save.getFirstSave(), nullptr);
    EXPECT_EQ(save.getSerial(), nullptr);
    EXPECT_EQ(save.getTotal(), 0);
    EXPECT_FALSE(save.getSolved());
    EXPECT_EQ(save.getSolution()->getPaths()->count(), 0u);
}

// pugixml looks only at the first character: 1, t, T, y and Y mean true. So "Yes" and "T" are
// true, while "2" and the empty text are false.
TEST_F(FormatSaveTest, SolvedFlagUsesTheLibraryBooleanConversion) {
    struct Case {
        const char* value;
        bool solved;
    } cases[] = {{"true", true}, {"false", false}, {"1", true},   {"Yes", true}, {"T", true},
                 {"0", false},   {"", false},      {"no", false}, {"2", false}};
    for (const Case& c : cases) {
        pugi::xml_document doc;
        // The root's name is not checked, and the attributes of "time" and "code" may be absent,
        // but the elements themselves have to exist or the read fails before it ends. The generic
        // record does not ask for "data".
        load(doc, std::string("<r><header><time/><flags solved='") + c.value + "'/><code/></header></r>");
        BrGenFormatSave save;
        bool ok = false;
        errorOf(save, doc.document_element(), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(save.getSolved(), c.solved) << c.value;
    }
}

TEST_F(FormatSaveTest, AnEmptyRecordWritesEmptyAttributesInOrder) {
    pugi::xml_document doc;
    // toXML fills the node it is given, so the caller chooses the name of the root.
    pugi::xml_node root = doc.append_child("ssavn:save");
    BrLnkFormatSave save;
    EXPECT_TRUE(save.toXML(root));
    // Compares the whole text, so a changed order of elements or attributes fails here. Null
    // strings are written as empty attributes, not left out.
    EXPECT_EQ(serialize(doc),
              "<?xml version=\"1.0\"?>\n"
              "<ssavn:save>\n"
              "\t<header>\n"
              "\t\t<time firstSave=\"\" lastSave=\"\" total=\"0\" />\n"
              "\t\t<flags solved=\"false\" />\n"
              "\t\t<code familyRef=\"\" variantRef=\"\" memberRef=\"\" serial=\"\" />\n"
              "\t</header>\n"
              "\t<data>\n"
              "\t\t<solution />\n"
              "\t</data>\n"
              "</ssavn:save>\n");
    // The generic record alone leaves "data" empty for the game to fill.
    pugi::xml_document generic;
    BrGenFormatSave plain;
    plain.toXML(generic.append_child("root"));
    EXPECT_FALSE(generic.child("root").child("data").first_child());
    EXPECT_EQ(std::string(generic.child("root").first_child().name()), "header");
}

TEST_F(FormatSaveTest, WriteThenReadGivesTheSameRecordAndChains) {
    BrLnkFormatSave save;
    save.setFirstSave(engine::String::create("2021-05-05T05:05:05Z"));
    save.setLastSave(engine::String::create("2021-06-06T06:06:06Z"));
    save.setFamilyRef(engine::String::create("linkolo"));
    save.setVariantRef(engine::String::create("3"));
    // Quotes, the ampersand and angle brackets have to be escaped on writing and restored on
    // parsing.
    save.setMemberRef(engine::String::create("member \"quoted\" & <odd>"));
    save.setSerial(engine::String::create("SN-9"));
    save.setTotal(2147483647);
    save.setSolved(true);
    engine::Array* paths = engine::Array::create();
    // Covers a falling order, a negative id, zero, the largest int, an empty path between others
    // and a path of one id.
    for (const std::vector<int>& ids : std::vector<std::vector<int>>{{5, 4, 3}, {-2, 0, 2147483647}, {}, {11}}) {
        // The pool takes over the reference that new created, so the test needs no release of its
        // own.
        auto* path = engine::autoreleased(new BrLnkFormatSavePath());
        path->setDots(boxed(ids));
        paths->addObject(path);
    }
    paths->addObject(engine::String::create("not a path"));  // skipped when writing
    save.getSolution()->setPaths(paths);

    pugi::xml_document doc;
    save.toXML(doc.append_child("ssavn:save"));
    pugi::xml_document reread;
    // Goes through text instead of the tree in memory, so that escaping and parsing are part of
    // the round trip.
    load(reread, serialize(doc));

    BrLnkFormatSave copy;
    bool ok = false;
    EXPECT_EQ(errorOf(copy, reread.document_element(), &ok), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(text(copy.getFirstSave()), "2021-05-05T05:05:05Z");
    EXPECT_EQ(text(copy.getLastSave()), "2021-06-06T06:06:06Z");
    EXPECT_EQ(text(copy.getFamilyRef()), "linkolo");
    EXPECT_EQ(text(copy.getVariantRef()), "3");
    EXPECT_EQ(text(copy.getMemberRef()), "member \"quoted\" & <odd>");
    EXPECT_EQ(text(copy.getSerial()), "SN-9");
    EXPECT_EQ(copy.getTotal(), 2147483647);
    EXPECT_TRUE(copy.getSolved());
    // Five items went in and four paths come back: the string leaves no trace, while the empty
    // path keeps its place.
    EXPECT_EQ(chains(copy), (std::vector<std::vector<int>>{{5, 4, 3}, {-2, 0, 2147483647}, {}, {11}}));
}

// Null paths and a null solution both still write the "solution" element. It has to be there,
// because fromXML fails with "solution empty" without it.
TEST_F(FormatSaveTest, NoPathsGiveAnEmptySolution) {
    BrLnkFormatSave save;
    save.getSolution()->setPaths(nullptr);
    pugi::xml_document doc;
    save.toXML(doc.append_child("ssavn:save"));
    pugi::xml_node solution = doc.select_node("/ssavn:save/data/solution").node();
    ASSERT_TRUE(solution);
    EXPECT_FALSE(solution.first_child());

    BrLnkFormatSave none;
    none.setSolution(nullptr);
    pugi::xml_document other;
    none.toXML(other.append_child("ssavn:save"));
    EXPECT_TRUE(other.select_node("/ssavn:save/data/solution"));
}

TEST_F(FormatSaveTest, ASaveOfAClearedBoardFailsAtTheSolutionButKeepsTheRecord) {
    pugi::xml_document doc;
    load(doc, fixtureText());
    pugi::xml_node root = doc.document_element();
    root.remove_child("data");
    // "data" exists but holds another element, so the lookup of "solution" fails after the generic
    // part has already been read.
    root.append_child("data").append_child("empty");
    BrLnkFormatSave save;
    bool ok = true;
    EXPECT_EQ(errorOf(save, root, &ok), "linkolo/format/BrLnkFormatSave::fromXML: solution empty");
    EXPECT_FALSE(ok);
    EXPECT_EQ(save.getTotal(), 754);
    EXPECT_EQ(text(save.getSerial()), "SN-00417");
}

TEST_F(FormatSaveTest, PathTextConversion) {
    struct Case {
        const char* text;
        std::vector<int> ids;
    } cases[] = {
        {"1 2 3", {1, 2, 3}},
        {"  4   5  ", {4, 5}},
        {"", {}},
        {"x 7 8y -9 +10", {0, 7, 8, -9, 10}},
        {"99999999999999999999 -99999999999999999999", {2147483647, -2147483647 - 1}},
        {"3\t4 5", {3, 5}},  // only single spaces separate
        {"123456789 1234567890 0012 -0 7", {123456789, 1234567890, 12, 0, 7}},  // nine digits and more
        {"5 ", {5}},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("path");
        node.text().set(c.text);
        BrLnkFormatSavePath path;
        EXPECT_TRUE(path.fromXML(node, nullptr));
        std::vector<int> ids;
        for (engine::Ref* id : *path.getDots()) ids.push_back(static_cast<engine::Integer*>(id)->getValue());
        EXPECT_EQ(ids, c.ids) << c.text;
    }
}

// A setter given the object it already holds must neither add a second reference nor free the
// object in between.
TEST_F(FormatSaveTest, SettersKeepTheHeldObjectWhenGivenItAgain) {
    BrLnkFormatSave save;
    auto* serial = new engine::String("s");
    save.setSerial(serial);
    save.setSerial(serial);
    // One reference belongs to the test and one to the record; a setter that retained twice would
    // show 3.
    EXPECT_EQ(serial->getReferenceCount(), 2u);
    save.setSerial(nullptr);
    EXPECT_EQ(serial->getReferenceCount(), 1u);
    serial->release();

    auto* solution = new BrLnkFormatSaveSolution();
    save.setSolution(solution);
    save.setSolution(solution);
    EXPECT_EQ(solution->getReferenceCount(), 2u);
    // Gives up the test's own reference, so from here on the record alone keeps the solution
    // alive.
    solution->release();
    EXPECT_EQ(save.getSolution(), solution);
}

TEST_F(FormatSaveTest, ASavedPathReadsTheSameIdsAsArrayOrAsPlainIds) {
    BrLnkFormatSavePath path;
    // Plain ids, boxed when the array is asked for.
    path.setDotIds({7, 8});
    // Checked with ASSERT because the next line indexes element 1.
    ASSERT_EQ(path.getDots()->count(), 2u);
    EXPECT_EQ(path.getDots()->objectAtIndexAs<engine::Integer>(1)->getValue(), 8);
    // The array handed out stays the truth, changes included.
    path.getDots()->addObject(engine::Integer::create(9));
    EXPECT_EQ(path.getDotIds(), (std::vector<int>{7, 8, 9}));
    auto* dots = engine::Array::create();
    dots->addObject(engine::Integer::create(3));
    dots->addObject(engine::String::create("x"));
    path.setDots(dots);
    // The same pointer comes back: the path holds the given array and does not copy it.
    EXPECT_EQ(path.getDots(), dots);
    // An element that is no Integer keeps its place in the list and reads as the smallest int.
    EXPECT_EQ(path.getDotIds(), (std::vector<int>{3, -2147483647 - 1}));
    // Both forms are written the same way.
    for (bool plain : {true, false}) {
        BrLnkFormatSavePath written;
        if (plain) {
            written.setDotIds({-2, 0, 15});
        } else {
            auto* boxed = engine::Array::create();
            for (int id : {-2, 0, 15}) boxed->addObject(engine::Integer::create(id));
            written.setDots(boxed);
        }
        pugi::xml_document doc;
        written.toXML(doc.append_child("path"));
        // One space between ids and none at either end, whichever form the path was given.
        EXPECT_STREQ(doc.child("path").text().get(), "-2 0 15") << plain;
    }
    // Runs while the first path still exists, so the array it holds has to live on the path's own
    // reference.
    engine::AutoreleasePool::getInstance().drain();
}
