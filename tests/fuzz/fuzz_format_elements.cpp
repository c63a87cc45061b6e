// Every element reader of the formats on every element of the document:
// the framework's grid-puzzle elements (rows, grids, paths, path groups,
// blocks, pencil marks, hints), the definition's parts (header, code,
// version, dimensions, palette, colours, data) and the dot game's parts
// (data, paths, dots, saved chains). What can be written is written back.
#include <pugixml.hpp>

#include "engine/base/Boxed.h"
#include "generic/format/BrGenFormatBlock.h"
#include "generic/format/BrGenFormatCode.h"
#include "generic/format/BrGenFormatColor.h"
#include "generic/format/BrGenFormatColorHint.h"
#include "generic/format/BrGenFormatData.h"
#include "generic/format/BrGenFormatDimensions.h"
#include "generic/format/BrGenFormatGrid.h"
#include "generic/format/BrGenFormatHeader.h"
#include "generic/format/BrGenFormatPalette.h"
#include "generic/format/BrGenFormatPath.h"
#include "generic/format/BrGenFormatPathGroup.h"
#include "generic/format/BrGenFormatPencilMark.h"
#include "generic/format/BrGenFormatRow.h"
#include "generic/format/BrGenFormatVersion.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/format/BrLnkFormatSavePath.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;
using fuzz_support::useStrings;

