#include "linkolo/app/LinkoloAppController.h"

#include "linkolo/app/BrLnkPuzzleFactory.h"

engine::Node* LinkoloAppController::createGuiBoard() {
    // Becomes BrLnkGuiBoard::create() when the dot board view exists; until
    // then the board scene has no board view (loadPuzzle logs it).
    return nullptr;
}

bool LinkoloAppController::onLaunch() {
    BrLnkPuzzleFactory::initSharedFactory();
    return GenericAppController::onLaunch();
}

GenericAppController* createAppController() {
    return new LinkoloAppController();
}
