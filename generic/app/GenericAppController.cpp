/*
 * Carries the application through launch, background and foreground, and builds the scene that
 * shows a puzzle. onLaunch prepares the director and view, after which loadPuzzle loads the model
 * first and then stacks background, board view and dark overlay in a new scene. That scene is kept
 * in boardScene_, so that onEnterForeground can adjust its layers by tag later. The foreground
 * flag is raised at launch and on return, and lowered once the closing notification has been
 * posted.
 */
#include "generic/app/GenericAppController.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrDirector.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/model/BrGenModelBoard.h"

namespace {

const char* const kBackgroundColor = "mode_family_mid_black_color";

// Takes the low 24 bits as red, green and blue: 0x336699 gives 51, 102, 153. The cast to unsigned
// keeps the shifts well defined when the top bits make the int negative; those bits are dropped.
engine::Color3B colorFromPacked(int packed) {
    const auto value = static_cast<unsigned>(packed);
    return engine::Color3B(static_cast<std::uint8_t>((value >> 16) & 0xFF),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace

GenericAppController::~GenericAppController() {
    // Gives back the reference taken in loadPuzzle; a scene that someone else still retains lives
    // on.
    engine::releaseAndClear(boardScene_);
}

GenericAppController* GenericAppController::getInstance() {
    return dynamic_cast<GenericAppController*>(engine::Application::getInstance());
}

BrGenGuiBoard* GenericAppController::findBoardView(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* view = dynamic_cast<BrGenGuiBoard*>(child)) return view;
    }
    return nullptr;
}

// The blend multiplies the colour by one minus what is already drawn. Over black (0) it comes out
// unchanged, over white (1) it would turn black, so the layer belongs at the bottom of the scene.
engine::LayerColor* GenericAppController::createBackgroundLayer() {
    const engine::Color3B rgb = colorFromPacked(getColorFromResource(kBackgroundColor));
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(rgb.r, rgb.g, rgb.b, 255));
    // Over the cleared (black) frame this shows the colour as it is.
    layer->setBlendFunc(engine::BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO));
    return layer;
}

bool GenericAppController::onLaunch() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::getInstance();
    director->setOpenGLView(view);
    const engine::Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NoBorder);
    director->setContentScaleFactor(1.0f);
    director->setDisplayStats(false);
    // The interval is in seconds: 0.025 makes 40 frames a second.
    director->setAnimationInterval(0.025);
    // The surface is current on this thread by now: load the shaders and the
    // drawing state the first frames need.
    director->setGLDefaultValues();
    foreground_ = true;
    return true;
}

void GenericAppController::onEnterBackground() {
    // The clock stops before the closing notification, so observers meet a puzzle that is already
    // paused.
    if (BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle()) puzzle->setPlayTimePaused(true);
    auto* payload = new BrGenModelUpdateNotification(engine::String::create(NOTIFY_SYSTEM_APP_CLOSING),
                                                     static_cast<engine::Ref*>(this));
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_APP_CLOSING, payload);
    // Gives up the reference from new; an observer that keeps the payload needs its own.
    payload->release();
    // Cleared last, so getIsForeground() still answers true while observers handle the
    // notification.
    foreground_ = false;
}

void GenericAppController::onEnterForeground() {
    if (boardScene_) {
        auto* background = dynamic_cast<engine::LayerColor*>(boardScene_->getChildByTag(kBackgroundTag));
        if (background) background->setColor(colorFromPacked(getColorFromResource(kBackgroundColor)));
        if (darkOverlayOpacity_ >= 0) {
            // The overlay was made at load time and may be absent if the opacity was negative
            // then, hence the null check.
            if (engine::Node* overlay = boardScene_->getChildByTag(kOverlayTag)) overlay->setVisible(getIsDarkmode());
        }
    }
    // The main puzzle may be gone (nothing opened yet, or the host sent no puzzle).
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    // A solved puzzle stays paused on return, while an unsolved one resumes counting.
    if (puzzle && puzzle->getBoard()) puzzle->setPlayTimePaused(puzzle->getBoard()->getIsSolved());
    foreground_ = true;
}

void GenericAppController::loadPuzzle(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize) {
    engine::Director* director = engine::Director::getInstance();
    // The old view must not react to the new puzzle.
    if (BrGenGuiBoard* old = findBoardView(director->getRunningScene())) old->removeAllObservers();

    const char* id = puzzleId ? puzzleId : "";
    engine::String* dir = BrAppUtils::getDataDir(id);
    // An id that cannot be a directory name opens nothing: no paths, no files.
    const std::string cafPath = dir ? dir->str() + "/caf.xml" : std::string();
    const std::string savePath = dir ? dir->str() + "/save.xml" : std::string();
    // The reference from getDataDir is dropped here; both paths are already built as separate
    // strings.
    if (dir) dir->release();
    BrGenPuzzleParams* params = BrGenPuzzleParams::create(
        engine::String::create(id), cafPath.empty() ? nullptr : engine::String::create(cafPath),
        savePath.empty() ? nullptr : engine::String::create(savePath), engine::String::create(volumeId ? volumeId : ""),
        volumeSize, puzzleIndex);
    // The model is loaded before createGuiBoard() runs below, so the board view is made after the
    // switch to the new puzzle.
    BrGenPuzzle::loadPuzzle(params);

    // Removes the previous board scene, so that opening puzzles in a row does not pile scenes up
    // on the root.
    director->popToRootScene();
    engine::Scene* scene = engine::Scene::create();
    // The member takes its own reference and lets go of the previous board scene.
    engine::assignRetained(boardScene_, scene);
    scene->addChild(createBackgroundLayer(), -1, kBackgroundTag);
    if (BrGenGuiBoard* board = createGuiBoard()) {
        scene->addChild(board, 0, kBoardTag);
    } else {
        engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(), "loadPuzzle: this game has no board view to show");
    }
    if (darkOverlayOpacity_ >= 0) {
        // Values above 255 are clamped before the narrowing cast, which would otherwise turn 300
        // into 44.
        engine::LayerColor* overlay = engine::LayerColor::create(
            engine::Color4B(0, 0, 0, static_cast<std::uint8_t>(darkOverlayOpacity_ > 255 ? 255 : darkOverlayOpacity_)));
        overlay->setBlendFunc(engine::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        // Added even when dark mode is off, just hidden, so that onEnterForeground can switch it
        // without rebuilding the scene.
        overlay->setVisible(getIsDarkmode());
        scene->addChild(overlay, 1, kOverlayTag);
    }
    director->pushScene(scene);
}

void GenericAppController::pauseDirector() {
    BrDirector::getInstance()->pauseDirector();
}

void GenericAppController::playDirector() {
    BrDirector::getInstance()->playDirector();
}
