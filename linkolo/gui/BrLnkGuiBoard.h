#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/AffineTransform.h"
#include "generic/gui/BrGenGuiBoard.h"

namespace engine {
class Node;
class RenderTarget;
class Sprite;
class SpriteBatchNode;
class Texture2D;
struct TextureAtlasPage;
}  // namespace engine

class BrLnkFormatDot;
class BrLnkModelBoard;

// The dot game's board view: the puzzle's dots as coloured discs (the first
// and last dot of each path as stars) with their numbers, the lines drawn so
// far, a translucent halo behind the active dot, a white board with a grey
// border and, while the player drags from the active dot, a grey band to the
// finger.
//
// Board space is one unit per definition unit: a dot at definition (x, y),
// y counted downward, lies at (x, H - y). Dots, stars, halo and digits are
// drawn at textureScale texels per board unit and shown at 1 / textureScale.
//
// Children: tag 100 (z 0) the line sprites (grouped by atlas page through
// their own z-orders, so each page is one draw call), tag 101 (z 1) left empty, tag
// 102 (z 2) the dot sprites, tag 103 (z 3) the number labels in a batch on
// the digit strip. The halo is child 111 (z -1) of the active dot's sprite.
//
// Robustness. Colour ids are palette positions only when inside the palette
// (entry 0 otherwise); the arrays indexed by dot id cover every id read and
// every index is checked; a host texture that could not be made leaves its
// slot empty and the sprites that need it are not made. The board never
// writes files itself: its "currentDotId" goes into the view state that the
// puzzle writes in its closing order.
class BrLnkGuiBoard : public BrGenGuiBoard {
public:
    // Tags of the children and of the halo.
    static constexpr int kLinesTag = 100;
    static constexpr int kGestureTag = 101;
    static constexpr int kDotsTag = 102;
    static constexpr int kHintsTag = 103;
    static constexpr int kHaloTag = 111;
    // Screen distance (points) within which a tap or a drag reaches a dot.
    static constexpr float kTouchRadius = 75.0f;
    // Board units the finger must move before it is tracked again.
    static constexpr float kDragStep = 1.0f;
    static constexpr double kSlack = 0.001;
    static constexpr float kShowActiveDotDuration = 0.2f;
    // Dot ids above this make a definition the board refuses.
    static constexpr int kMaxDotIds = 1000000;
    // Palette entries beyond this are not drawn (their ids use entry 0): each
    // colour costs host pictures, and no picture needs more.
    static constexpr std::size_t kMaxPaletteColors = 4096;
    static constexpr const char* kDigitsFont = "fonts/Arial Narrow Bold.ttf";

    // Values fixed at creation for one kind of device.
    struct Tuning {
        float boardMargin;
        float maxZoom;  // maxZoomTablet or maxZoomPhone
        float textureScale;
        float activeDotZoom;
        float dotUnit;
        float endDotUnit;
        float minDotSizeSolved;
    };
    // minZoom is getMinZoom() at creation; maxTextureSize caps textureScale
    // so the digit strip (70 x textureScale texels) fits.
    static Tuning tuningFor(bool tablet, float zoomFactor, float minZoom, float maxTextureSize);
    // The largest texture edge for line bitmaps from what the driver
    // reports (below 64, or none: 4096).
    static float maxTextureSizeFromDriver(int reported);
    // Edges in texels of the disc, star and halo textures.
    static int discTexels(float dotUnit, float textureScale);
    static int endTexels(float endDotUnit, float textureScale);
    static int haloTexels(float dotUnit, float textureScale);
    // Corner octagon size (board units) for a border of `border` pixels at a
    // total zoom of the board and its ancestors.
    static float cornerJointSizeFor(float border, float totalZoom, bool tablet);
    // ((c / 255) * 0.3 + 0.7) * 255 per channel, in float, truncated.
    static engine::Color3B completedColorOf(const engine::Color3B& color);

