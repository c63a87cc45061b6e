// The save "save.xml" as the puzzle object reads it (root "ssavn:save"), for
// the dot game's record and the generic one. An accepted save is written back
// as the puzzle writes it, read again and written again: the two writes must
// agree, or reopening a puzzle would change what the player saved.
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/base/Boxed.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/format/BrLnkFormatSavePath.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;

namespace {

void useSave(const BrGenFormatSave* save) {
    for (engine::String* text : {save->getFirstSave(), save->getLastSave(), save->getFamilyRef(), save->getVariantRef(),
                                 save->getMemberRef(), save->getSerial()}) {
        use(text);
    }
    use(save->getTotal());
    use(save->getSolved());
}

void useSolution(const BrLnkFormatSave* save) {
    const BrLnkFormatSaveSolution* solution = save->getSolution();
    if (!solution || !solution->getPaths()) return;
    for (engine::Ref* item : *solution->getPaths()) {
        const engine::Array* dots = static_cast<BrLnkFormatSavePath*>(item)->getDots();
        if (!dots) continue;
        for (engine::Ref* id : *dots) use(static_cast<engine::Integer*>(id)->getValue());
    }
}

// The save document the puzzle object writes for a record.
std::string written(BrGenFormatSave* save) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("ssavn:save");
    root.append_attribute("xmlns:ssavn") = "www.brellinpuzzles.com/xsd/puzzle/save";
    save->toXML(root);
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

template <class Save>
void readWriteReadWrite(pugi::xml_node root) {
    auto* save = new Save();
    engine::String* error = nullptr;
    const bool ok = save->fromXML(root, &error);
    use(error);
    useSave(save);
    if constexpr (std::is_same_v<Save, BrLnkFormatSave>) useSolution(save);
    if (ok && root) {
        const std::string first = written(save);
        pugi::xml_document again;
        if (!again.load_string(first.c_str())) {
            std::fprintf(stderr, "written save is not well-formed:\n%s\n", first.c_str());
            std::abort();
        }
        auto* reread = new Save();
        if (!reread->fromXML(again.document_element(), &error)) {
            std::fprintf(stderr, "written save is refused on reading:\n%s\n", first.c_str());
            std::abort();
        }
        const std::string second = written(reread);
        if (second != first) {
            std::fprintf(stderr, "save changed on reopening:\n%s\n----\n%s\n", first.c_str(), second.c_str());
            std::abort();
        }
        reread->release();
    }
    save->release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;
    readWriteReadWrite<BrLnkFormatSave>(document.document_element());
    readWriteReadWrite<BrGenFormatSave>(document.document_element());
    fuzz_support::drain();
    return 0;
}
