/*
 * Supplies the dot game's own classes behind the generic creation calls. Each object is handed out
 * with a deferred release, so a caller that keeps one must retain it.
 */
#include "linkolo/app/BrLnkPuzzleFactory.h"

#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"

BrGenModelBoard* BrLnkPuzzleFactory::createModelBoard() {
    return engine::autoreleased(new BrLnkModelBoard());
}

BrGenFormatPuzzle* BrLnkPuzzleFactory::createFormatPuzzle() {
    return engine::autoreleased(new BrLnkFormatPuzzle());
}

BrGenFormatSave* BrLnkPuzzleFactory::createFormatSave() {
    return engine::autoreleased(new BrLnkFormatSave());
}

BrGenGuiBoard* BrLnkPuzzleFactory::createGuiBoard() {
    return engine::autoreleased(new BrLnkGuiBoard());
}

void BrLnkPuzzleFactory::initSharedFactory() {
    auto* factory = new BrLnkPuzzleFactory();
    BrGenPuzzleFactory::setSharedFactory(factory);
    // Drops the reference made by new, leaving the shared one.
    factory->release();
}
