/*
 * Opens a dot puzzle from a directory, joins dots on its board and closes it. One main puzzle is
 * shared by these functions: opening loads it, mainBoard looks it up, and tearing down releases
 * it. Board pointers are borrowed from that puzzle.
 */
#include "support/PuzzleSession.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"

namespace support {

BrGenPuzzleParams* puzzleParams(const std::string& directory, const std::string& puzzleId) {
    // The file names are appended directly, so directory must end with its separator. The fourth
    // argument drops the last two characters of the identifier: "pack01" gives "pack", while "p1"
    // stays whole.
    return BrGenPuzzleParams::create(
        engine::String::create(puzzleId), engine::String::create(directory + "caf.xml"),
        engine::String::create(directory + "save.xml"),
        engine::String::create(puzzleId.size() > 2 ? puzzleId.substr(0, puzzleId.size() - 2) : puzzleId), 10, 1);
}

BrLnkModelBoard* openPuzzle(const std::string& directory, const std::string& puzzleId) {
    // A factory installed earlier by the caller is kept.
    if (!BrGenPuzzleFactory::getSharedFactory()) BrLnkPuzzleFactory::initSharedFactory();
    BrGenPuzzle::loadPuzzle(puzzleParams(directory, puzzleId));
    engine::AutoreleasePool::getInstance().drain();
    return mainBoard();
}

BrLnkModelBoard* mainBoard() {
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    return puzzle ? dynamic_cast<BrLnkModelBoard*>(puzzle->getBoard()) : nullptr;
}

void joinDots(BrLnkModelBoard* board, BrLnkFormatDot* active, BrLnkFormatDot* next) {
    if (!board || !active || !next) return;
    // The group makes the line and the change of active dot one move.
    board->startHistoryGroup();
    board->addDotToDot(next, active);
    board->activeDotChangedByPress(next, active);
    board->endHistoryGroup();
}

bool joinDots(BrLnkModelBoard* board, int activeId, int nextId) {
    // A null board yields null dots and so false.
    BrLnkFormatDot* active = board ? board->getSourceDot(activeId) : nullptr;
    BrLnkFormatDot* next = board ? board->getSourceDot(nextId) : nullptr;
    if (!active || !next) return false;
    joinDots(board, active, next);
    return true;
}

void closePuzzle(const char* notification) {
    engine::NotificationCenter::getInstance().postNotification(notification ? notification
                                                                            : NOTIFY_SYSTEM_PUZZLE_CLOSING);
}

void tearDown() {
    // The puzzle goes before its factory, and the drain comes last to let go of autoreleased
    // objects.
    BrGenPuzzle::releaseMainPuzzle();
    BrGenPuzzleFactory::setSharedFactory(nullptr);
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace support