    // One line bitmap: what the host draws and how the sprite shows it.
    struct LineBitmap {
        engine::Size size;
        engine::Point start;
        engine::Point end;
        float stroke = 0.0f;
        float spriteScale = 0.0f;
        engine::Point position;  // board space
    };
    // The bitmap of a line between definition points a and b; halve is the
    // half resolution of a played board (or one of more than 100 dots).
    static LineBitmap lineBitmapFor(const engine::Point& a, const engine::Point& b, float boardHeight, float width,
                                    float nodeScale, float renderScale, float contentScale, float zoomFactor,
                                    bool halve, float maxTextureSize);
    // Where the board goes to show the dot at definition point (dx, dy).
    static engine::Point showActiveDotPosition(const engine::Size& win, const engine::Size& board, float margin,
                                               float zoom, float dx, float dy);
    // The digits of a label, least significant first (0 gives one digit).
    static std::vector<int> digitsOf(int number);

    BrLnkGuiBoard();
    ~BrLnkGuiBoard() override;

    // Constructed and initialised; null when creation fails.
    static BrLnkGuiBoard* create();
    // For a given puzzle instead of the main one.
    static BrLnkGuiBoard* createWithPuzzle(BrGenPuzzle* puzzle);
    bool init() override;

    // ---- Overrides of the generic board --------------------------------
    void draw() override;
    engine::Size getBoardSize() override;
    int getCellSize() override { return 32; }
    float getMinZoomForWinSize(const engine::Size& win) override;
    void updatePreferences() override;
    void initializeGui() override;
    void loadGuiData(const pugi::xml_node& root) override;
    void saveGuiData(pugi::xml_node& root) override;
    using BrGenGuiBoard::pan;
    using BrGenGuiBoard::zoom;
    float zoom(float scale, const engine::Point& center, engine::Array* actions, const engine::Size& win) override;
    void pan(const engine::Point& position, engine::Array* actions, float scale, const engine::Size& win) override;
    void refreshCursorLocation(const engine::Point& delta) override;
    bool handleBeginGesture(const engine::Point& point) override;
    bool handleDragGesture(const engine::Point& point) override;
    bool handlePressGesture(const engine::Point& point) override;
    bool handleTapGesture(const engine::Point& point) override;
    bool handleEndGesture(const engine::Point& point) override;
    void detectedDragGesture(const engine::Point& point) override;
    bool getIsPointOnBoard(const engine::Point& point) override;

