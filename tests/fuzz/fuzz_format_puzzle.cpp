// The puzzle definition "caf.xml" as the puzzle object reads it: the document
// parsed with the default options, its root given to the dot game's puzzle
// format (and to the generic one), then everything read back the way the
// model and the view use it.
#include <pugixml.hpp>

#include "generic/format/BrGenFormatColor.h"
#include "generic/format/BrGenFormatPalette.h"
#include "generic/format/BrGenFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;

namespace {

// Accepts null, because the header is asked for even when the puzzle was refused. The nested
// version, code and properties are tested one by one for the same reason.
void useHeader(const BrGenFormatHeader* header) {
    if (!header) return;
    for (engine::String* text : {header->getGuid(), header->getSerialNumber(), header->getName(),
                                 header->getBuilderVersion(), header->getCreationDate(), header->getDifficultyName()}) {
        use(text);
    }
    if (const BrGenFormatVersion* version = header->getFormatVersion()) {
        use(version->getMajor());
        use(version->getMinor());
    }
    if (const BrGenFormatCode* code = header->getCode()) {
        for (engine::String* text : {code->getFamily(), code->getVariant(), code->getModel()}) use(text);
    }
    if (const engine::StringDictionary* properties = header->getProperties()) {
        for (const auto& entry : *properties) {
            use(static_cast<std::int64_t>(entry.first.size()));
            // Property values are of mixed types, so each is tried as a string and as an integer;
            // a value of another type is passed over.
            if (auto* text = dynamic_cast<engine::String*>(entry.second)) use(text);
            if (auto* number = dynamic_cast<engine::Integer*>(entry.second)) use(number->getValue());
        }
    }
    use(header->getDifficulty());
}

// Null arrives here when the puzzle has no data or its data is not a BrLnkFormatData, since the
// caller uses dynamic_cast.
void useData(const BrLnkFormatData* data) {
    if (!data) return;
    if (const BrGenFormatDimensions* size = data->getDimensions()) {
        use(size->getWidth());
        use(size->getHeight());
    }
    if (const BrGenFormatPalette* palette = data->getPalette()) {
        use(palette->getSize());
        if (const engine::Array* colors = palette->getColors()) {
            for (engine::Ref* item : *colors) {
                const auto* color = static_cast<BrGenFormatColor*>(item);
                use(color->getRgb());
                use(color->getId());
            }
        }
    }
    if (const engine::Array* paths = data->getPaths()) {
        for (engine::Ref* item : *paths) {
            const auto* path = static_cast<BrLnkFormatPath*>(item);
            use(path->getTotalPoints());
            // A path without dots is skipped by itself; the paths after it are still read.
            if (!path->getDots()) continue;
            for (engine::Ref* element : *path->getDots()) {
                const auto* dot = static_cast<BrLnkFormatDot*>(element);
                // The values are read from the copy, so copy() is exercised along with the
                // getters. The copy is a separate object that this loop has to release.
                BrLnkFormatDot* copy = dot->copy();
                for (int value : {copy->getDotId(), copy->getX(), copy->getY(), copy->getColorId()}) use(value);
                use(copy->getAngle() > 0.0f);
                use(copy->getRadius() > 0.0f);
                // Read from the original dot and dereferenced directly, so each dot held by a path
                // must have this object, or the run crashes.
                use(dot->oDotId()->getValue());
                copy->release();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;
    // Only a handle into the document, which must therefore outlive both readings below.
    const pugi::xml_node root = document.document_element();
    {
        auto* puzzle = new BrLnkFormatPuzzle();
        engine::String* error = nullptr;
        use(puzzle->fromXML(root, &error));
        use(error);
        useHeader(puzzle->getHeader());
        // The result of fromXML is not consulted first, so a refused puzzle is also read back with
        // whatever parts it had gained.
        useData(dynamic_cast<BrLnkFormatData*>(puzzle->getData()));
        puzzle->release();
    }
    {
        // A new object reads the same root once the first is released, so neither reading can lean
        // on the other's state. Only the header is read back, as useData handles just the dot
        // game's data.
        auto* puzzle = new BrGenFormatPuzzle();
        engine::String* error = nullptr;
        use(puzzle->fromXML(root, &error));
        useHeader(puzzle->getHeader());
        puzzle->release();
    }
    fuzz_support::drain();
    return 0;
}
