#pragma once
// A dot puzzle opened the way the application opens it, with its board view
// in a scene between a background layer and nothing else, for the board
// view's tests: write the definition, open it, build the view, play it.

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"

namespace dot_board_test {

struct Dot {
    int id;
    int color;
    int x;
    int y;
    float angle = 0.0f;
    float radius = 4.0f;
};

// The text of a definition: its dots in paths, colours given as 0xRRGGBB.
// totalPoints < 0 leaves the attribute out.
inline std::string definition(int width, int height, const std::vector<unsigned>& palette,
                              const std::vector<std::vector<Dot>>& paths, int totalPoints = 0) {
    char rgb[16];
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<puzzle><header><serialNumber>SN-1</serialNumber>"
        "<formatVersion major=\"1\" minor=\"0\"/><code family=\"linkolo\" variant=\"1\" model=\"pic\"/></header>"
        "<data><dimensions width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/><palette size=\"" +
        std::to_string(palette.size()) + "\">";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::snprintf(rgb, sizeof rgb, "%06X", palette[i] & 0xFFFFFFu);
        xml += "<color id=\"" + std::to_string(i) + "\" rgb=\"" + rgb + "\"/>";
    }
    xml += "</palette><source>";
    for (const auto& path : paths) {
        xml += "<path";
        if (totalPoints >= 0) {
            xml += " totalPoints=\"" + std::to_string(totalPoints > 0 ? totalPoints : static_cast<int>(path.size())) +
                   "\"";
        }
        xml += ">";
        for (const Dot& d : path) {
            xml += "<dot id=\"" + std::to_string(d.id) + "\" color=\"" + std::to_string(d.color) + "\" x=\"" +
                   std::to_string(d.x) + "\" y=\"" + std::to_string(d.y) + "\" angle=\"" + std::to_string(d.angle) +
                   "\" radius=\"" + std::to_string(d.radius) + "\"/>";
        }
        xml += "</path>";
    }
    return xml + "</source></data></puzzle>\n";
}

// Dots first..last in one path of colour `color`, at (x0 + step * k, y).
inline std::vector<Dot> row(int first, int last, int color, int x0, int step, int y) {
    std::vector<Dot> dots;
    for (int id = first; id <= last; ++id) dots.push_back({id, color, x0 + step * (id - first), y});
    return dots;
}

// Opens a definition in a fresh directory and shows its board in a running
// scene. The caller owns the director's window (size and GL).
class DotBoardScene {
public:
    explicit DotBoardScene(const std::string& caf, const std::string& gui = std::string(),
                           const std::string& save = std::string())
        : dir_(true) {
        testing_support::writeFile(dir_.file("caf.xml"), caf);
        if (!gui.empty()) testing_support::writeFile(dir_.file("gui.xml"), gui);
        if (!save.empty()) testing_support::writeFile(dir_.file("save.xml"), save);
        model_ = support::openPuzzle(dir_.path());
    }
    ~DotBoardScene() {
        engine::Director::getInstance()->reset();
        if (board_) board_->release();
        if (scene_) scene_->release();
        support::tearDown();
    }
    // Makes the board (null when refused), puts it in a scene and runs the
    // frame on which it builds its view.
    BrLnkGuiBoard* open() {
        board_ = BrLnkGuiBoard::create();
        if (!board_) return nullptr;
        board_->retain();
        scene_ = engine::Scene::create();
        scene_->retain();
        scene_->addChild(engine::LayerColor::create(engine::Color4B(236, 236, 236, 255)), 0);
        scene_->addChild(board_, 1);
        engine::Director::getInstance()->runWithScene(scene_);
        engine::Director::getInstance()->mainLoop();
        engine::Director::getInstance()->mainLoop();
        return board_;
    }
    // Closes the puzzle as the host does before opening another (its files
    // are written), drops everything and opens the same directory again.
    BrLnkGuiBoard* reopen() {
        support::closePuzzle();
        engine::Director::getInstance()->reset();
        if (board_) board_->release();
        if (scene_) scene_->release();
        board_ = nullptr;
        scene_ = nullptr;
        support::tearDown();
        model_ = support::openPuzzle(dir_.path());
        return open();
    }
    engine::Scene* scene() const { return scene_; }
    BrLnkModelBoard* model() const { return model_; }
    BrLnkGuiBoard* board() const { return board_; }
    const testing_support::TempDir& dir() const { return dir_; }

    // The view location (points, y down) of a board point.
    engine::Point viewOf(const engine::Point& boardPoint) const {
        const engine::Point world = board_->convertToWorldSpace(boardPoint);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        return engine::Point(world.x, win.height - world.y);
    }
    // Board point of a dot.
    engine::Point pointOf(int dotId) const {
        BrLnkFormatDot* dot = model_->getSourceDot(dotId);
        return engine::Point(static_cast<float>(dot->getX()),
                             model_->getBoardSize().height - static_cast<float>(dot->getY()));
    }
    void touchBegin(const engine::Point& boardPoint, int id = 0) {
        const engine::Point v = viewOf(boardPoint);
        engine::GLView::getInstance()->handleTouchBegin(id, v.x, v.y);
    }
    void touchMove(const engine::Point& boardPoint, int id = 0) {
        const engine::Point v = viewOf(boardPoint);
        engine::GLView::getInstance()->handleTouchMove(id, v.x, v.y);
    }
    void touchEnd(const engine::Point& boardPoint, int id = 0) {
        const engine::Point v = viewOf(boardPoint);
        engine::GLView::getInstance()->handleTouchEnd(id, v.x, v.y);
    }

private:
    testing_support::TempDir dir_;
    BrLnkModelBoard* model_ = nullptr;
    BrLnkGuiBoard* board_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

}  // namespace dot_board_test