    // ---- Building and drawing ------------------------------------------
    void buildDots();
    void updateDots();
    void rescaleDotsForScale(float scale);
    float dotScaleForScale(float scale, bool solved) const;
    void buildHints();
    void updateHints();
    void updateHint(int dotId, bool solved, bool completed);
    // A new label (deferred release), null without a digit strip.
    engine::Node* hintNodeWithColor(int number, const engine::Color3B& color);
    void buildLinesWithPathScale(float pathScale, bool force);
    float lineScaleForScale(float scale, bool solved, float renderScale) const;
    void addLineNodeFromDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b, float width, float nodeScale, float renderScale,
                                 bool solved, bool skip);
    void removeLineNodeFromDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b);
    void highlightDot(BrLnkFormatDot* dot, bool flag);
    void unhighlightDot(BrLnkFormatDot* dot);
    void updateAll();
    void showErrors(bool show);

    // ---- The cached layer ----------------------------------------------
    // Once the board stands still (the same transform three frames running),
    // its lines, dots, halo and labels are drawn into an offscreen target of
    // the window's size, and each frame shows that target in one quad over
    // the board's own drawing; what changed since is drawn again into it,
    // under a scissor box of its bounds, with only the quads that meet the
    // box queued. Everything that changes those children marks what it
    // changed (or the whole layer). While the board moves (zoom, pan, its
    // animations), or where a layer texel is not a screen pixel, the
    // children are drawn directly as by Node::visit().
    void visit() override;
    void invalidateLayer();
    // Board-space box, or the bounds of a node under the board and its children.
    void invalidateLayerRect(float minX, float minY, float maxX, float maxY);
    void invalidateLayerUnder(engine::Node* node);
    void setLayerEnabled(bool enabled);
    // The last frame showed the board's children from the layer.
    bool isLayerShown() const { return layerShown_; }

    // ---- Notification handlers -----------------------------------------
    // Line changes wait for the frame (updateBeforeDraw); a rebuild of all
    // lines or a restart drops the waiting ones.
    void onLinesChanged(engine::Ref* object);
    void updateBeforeDraw() override;
    // The waiting line changes now (tests, read-backs).
    void applyPendingLines();
    std::size_t getPendingLineCount() const { return pendingLines_.size(); }
    void onSetActiveDot(engine::Ref* object);
    void onCellChanged(engine::Ref* object);
    void onDataUpdated(engine::Ref* object);
    void onSelectedCellChanged(engine::Ref* object);
    void onSolvedAnimationEnded();
    void onActionShowActiveDot(engine::Ref* object);
    void onActionUndo(engine::Ref* object);
    void onActionRedo(engine::Ref* object);
    void onActionRestart(engine::Ref* object);
    void onActionShowSolution(engine::Ref* object);
    void onActionCheckPuzzle(engine::Ref* object);
    void checkPuzzle();
    void onShowActiveDotAnimationStarted();
    void onShowActiveDotAnimationEnded();
    // Joins the dots at the end of a drag released at q.
    void completeDragGesture(engine::Point q);

    // ---- State, for the app frame and tests ----------------------------
    BrLnkModelBoard* getDotBoard() const;
    float getMaxTextureSize() const { return maxTextureSize_; }
    float getMinDotSizeSolved() const { return minDotSizeSolved_; }
    engine::Point getDragPoint() const { return dragPoint_; }
    BrLnkFormatDot* getDragSourceDot() const { return dragSourceDot_; }
    BrLnkFormatDot* getDragTargetDot() const { return dragTargetDot_; }
    float getTextureScale() const { return textureScale_; }
    float getActiveDotZoom() const { return activeDotZoom_; }
    float getDotUnit() const { return dotUnit_; }
    float getEndDotUnit() const { return endDotUnit_; }
    float getLineWidth() const { return lineWidth_; }
    float getPathScale() const { return pathScale_; }
    BrLnkFormatDot* getActiveDot() const { return activeDot_; }
    int getCurrentDotId() const { return currentDotId_; }
    int getDragDirection() const { return dragDirection_; }
    bool getErrorsShown() const { return errorsShown_; }
    bool getSolvedByPlay() const { return solvedByPlay_; }
    float getHintsScale() const { return hintsScale_; }
    // Size of the arrays indexed by dot id (0 before the view is built).
    std::size_t getDotArraySize() const { return dotSprites_.size(); }
    engine::Sprite* getDotSprite(int dotId) const;
    engine::Node* getHintNode(int dotId) const;
    engine::Texture2D* getDiscTexture(int colorId) const;
    engine::Texture2D* getEndTexture(int colorId) const;
    engine::Texture2D* getHaloTexture() const { return haloTexture_; }
    const std::vector<engine::Color3B>& getPathColors() const { return pathColors_; }
    const std::vector<engine::Color3B>& getCompletedColors() const { return completedColors_; }
    // The palette place a colour id stands for: the id when inside the
    // palette, else 0.
    int paletteIndexOf(int colorId) const;
    // The board's border width (pixels) and corner octagon size (board units)
    // for the board's current zoom and its ancestors'.
    float borderLineWidth() const;
    float cornerJointSize() const;

