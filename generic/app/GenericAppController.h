#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Application.h"

namespace engine {
class LayerColor;
class Node;
class Scene;
}  // namespace engine

class BrGenGuiBoard;

// The framework's application object: launched by the engine when the first
// drawing surface exists, it opens puzzles into a board scene (background,
// board view, dark-mode overlay) and follows the application to the
// background and back. It is also an engine object, so that it can be the
// sender of the closing notification; the engine owns it all the same.
class GenericAppController : public engine::Application, public engine::Ref {
public:
    GenericAppController() = default;
    ~GenericAppController() override;

    // The shared application when it is one of these, else null.
    static GenericAppController* getInstance();

    // The scene that shows the open puzzle (null before the first loadPuzzle).
    virtual engine::Scene* getGuiBoardScene() const { return boardScene_; }
    virtual bool getIsForeground() const { return foreground_; }
    // The game's board view (deferred release); none in this class.
    virtual BrGenGuiBoard* createGuiBoard() { return nullptr; }
    virtual bool initInstance() { return true; }

    // Opens the puzzle and shows it in a new board scene pushed on the root scene.
    void loadPuzzle(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize);
    // Where the board views report that an animation or a touch ends
    // (pause) or starts (play); forwarded to the BrDirector, which changes
    // nothing. Callable with or without an application object.
    static void pauseDirector();
    static void playDirector();

    // Alpha (0 to 255) of the black layer over the board in dark mode;
    // negative: no overlay. 25 unless set.
    int getDarkOverlayOpacity() const { return darkOverlayOpacity_; }
    void setDarkOverlayOpacity(int opacity) { darkOverlayOpacity_ = opacity; }

    // The first child of `parent` that is a board view; null for none.
    static BrGenGuiBoard* findBoardView(engine::Node* parent);
    // A coloured layer of the colour resource "mode_family_mid_black_color"
    // (alpha 255) that shows its colour whatever lies below it.
    static engine::LayerColor* createBackgroundLayer();

    // Tags of the board scene's children.
    static constexpr int kBackgroundTag = -1;
    static constexpr int kBoardTag = 0;
    static constexpr int kOverlayTag = 1;

protected:
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

private:
    engine::Scene* boardScene_ = nullptr;  // retained
    bool foreground_ = false;
    int darkOverlayOpacity_ = 25;
};

// Made by the game: its application object, which becomes the shared application.
GenericAppController* createAppController();