namespace {

// Bounds the work per input: a reader is tried on at most this many elements.
constexpr int kMaxElements = 256;

// Runs one reader of type T on one node. The callback gets the object whatever fromXML returned,
// so the getters are also tried on objects that a refused read left empty or half filled;
// callbacks therefore have to test arrays and nested objects for null before walking them.
template <class T, class Use>
void read(pugi::xml_node node, pugi::xml_node out, Use&& useObject) {
    auto* object = new T();
    // Starts as null so that a reader which reports nothing leaves a defined value to look at.
    engine::String* error = nullptr;
    use(object->fromXML(node, &error));
    use(error);
    useObject(*object, out);
    // Gives up the reference that new created. It comes last because the callback works with
    // arrays and strings reached through the object.
    object->release();
}

// The cast is unchecked, so this may only be given arrays whose items are engine::Integer objects.
// A null array counts as nothing to read.
void useInts(const engine::Array* array) {
    if (!array) return;
    for (engine::Ref* item : *array) use(static_cast<engine::Integer*>(item)->getValue());
}

// Hands the same node to each reader without looking at its tag name, so a row element also
// reaches the palette, header and dot readers. Most pairings do not match, which is the point: a
// reader must cope with any element. To cover a new format class, add a read call here.
void readEveryWay(pugi::xml_node node, pugi::xml_node out) {
    read<BrGenFormatRow>(node, out, [](BrGenFormatRow& row, pugi::xml_node to) {
        use(row.getY());
        useStrings(row.getCells());
        // Each write gets a fresh child of the shared output node, so attributes and children
        // written by one object never mix with those of another.
        row.toXML(to.append_child("row"));
    });
    read<BrGenFormatGrid>(node, out, [](BrGenFormatGrid& grid, pugi::xml_node to) {
        // A read that failed or found no rows may leave no array, and dereferencing it would crash
        // in the harness instead of testing the reader.
        if (grid.getRows()) {
            for (engine::Ref* item : *grid.getRows()) useStrings(static_cast<BrGenFormatRow*>(item)->getCells());
        }
        grid.toXML(to.append_child("grid"));
    });
    read<BrGenFormatPath>(node, out, [](BrGenFormatPath& path, pugi::xml_node to) {
        use(path.getId());
        use(path.getColorId());
        useStrings(path.getCells());
        path.toXML(to.append_child("path"));
    });
    read<BrGenFormatPathGroup>(node, out, [](BrGenFormatPathGroup& group, pugi::xml_node to) {
        if (group.getPaths()) {
            for (engine::Ref* item : *group.getPaths()) useStrings(static_cast<BrGenFormatPath*>(item)->getCells());
        }
        group.toXML(to.append_child("paths"));
    });
    // Only read, not written back, like the other callbacks here that leave their node parameter
    // unnamed.
    read<BrGenFormatBlock>(node, out, [](BrGenFormatBlock& block, pugi::xml_node) {
        use(block.getType());
        for (int value : {block.getSum(), block.getX(), block.getY()}) use(value);
        useStrings(block.getCells());
    });
    read<BrGenFormatPencilMark>(node, out, [](BrGenFormatPencilMark& mark, pugi::xml_node to) {
        use(mark.getIndex());
        useStrings(mark.getMarks());
        mark.toXML(to.append_child("mark"));
    });
    read<BrGenFormatColorHint>(node, out, [](BrGenFormatColorHint& hint, pugi::xml_node) {
        for (int value : {hint.getX(), hint.getY(), hint.getColor()}) use(value);
    });
    read<BrGenFormatColor>(node, out, [](BrGenFormatColor& color, pugi::xml_node) {
        use(color.getId());
        use(color.getRgb());
    });
    read<BrGenFormatPalette>(node, out, [](BrGenFormatPalette& palette, pugi::xml_node) {
        use(palette.getSize());
        if (palette.getColors()) {
            for (engine::Ref* item : *palette.getColors()) use(static_cast<BrGenFormatColor*>(item)->getRgb());
        }
    });
    read<BrGenFormatDimensions>(node, out, [](BrGenFormatDimensions& size, pugi::xml_node) {
        use(size.getWidth());
        use(size.getHeight());
    });
    read<BrGenFormatCode>(node, out, [](BrGenFormatCode& code, pugi::xml_node) {
        for (engine::String* text : {code.getFamily(), code.getVariant(), code.getModel()}) use(text);
    });
    read<BrGenFormatVersion>(node, out, [](BrGenFormatVersion& version, pugi::xml_node) {
        use(version.getMajor());
        use(version.getMinor());
    });
    read<BrGenFormatHeader>(node, out, [](BrGenFormatHeader& header, pugi::xml_node) {
        use(header.getDifficultyName());
        use(header.getSerialNumber());
        use(header.getName());
        if (header.getProperties()) use(static_cast<std::int64_t>(header.getProperties()->count()));
    });
    read<BrGenFormatData>(node, out, [](BrGenFormatData& data, pugi::xml_node) {
        if (data.getDimensions()) use(data.getDimensions()->getWidth());
    });
    read<BrLnkFormatData>(node, out, [](BrLnkFormatData& data, pugi::xml_node) {
        if (data.getPaths()) use(static_cast<std::int64_t>(data.getPaths()->count()));
        if (data.getPalette()) use(data.getPalette()->getSize());
    });
    // The dots are reached through the path here, while the next reader takes the same node as a
    // single dot, so dots are tried both nested and on their own.
    read<BrLnkFormatPath>(node, out, [](BrLnkFormatPath& path, pugi::xml_node) {
        use(path.getTotalPoints());
        if (path.getDots()) {
            for (engine::Ref* item : *path.getDots()) use(static_cast<BrLnkFormatDot*>(item)->getDotId());
        }
    });
    read<BrLnkFormatDot>(node, out, [](BrLnkFormatDot& dot, pugi::xml_node to) {
        for (int value : {dot.getDotId(), dot.getX(), dot.getY(), dot.getColorId()}) use(value);
        // The comparison turns the float into a bool while still reading it; a NaN radius simply
        // gives false.
        use(dot.getRadius() > 0.0f);
        dot.toXML(to.append_child("dot"));
    });
    read<BrLnkFormatSavePath>(node, out, [](BrLnkFormatSavePath& path, pugi::xml_node to) {
        useInts(path.getDots());
        path.toXML(to.append_child("path"));
    });
    // Returning early leaves only this callback; read still releases the object afterwards.
    read<BrLnkFormatSaveSolution>(node, out, [](BrLnkFormatSaveSolution& solution, pugi::xml_node) {
        if (!solution.getPaths()) return;
        for (engine::Ref* item : *solution.getPaths()) useInts(static_cast<BrLnkFormatSavePath*>(item)->getDots());
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    // Text that is not well-formed, or has no element at all, ends here, so the readers below see
    // only trees that pugixml accepted.
    if (!document.load_buffer(data, size)) return 0;
    pugi::xml_document written;
    // Collects what all readers write for this input. It belongs to a document apart from the one
    // being walked, so writing cannot add nodes to the walk.
    pugi::xml_node out = written.append_child("out");
    int seen = 0;
    // Document order, every element (and the empty node, which readers also get).
    readEveryWay(pugi::xml_node(), out);
    // Walks the tree without recursion, so deep nesting costs no stack. For <a><b>t</b><c/></a>
    // the order is a, b, the text t, c; text nodes are visited too and count towards the limit.
    // The counter also advances on continue, since it sits in the loop header.
    for (pugi::xml_node node = document.document_element(); node && seen < kMaxElements; ++seen) {
        readEveryWay(node, out);
        // Children go before siblings. Without the continue, the climb below would start from the
        // child and skip it unread.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        // After c in the example the climb passes a and the document node and ends on an empty
        // node, which stops the outer loop. Otherwise it stopped at a node that has a sibling
        // still to visit.
        if (node) node = node.next_sibling();
    }
    fuzz_support::drain();
    return 0;
}
