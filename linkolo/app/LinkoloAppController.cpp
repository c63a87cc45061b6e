/*
 * Supplies the dot game's controller and board view to the generic application.
 */
#include "linkolo/app/LinkoloAppController.h"

#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/gui/BrLnkGuiBoard.h"

BrGenGuiBoard* LinkoloAppController::createGuiBoard() {
    return BrLnkGuiBoard::create();
}

bool LinkoloAppController::onLaunch() {
    // Before the generic launch, so that whatever it runs finds this factory installed.
    BrLnkPuzzleFactory::initSharedFactory();
    return GenericAppController::onLaunch();
}

GenericAppController* createAppController() {
    return new LinkoloAppController();
}
