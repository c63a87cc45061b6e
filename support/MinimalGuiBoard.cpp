/*
 * Puts a bare game board on screen and takes it down again. Showing sets up the view, then the
 * board, then a scene that holds it, and runs one frame. Hiding detaches the board before the
 * director is reset.
 */
#include "support/MinimalGuiBoard.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "generic/gui/BrGenGuiCursor.h"
#include "linkolo/model/BrLnkModelBoard.h"

namespace support {

engine::Size MinimalGuiBoard::getBoardSize() {
    auto* dots = dynamic_cast<BrLnkModelBoard*>(getModelBoard());
    return dots ? dots->getBoardSize() : BrGenGuiBoard::getBoardSize();
}

void MinimalGuiBoard::initializeGui() {
    if (!getCursor()) {
        auto* cursor = new BrGenGuiCursor();
        cursor->init();
        addChild(cursor);
        setCursor(cursor);
        // The parent node keeps the cursor now, so the reference from new is given up.
        cursor->release();
    }
    showCursorTip_ = false;
    BrGenGuiBoard::initializeGui();
}

MinimalGuiBoard* showMinimalBoard(BrGenPuzzle* puzzle, float width, float height) {
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::NoBorder);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    auto* board = new MinimalGuiBoard();
    if (!board->initWithPuzzle(puzzle)) {
        board->release();
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    scene->addChild(board);
    // The scene holds the board from here on, so the caller gets a borrowed pointer and must not
    // release it.
    board->release();
    director->runWithScene(scene);
    director->mainLoop();
    return board;
}

void hideBoard(BrGenGuiBoard* board) {
    // Touches and observers go while the board still exists; the reset may free it, so board must
    // not be used afterwards.
    engine::GLView::getInstance()->cancelAllTouches();
    if (board) board->removeAllObservers();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace support
