#include "linkolo/format/BrLnkFormatSaveSolution.h"

BrLnkFormatSaveSolution::BrLnkFormatSaveSolution() : paths_(new engine::Array()) {}

BrLnkFormatSaveSolution::~BrLnkFormatSaveSolution() {
    engine::releaseAndClear(paths_);
}

bool BrLnkFormatSaveSolution::fromXML(pugi::xml_node node, engine::String** error) {
    if (!node) return true;
    // A fresh array: the one held may have been handed in by the board.
    auto* paths = new engine::Array();
    for (pugi::xml_node item = node.child("path"); item; item = item.next_sibling("path")) {
        auto* path = new BrLnkFormatSavePath();
        path->fromXML(item, error);
        paths->addObject(path);
        path->release();  // the array holds it
    }
    setPaths(paths);
    paths->release();
    return true;
}
