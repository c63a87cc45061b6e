/*
 * Turns the host's surface events and puzzle parameters into application state. The first surface
 * builds the view, application, change notifier and root scene, while a later one reloads the
 * drawing state; both then open the host's puzzle if another one, or none, is open. The stored
 * host parameters link the two sides: receiveHostPuzzleParams writes them and openHostPuzzle reads
 * them back, so they may arrive before the surface or after it.
 */
#include "generic/app/BrRendererEntries.h"

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrChangeNotifier.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/GenericAppController.h"
#include "generic/gui/BrGenGuiBoard.h"

namespace {

// The unqualified getPuzzleId() is the id stored from the host, the member call that of the open
// puzzle. Without an open puzzle the answer is false.
bool mainPuzzleIsTheHostsPuzzle() {
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    return puzzle && puzzle->getPuzzleId()->str() == getPuzzleId();
}

}  // namespace

void openHostPuzzle() {
    GenericAppController* app = GenericAppController::getInstance();
    if (!app) return;
    // The open puzzle writes its save, history and view state before the next one is read.
    if (BrGenPuzzle::mainPuzzle())
        engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_CLOSING);
    engine::Director::getInstance()->popToRootScene();
    // Local strings keep the c_str() pointers valid for the whole of loadPuzzle.
    const std::string puzzleId = getPuzzleId();
    const std::string volumeId = getHostVolumeId();
    app->loadPuzzle(puzzleId.c_str(), volumeId.c_str(), getHostPuzzleIndex(), getHostVolumeSize());
}

void receiveHostPuzzleParams(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize) {
    // Stored before any early return, since a later surface creation reads these values.
    setHostPuzzleParams(puzzleId, volumeId, puzzleIndex, volumeSize);
    // Before the renderer starts, the first surface opens the puzzle.
    if (!engine::Director::getInstance()->getRunningScene()) return;
    // The same id again must not close and reload the puzzle being played.
    if (!BrGenPuzzle::mainPuzzle() || mainPuzzleIsTheHostsPuzzle()) return;
    GenericAppController* app = GenericAppController::getInstance();
    // In the background the next surface creation opens it.
    if (!app || !app->getIsForeground()) return;
    openHostPuzzle();
    if (BrChangeNotifier* notifier = getChangeNotifier()) notifier->onPuzzleChanged(nullptr);
}

void rendererNativeInit(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    // The director's view tells a first surface from a later one: onLaunch sets it and
    // resetApplicationFrame clears it.
    if (!director->getOpenGLView()) {
        // Must come before run(), because onLaunch takes the design resolution from this frame
        // size.
        engine::GLView::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        GenericAppController* app = createAppController();
        app->run();
        auto* notifier = new BrChangeNotifier();
        setChangeNotifier(notifier);
        notifier->release();
        engine::Scene* root = engine::Scene::create();
        root->addChild(GenericAppController::createBackgroundLayer());
        director->runWithScene(root);
    } else {
        engine::Renderer::getInstance().reloadAfterContextLoss();
        engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
        center.postNotification(EVENT_COME_TO_FOREGROUND);
        director->setGLDefaultValues();
        // Returns early for an unchanged size, so the GL defaults are set above and not left to
        // this call.
        rendererNativeRotate(width, height);
        center.postNotification(NOTIFY_SYSTEM_PUZZLE_RELOADING);
    }
    // Without parameters from the host there is nothing to open (no puzzle with id "").
    if (getHasHostPuzzleParams() && !mainPuzzleIsTheHostsPuzzle()) openHostPuzzle();
    if (BrChangeNotifier* notifier = getChangeNotifier()) notifier->onPuzzleChanged(nullptr);
}

void rendererNativeRotate(int width, int height) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const engine::Size size(static_cast<float>(width), static_cast<float>(height));
    if (view->getFrameSize().width == size.width && view->getFrameSize().height == size.height) return;
    view->setFrameSize(size.width, size.height);
    view->setDesignResolutionSize(size.width, size.height, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setGLDefaultValues();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // A copy: a board view may change the children while it lays itself out.
    const std::vector<engine::Node*> children = running->getChildren();
    for (engine::Node* child : children) {
        // Just the direct children are visited, and a child that is a LayerColor is resized
        // without being tried as a board.
        if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) {
            layer->changeWidthAndHeight(size.width, size.height);
        } else if (auto* board = dynamic_cast<BrGenGuiBoard*>(child)) {
            board->rotateBoardToOrientation();
        }
    }
}

void resetApplicationFrame() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // With no view, the next rendererNativeInit takes the first-surface path again.
    director->setOpenGLView(nullptr);
    resetActivityBridge();
    BrGenPuzzle::releaseMainPuzzle();
    if (GenericAppController* app = GenericAppController::getInstance()) app->release();
}