private:
    void makePaletteTextures();
    bool layerFits(std::size_t& first, std::size_t& last) const;
    void redrawLayer(std::size_t first, std::size_t last, float minX, float minY, float maxX, float maxY, bool part);
    void dropLayer();
    void hideOutside(float minX, float minY, float maxX, float maxY, std::vector<engine::Node*>& hidden);
    void removeHalo(engine::Sprite* dotSprite);
    int lineZOrderOf(const engine::Texture2D* texture);
    engine::Texture2D* lineTextureFor(const LineBitmap& bitmap, const engine::Color4F& color);
    void forgetLineTextures();
    BrLnkFormatDot* sourceDot(int dotId) const;
    engine::Color3B pathColorOf(int colorId) const;
    float currentLineWidth() const;
    bool isDotIdInArrays(int dotId) const { return dotId > 0 && static_cast<std::size_t>(dotId) < dotSprites_.size(); }
    std::size_t dotArraySizeFor() const;
    float screenDistance(const BrLnkFormatDot* dot, const engine::Point& point) const;
    int order(const BrLnkFormatDot* a, const BrLnkFormatDot* b) const;
    bool directionAllows(int r) const { return dragDirection_ == 0 || dragDirection_ == r; }
    engine::Point firstTouchBoardPoint() const;
    bool isOurPayload(engine::Ref* object) const;
    // Undo, redo and show solution start from no active dot.
    void forgetActiveDot();
    // The next tap, drag or long press ends the check's state.
    void clearErrorsShown();

    float maxTextureSize_ = 4064.0f;
    float minDotSizeSolved_ = 4.0f;
    engine::Point dragPoint_{-1.0f, -1.0f};
    BrLnkFormatDot* dragSourceDot_ = nullptr;  // not retained
    BrLnkFormatDot* dragTargetDot_ = nullptr;  // not retained
    std::vector<engine::Color3B> pathColors_;
    std::vector<engine::Color3B> completedColors_;
    std::vector<engine::Texture2D*> discTextures_;  // retained entries, null when not made
    std::vector<engine::Texture2D*> endTextures_;   // retained entries, null when not made
    float textureScale_ = 8.0f;
    float activeDotZoom_ = 3.25f;
    float dotUnit_ = 2.2f;
    float endDotUnit_ = 3.7f;
    engine::Texture2D* haloTexture_ = nullptr;  // retained
    // Indexed by dot id; empty until the view is built. Entries belong to
    // the scene graph.
    std::vector<engine::Node*> hintNodes_;
    std::vector<engine::Sprite*> dotSprites_;
    bool hasDotArrays_ = false;
    std::vector<engine::Point> boardCorners_;
    bool solvedByPlay_ = false;
    float lineWidth_ = 0.968f;
    float pathScale_ = 0.0f;
    BrLnkFormatDot* activeDot_ = nullptr;  // not retained
    int currentDotId_ = 0;
    int dragDirection_ = 0;
    bool errorsShown_ = false;
    float hintsScale_ = 0.0f;
    engine::Texture2D* digitStrip_ = nullptr;  // retained
    float zoomFactor_ = 1.0f;
    engine::RenderTarget* layer_ = nullptr;  // retained
    bool layerEnabled_ = true;
    bool layerWhole_ = true;
    bool layerHasDirty_ = false;
    float layerDirty_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // board space: min x, min y, max x, max y
    engine::AffineTransform layerTransform_;
    bool layerTransformKnown_ = false;
    int layerStillFrames_ = 0;  // frames drawn with the same transform in a row
    static constexpr int kLayerStillFrames = 2;
    engine::Size layerWinSize_;
    bool layerShown_ = false;
    unsigned layerGeneration_ = 0;  // the context the layer was drawn in
    float dotsScale_ = -1.0f;
    // Atlas pages seen by line pictures; a line's z-order is its page's
    // place here plus one (0 for standalone pictures).
    std::vector<const engine::TextureAtlasPage*> linePages_;
    struct PendingLine {
        int a;
        int b;
        bool add;
    };
    std::vector<PendingLine> pendingLines_;
    // Line pictures by shape (size, ends, stroke) and colour, retained;
    // emptied when the lines are rebuilt at another width or scale.
    using LineKey = std::array<float, 11>;
    std::map<LineKey, engine::Texture2D*> lineTextures_;  // the scale every dot sprite has
};
