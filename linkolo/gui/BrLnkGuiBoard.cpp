#include "linkolo/gui/BrLnkGuiBoard.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/GenericAppController.h"
#include "generic/format/BrGenFormatColor.h"
#include "generic/format/BrGenFormatPalette.h"
#include "generic/gui/BrGenGuiCursor.h"
#include "generic/gui/BrGenGuiDrawPrimitives.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "linkolo/format/BrLnkFormatData.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"

using engine::Color3B;
using engine::Color4F;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Serves both as the fallback when the driver's answer is unusable and as the upper limit when it
// reports more.
constexpr int kDefaultMaxTextureSize = 4096;
// Smallest diameter at which an unsolved dot is shown; dotScaleForScale() enlarges the sprite when
// the zoom would make it smaller.
constexpr float kMinDotPoints = 3.0f;
// Bounds the loop in lineBitmapFor(): a size that is infinite or not a number stays so however
// often it is halved, and would never pass the test for fitting.
constexpr std::size_t kMaxLineHalvings = 64;

// The dots of a path in order, skipping anything that is not a dot.
std::vector<BrLnkFormatDot*> dotsOfPath(engine::Ref* element) {
    // The pointers are borrowed from the path's array and not retained, so the result must not
    // outlive the path. A null element, or one that is not a path, gives an empty list.
    std::vector<BrLnkFormatDot*> dots;
    auto* path = dynamic_cast<BrLnkFormatPath*>(element);
    if (!path || !path->getDots()) return dots;
    dots.reserve(path->getDots()->count());
    for (engine::Ref* item : *path->getDots()) {
        if (auto* dot = dynamic_cast<BrLnkFormatDot*>(item)) dots.push_back(dot);
    }
    return dots;
}

// The cast yields null both for a missing value and for one of another type, so either gives the
// fallback.
int intOf(engine::Ref* value, int fallback) {
    auto* boxed = dynamic_cast<engine::Integer*>(value);
    return boxed ? boxed->getValue() : fallback;
}

// Gives back the references taken through retained(). Slots may be null, because a picture that
// could not be made keeps its place.
void releaseAll(std::vector<engine::Texture2D*>& textures) {
    for (engine::Texture2D*& texture : textures) engine::releaseAndClear(texture);
    textures.clear();
}

// Takes the reference that a member or container needs to keep the texture, and passes null
// through so that a failed picture can be stored as it is.
engine::Texture2D* retained(engine::Texture2D* texture) {
    if (texture) texture->retain();
    return texture;
}

}  // namespace

// ---- Pure arithmetic ---------------------------------------------------------

float BrLnkGuiBoard::maxTextureSizeFromDriver(int reported) {
    // No context, or a driver that reports something unusable: the common
    // minimum of the devices we run on.
    float value = static_cast<float>(reported < 64 ? kDefaultMaxTextureSize : reported);
    // Keeps 32 texels below the driver's limit before the cap is applied: 2048 gives 2016, 4096
    // gives 4064 and 8192 gives 4096.
    if (value >= 32.0f) value -= 32.0f;
    return std::min(value, static_cast<float>(kDefaultMaxTextureSize));
}

// Derives every size that depends on the device. It reads no member, so init() has to hand in a
// minimum zoom that was computed after the margin was set.
BrLnkGuiBoard::Tuning BrLnkGuiBoard::tuningFor(bool tablet, float zoomFactor, float minZoom, float maxTextureSize) {
    Tuning t{};
    const float scale = std::max(minZoom, 8.0f);
    // At least 8, and never below the fitting zoom, so the zoom range cannot turn inside out on a
    // small puzzle in a large window.
    t.maxZoom = scale;
    // The digit strip is 70 texture-scale texels wide, the widest texture the
    // board makes: a tiny puzzle on a large window must not ask for more
    // than the driver can hold.
    const float cap = std::max(1.0f, std::floor(maxTextureSize / 70.0f));
    // With a limit of 2016 texels the cap is floor(28.8) = 28: a fitting zoom of 50 keeps maxZoom
    // at 50 but renders the textures at 28, while a fitting zoom of 10 uses 10 for both.
    t.textureScale = std::min(scale, cap);
    if (tablet) {
        t.boardMargin = 10.0f;
        const float zoom = zoomFactor * 4.4f;
        // Zooming to the active dot must not go below the zoom at which the whole board fits.
        t.activeDotZoom = std::max(zoom, minZoom);
        t.dotUnit = 2.75f;
        t.endDotUnit = 4.5f;
        t.minDotSizeSolved = zoomFactor * 6.0f;
    } else {
        t.boardMargin = 5.0f;
        const float zoom = zoomFactor * 3.25f;
        t.activeDotZoom = std::max(zoom, minZoom);
        t.dotUnit = 2.2f;
        t.endDotUnit = 3.7f;
        t.minDotSizeSolved = zoomFactor * 4.0f;
    }
    return t;
}

// Cuts the fraction off: a phone's 2.2 units at a texture scale of 8 are 17.6, which gives 17
// texels.
int BrLnkGuiBoard::discTexels(float dotUnit, float textureScale) {
    const float units = dotUnit * textureScale;
    return static_cast<int>(units);
}

int BrLnkGuiBoard::endTexels(float endDotUnit, float textureScale) {
    const float units = endDotUnit * textureScale;
    return static_cast<int>(units);
}

// Two and a half dot diameters, rounded up: at a texture scale of 8 the phone gets 5.5 * 8 = 44
// texels and the tablet 6.875 * 8 = 55.
int BrLnkGuiBoard::haloTexels(float dotUnit, float textureScale) {
    // Float steps as the sizes were tuned: widening 2.2 to double first
    // would make the phone's halo one texel larger.
    const float diameter = dotUnit * 2.5f;
    const float units = diameter * textureScale;
    return static_cast<int>(std::ceil(units));
}

// Divides by the total zoom so that the joint keeps the border's width on screen: a border of 4 at
// zoom 2 gives 2 units on a tablet and 1.6 on a phone. A zoom of zero or less leaves the border
// undivided.
float BrLnkGuiBoard::cornerJointSizeFor(float border, float totalZoom, bool tablet) {
    float size = totalZoom > 0.0f ? border / totalZoom : border;
    if (!tablet) size *= 0.8f;
    return size;
}

// Mixes 30% of the colour with 70% white: channel 0 becomes 178, 100 becomes 208 and 255 stays
// 255. The limit at 255 keeps a rounding excess from wrapping around in the 8-bit channel.
Color3B BrLnkGuiBoard::completedColorOf(const Color3B& c) {
    auto lighten = [](std::uint8_t channel) {
        const float unit = static_cast<float>(channel) / 255.0f;
        const float mixed = unit * 0.3f + 0.7f;
        const float value = mixed * 255.0f;
        return static_cast<std::uint8_t>(std::min(255.0f, value));
    };
    return Color3B(lighten(c.r), lighten(c.g), lighten(c.b));
}

// Works out the picture of one line and how its sprite is placed. With s as texels per board unit,
// dots at (0,0) and (10,5), width 2 and s = 8 give start (0,0), end (80,40), a stroke of 16 and a
// size of 112 x 72. The sprite's centre is then at (5, boardHeight - 2.5).
BrLnkGuiBoard::LineBitmap BrLnkGuiBoard::lineBitmapFor(const Point& a, const Point& b, float boardHeight, float width,
                                                       float nodeScale, float renderScale, float contentScale,
                                                       float zoomFactor, bool halve, float maxTextureSize) {
    LineBitmap bitmap;
    float s = renderScale * contentScale * zoomFactor;
    float ns = nodeScale / zoomFactor;
    // Half the texels shown at twice the sprite scale: the line keeps its size on the board and
    // its picture takes a quarter of the memory.
    if (halve) {
        s = s / 2.0f;
        ns = ns * 2.0f;
    }
    // Ordering the dots by x makes both directions of a line give the same picture, which the
    // cache in lineTextureFor() can then share. With equal x the dots keep the order they came in.
    const Point& left = b.x < a.x ? b : a;
    const Point& right = b.x < a.x ? a : b;
    const float ymin = std::min(left.y, right.y);
    const float dx = std::fabs(b.x - a.x);
    const float dy = std::fabs(b.y - a.y);
    for (std::size_t halving = 0;; ++halving) {
        // Start and end are measured from the corner of the box around the two dots; the margin of
        // one stroke on each side is added to the size alone.
        bitmap.start = Point(0.0f, (left.y - ymin) * s);
        bitmap.end = Point(dx * s, (right.y - ymin) * s);
        bitmap.stroke = width * s;
        // The minimum of 1 keeps a line without length or width from asking for an empty picture.
        bitmap.size =
            Size(std::max(dx * s + 2.0f * bitmap.stroke, 1.0f), std::max(dy * s + 2.0f * bitmap.stroke, 1.0f));
        const bool fits = bitmap.size.width < maxTextureSize && bitmap.size.height < maxTextureSize;
        if (fits || halving >= kMaxLineHalvings) break;
        // Everything scales with s, so one halving halves the whole picture: 5000 texels against a
        // limit of 4064 become 2500. Doubling ns at the same time keeps the line's size on the
        // board.
        s = s / 2.0f;
        ns = ns * 2.0f;
    }
    bitmap.spriteScale = ns;
    // The middle of the box around the dots. The puzzle's y runs downwards and the scene's
    // upwards, hence the subtraction from the board height.
    bitmap.position = Point(std::min(a.x, b.x) + dx / 2.0f, boardHeight - (std::min(a.y, b.y) + dy / 2.0f));
    return bitmap;
}

// Finds the board position that brings the dot (dx, dy) to the middle of the window w, then shifts
// the board b so that no needless gap opens beyond the margin m. With a window of 320 x 480, a
// board of 100 x 100, margin 5, zoom 4 and the dot (10,50), centring gives (120,40); the left gap
// pulls x to 5 and the top gap raises y to 75.
Point BrLnkGuiBoard::showActiveDotPosition(const Size& w, const Size& b, float m, float z, float dx, float dy) {
    float x = w.width / 2.0f - dx * z;
    float y = w.height / 2.0f - (b.height - dy) * z;
    const float bw = b.width * z;
    const float bh = b.height * z;
    if (x >= m) {
        x = m;
    } else if (x + bw < w.width - m) {
        x = w.width - m - bw;
    }
    if (y + bh > w.height - m && y > m) y = m;
    // A gap at the top is closed last, so it wins over one at the bottom.
    if (y + bh < w.height - m) y = w.height - m - bh;
    // A board that fits across the window has no edge to hold on to, so this replaces whatever x
    // was chosen above.
    if (bw + 2.0f * m < w.width) x = (w.width - bw + 2.0f * m) / 2.0f;
    return Point(x, y);
}

// Returns the last digit first, so 120 gives 0, 2, 1; hintNodeWithColor() relies on this and
// places the digits from the right. The loop runs at least once, so 0 gives a single digit 0.
std::vector<int> BrLnkGuiBoard::digitsOf(int number) {
    std::vector<int> digits;
    // 64 bits: the magnitude of the smallest int does not fit in an int.
    std::int64_t n = number < 0 ? -static_cast<std::int64_t>(number) : number;
    do {
        digits.push_back(static_cast<int>(n % 10));
        n /= 10;
    } while (n > 0);
    return digits;
}

// ---- Creation ----------------------------------------------------------------

BrLnkGuiBoard::BrLnkGuiBoard() = default;

// The observers go first: they were registered with this object as the target, and a notification
// must not reach a board whose textures are already released.
BrLnkGuiBoard::~BrLnkGuiBoard() {
    removeAllObservers();
    releaseAll(discTextures_);
    releaseAll(endTextures_);
    engine::releaseAndClear(haloTexture_);
    engine::releaseAndClear(digitStrip_);
    engine::releaseAndClear(layer_);
    forgetLineTextures();
}

BrLnkGuiBoard* BrLnkGuiBoard::create() {
    return createWithPuzzle(nullptr);
}

// The new board starts with one reference. On failure that reference is given up here and null is
// returned; on success it passes to the autorelease pool, so a caller who wants to keep the board
// must retain it.
BrLnkGuiBoard* BrLnkGuiBoard::createWithPuzzle(BrGenPuzzle* puzzle) {
    auto* board = new BrLnkGuiBoard();
    const bool ok = puzzle ? board->initWithPuzzle(puzzle) : board->init();
    if (!ok) {
        board->release();
        return nullptr;
    }
    return engine::autoreleased(board);
}

// Null when the model is of another kind. init() refuses such a board, which is why the methods
// that run after hasDotArrays_ is set use the result without testing it.
BrLnkModelBoard* BrLnkGuiBoard::getDotBoard() const {
    return dynamic_cast<BrLnkModelBoard*>(modelBoard_);
}

// The order matters: the model is checked before anything is allocated, the tuning needs the zoom
// factor and the margin, and the palette pictures need the tuning. The observers come last, so no
// handler of this class runs on a board that is half set up.
bool BrLnkGuiBoard::init() {
    if (!BrGenGuiBoard::init()) return false;
    BrLnkModelBoard* board = getDotBoard();
    if (!board) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(),
                         "BrLnkGuiBoard::init -> the puzzle has no dot board");
        removeAllObservers();
        return false;
    }
    // Arrays are indexed by dot id, so the largest id decides their size even when there are few
    // dots: 10 dots with a highest id of 500 count as 500. This check keeps a puzzle from asking
    // for arrays without bound.
    const long long ids = std::max<long long>(board->getDotsCount(), board->getMaxDotId());
    if (ids > kMaxDotIds) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(),
                         "BrLnkGuiBoard::init -> %lld dot ids are more than the board can show (%d)", ids, kMaxDotIds);
        removeAllObservers();
        return false;
    }

    maxTextureSize_ = maxTextureSizeFromDriver(engine::Renderer::getInstance().getMaxTextureSize());
    currentDotId_ = 0;
    dragDirection_ = 0;
    activeDot_ = nullptr;
    errorsShown_ = false;
    hintsScale_ = 0.0f;

    zoomFactor_ = BrGenGuiUtils::getZoomFactor();
    // Written as a negation so that a value that is not a number is replaced too; lineBitmapFor()
    // divides by this factor.
    if (!(zoomFactor_ > 0.0f)) zoomFactor_ = 1.0f;
    // The margin first: the fitting zoom the tuning starts from depends on it.
    boardMargin_ = isTablet_ ? 10.0f : 5.0f;
    const Tuning t = tuningFor(isTablet_, zoomFactor_, getMinZoom(), maxTextureSize_);
    boardMargin_ = t.boardMargin;
    if (isTablet_) {
        maxZoomTablet_ = t.maxZoom;
    } else {
        maxZoomPhone_ = t.maxZoom;
    }
    textureScale_ = t.textureScale;
    activeDotZoom_ = t.activeDotZoom;
    dotUnit_ = t.dotUnit;
    endDotUnit_ = t.endDotUnit;
    minDotSizeSolved_ = t.minDotSizeSolved;

    cellsOrigin_ = Point(0.0f, 0.0f);
    showCursorTip_ = false;
    tapTolerance_ = 75.0f;
    moveTolerance_ = 37.5f;
    isDirectTouch_ = true;

    // Uses dotUnit_, endDotUnit_ and textureScale_, so it has to follow the tuning above.
    makePaletteTextures();
    // 0.968 units on a phone and 1.21 on a tablet.
    lineWidth_ = dotUnit_ * 0.44f;
    updatePreferences();

    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(this, &BrLnkGuiBoard::onLinesChanged, NOTIFY_LINES_CHANGED);
    center.addObserver(this, &BrLnkGuiBoard::onSetActiveDot, NOTIFY_SET_ACTIVE_DOT);
    center.addObserver(this, &BrLnkGuiBoard::onActionShowActiveDot, NOTIFY_ACTION_SHOW_ACTIVE_DOT);
    // Solving and clearing share one handler, which asks the model for its present state instead
    // of relying on which of the two was posted.
    center.addObserver(this, &BrLnkGuiBoard::onDataUpdated, NOTIFY_SOLVED);
    center.addObserver(this, &BrLnkGuiBoard::onDataUpdated, NOTIFY_CLEARED);
    center.addObserver(this, &BrLnkGuiBoard::onCellChanged, NOTIFY_CELL_CHANGED);
    center.addObserver(this, &BrLnkGuiBoard::onSelectedCellChanged, NOTIFY_SELECTED_CHANGED);
    center.addObserver(this, &BrLnkGuiBoard::onActionUndo, NOTIFY_ACTION_UNDO);
    center.addObserver(this, &BrLnkGuiBoard::onActionRedo, NOTIFY_ACTION_REDO);
    center.addObserver(this, &BrLnkGuiBoard::onActionRestart, NOTIFY_ACTION_RESTART);
    center.addObserver(this, &BrLnkGuiBoard::onActionShowSolution, NOTIFY_ACTION_SHOW_SOLUTION);
    center.addObserver(this, &BrLnkGuiBoard::onActionCheckPuzzle, NOTIFY_ACTION_CHECK_PUZZLE);
    return true;
}

// Starts from nothing each time, releasing the old pictures first, so it can be repeated. The four
// lists stay parallel: a colour id is the index into each of them.
void BrLnkGuiBoard::makePaletteTextures() {
    releaseAll(discTextures_);
    releaseAll(endTextures_);
    pathColors_.clear();
    completedColors_.clear();
    BrLnkModelBoard* board = getDotBoard();
    BrLnkFormatData* data = board ? board->getSource() : nullptr;
    if (puzzle_) {
        // The palette of the puzzle's own data takes precedence over that of the data the model
        // was built from.
        if (auto* main = dynamic_cast<BrLnkFormatData*>(puzzle_->getData())) data = main;
    }
    BrGenFormatPalette* palette = data ? data->getPalette() : nullptr;
    engine::Array* colors = palette ? palette->getColors() : nullptr;
    if (colors && colors->count() > kMaxPaletteColors) {
        engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                         "BrLnkGuiBoard::makePaletteTextures -> %zu palette colours, the first %zu are drawn",
                         colors->count(), kMaxPaletteColors);
    }
    if (colors) {
        for (engine::Ref* element : *colors) {
            if (pathColors_.size() >= kMaxPaletteColors) break;
            // An element that is not a colour still takes a slot, as black, because skipping it
            // would shift the colour ids after it. A value of 0xFF8000 splits into 255, 128 and 0.
            auto* color = dynamic_cast<BrGenFormatColor*>(element);
            const std::uint32_t rgb = color ? color->getRgb() : 0u;
            const Color3B c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            pathColors_.push_back(c);
            completedColors_.push_back(completedColorOf(c));
        }
    }
    const Color4F clear(0.0f, 0.0f, 0.0f, 0.0f);
    // Small pictures shared by thousands of sprites: into the atlas pages.
    engine::TextureAtlas::ScopedPlacement inAtlas;
    // The radius d / 2 - 1 is whole-number arithmetic: 17 texels give a radius of 7, so the disc,
    // 14 across, stays clear of the picture's edge.
    const int d = discTexels(dotUnit_, textureScale_);
    const int e = endTexels(endDotUnit_, textureScale_);
    for (const Color3B& c : pathColors_) {
        const Color4F fill(c, 1.0f);
        // A colour the host could not draw keeps an empty slot; its dots are
        // not shown rather than shown as something else.
        discTextures_.push_back(retained(BrGenGuiUtils::textureCircleInRect(
            static_cast<float>(d), static_cast<float>(d), static_cast<float>(d / 2 - 1), fill, clear, 0.0f)));
        endTextures_.push_back(
            retained(BrGenGuiUtils::textureStarInRect(static_cast<float>(e), static_cast<float>(e), fill)));
    }
    // One white, 30% opaque disc does for all colours, since highlightDot() tints the sprite made
    // from it.
    const int h = haloTexels(dotUnit_, textureScale_);
    engine::releaseAndClear(haloTexture_);
    haloTexture_ = retained(BrGenGuiUtils::textureCircleInRect(static_cast<float>(h), static_cast<float>(h),
                                                               static_cast<float>(h / 2 - 1),
                                                               Color4F(1.0f, 1.0f, 1.0f, 0.3f), clear, 0.0f));
}

// ---- Lookups -----------------------------------------------------------------

int BrLnkGuiBoard::paletteIndexOf(int colorId) const {
    // Maps an id outside the palette to 0. It gives 0 for an empty palette as well, so callers
    // must rule that out before they index with the result.
    return colorId >= 0 && static_cast<std::size_t>(colorId) < pathColors_.size() ? colorId : 0;
}

Color3B BrLnkGuiBoard::pathColorOf(int colorId) const {
    if (pathColors_.empty()) return Color3B(0, 0, 0);
    return pathColors_[static_cast<std::size_t>(paletteIndexOf(colorId))];
}

// Null for an empty palette, and also for a colour whose picture could not be made; buildDots()
// leaves such dots out.
engine::Texture2D* BrLnkGuiBoard::getDiscTexture(int colorId) const {
    if (discTextures_.empty()) return nullptr;
    return discTextures_[static_cast<std::size_t>(paletteIndexOf(colorId))];
}

engine::Texture2D* BrLnkGuiBoard::getEndTexture(int colorId) const {
    if (endTextures_.empty()) return nullptr;
    return endTextures_[static_cast<std::size_t>(paletteIndexOf(colorId))];
}

BrLnkFormatDot* BrLnkGuiBoard::sourceDot(int dotId) const {
    BrLnkModelBoard* board = getDotBoard();
    return board ? board->getSourceDot(dotId) : nullptr;
}

engine::Sprite* BrLnkGuiBoard::getDotSprite(int dotId) const {
    return isDotIdInArrays(dotId) ? dotSprites_[static_cast<std::size_t>(dotId)] : nullptr;
}

engine::Node* BrLnkGuiBoard::getHintNode(int dotId) const {
    // Refuses ids of zero or less and ids past the end, so handlers can pass on a missing id, such
    // as the INT_MIN used as fallback, and get null.
    return dotId > 0 && static_cast<std::size_t>(dotId) < hintNodes_.size()
               ? hintNodes_[static_cast<std::size_t>(dotId)]
               : nullptr;
}

// One more than the highest id, so that ids index directly and slot 0 stays unused: a highest id
// of 50 gives 51 slots.
std::size_t BrLnkGuiBoard::dotArraySizeFor() const {
    BrLnkModelBoard* board = getDotBoard();
    if (!board) return 1;
    // Both are bounded at creation.
    const int ids = std::max(std::max(board->getDotsCount(), board->getMaxDotId()), 0);
    return static_cast<std::size_t>(ids) + 1;
}

float BrLnkGuiBoard::currentLineWidth() const {
    // A path scale of exactly 1 doubles the width, and every other value leaves it plain. The
    // comparison is with a value stored unchanged by buildLinesWithPathScale(), so exact equality
    // works.
    return pathScale_ == 1.0f ? lineWidth_ * 2.0f : lineWidth_;
}

// Handlers call this before they cast the payload statically, so it must refuse null and foreign
// types. A payload without a sender is accepted as meant for this board.
bool BrLnkGuiBoard::isOurPayload(engine::Ref* object) const {
    auto* update = dynamic_cast<BrGenModelUpdateNotification*>(object);
    // Another puzzle's model (a board being replaced) is not ours to show.
    return update && (!update->getSender() || update->getSender() == modelBoard_);
}

// ---- Geometry and zoom -------------------------------------------------------

Size BrLnkGuiBoard::getBoardSize() {
    BrLnkModelBoard* board = getDotBoard();
    return board ? board->getBoardSize() : Size();
}

bool BrLnkGuiBoard::getIsPointOnBoard(const Point& p) {
    const Size b = getBoardSize();
    // The left and top edges belong to the board and the right and bottom edges do not: on a width
    // of 100, x = 100 is outside.
    return p.x >= 0.0f && p.x < b.width && p.y >= 0.0f && p.y < b.height;
}

float BrLnkGuiBoard::getMinZoomForWinSize(const Size& win) {
    // An unsolved board cannot be zoomed out further than its initial zoom; the base class's own
    // minimum applies once it is solved.
    if (getIsBoardSolved()) return BrGenGuiBoard::getMinZoomForWinSize(win);
    return getInitialZoomForWinSize(win);
}

float BrLnkGuiBoard::zoom(float scale, const Point& center, engine::Array* actions, const Size& win) {
    // The dots follow the zoom the base class returns, not the one asked for. They take the new
    // scale at once, even when the zoom itself is collected in actions to run later.
    const float result = BrGenGuiBoard::zoom(scale, center, actions, win);
    rescaleDotsForScale(result);
    return result;
}

void BrLnkGuiBoard::pan(const Point& position, engine::Array* actions, float scale, const Size& win) {
    BrGenGuiBoard::pan(position, actions, scale, win);
}

void BrLnkGuiBoard::refreshCursorLocation(const Point&) {}

void BrLnkGuiBoard::updatePreferences() {
    BrGenGuiBoard::updatePreferences();
}

// ---- Building the view -------------------------------------------------------

void BrLnkGuiBoard::initializeGui() {
    addChild(engine::Node::create(), 0, kLinesTag);
    addChild(engine::Node::create(), 1, kGestureTag);
    addChild(engine::Node::create(), 2, kDotsTag);

    const float cell = 7.0f * textureScale_;
    engine::releaseAndClear(digitStrip_);
    digitStrip_ = retained(BrGenGuiUtils::textureForValuesRange(0, 10, Size(cell, cell), kDigitsFont,
                                                                7.0f * 0.8f * textureScale_, false, nullptr));
    engine::Node* hints =
        digitStrip_ ? static_cast<engine::Node*>(engine::SpriteBatchNode::create(digitStrip_, 10)) : nullptr;
    // Without a strip there are no labels, but the place stays for them.
    if (!hints) hints = engine::Node::create();
    addChild(hints, 3, kHintsTag);

    const std::size_t size = dotArraySizeFor();
    hintNodes_.assign(size, nullptr);
    dotSprites_.assign(size, nullptr);
    hasDotArrays_ = true;

    auto* cursor = new BrGenGuiCursor();
    cursor->init();
    setCursor(cursor);
    cursor->release();
    cursorBounds_ = Rect();
    cursor_->setVisible(false);

    BrGenGuiBoard::initializeGui();
    cursorBounds_ = Rect();

    const Size b = getBoardSize();
    boardCorners_ = {Point(0.0f, 0.0f), Point(0.0f, b.height), Point(b.width, b.height), Point(b.width, 0.0f)};

    BrLnkModelBoard* board = getDotBoard();
    const bool noLines = !board->getLines() || board->getLines()->count() == 0;
    if (currentDotId_ == 0 && noLines && !board->hasRedo()) currentDotId_ = 1;
    if (currentDotId_ != 0) activeDot_ = sourceDot(currentDotId_);

    dragDirection_ = 0;
    buildHints();
    buildDots();
    updateHints();
    updateDots();
    if (activeDot_) highlightDot(activeDot_, false);
    buildLinesWithPathScale(2.0f, false);
    GenericAppController::pauseDirector();
}

// Brings a disc picture back from texels to board units and enlarges it when it would look too
// small. On an unsolved phone board at scale 1 a dot would show 2.2 points, so it is scaled up by
// 3 / 2.2; at scale 2 it shows 4.4 and stays as it is. Testing for more than zero avoids a
// division by zero.
float BrLnkGuiBoard::dotScaleForScale(float scale, bool solved) const {
    const float m = solved ? minDotSizeSolved_ : kMinDotPoints;
    const float shown = dotUnit_ * scale;
    const float base = 1.0f / textureScale_;
    if (shown < m && shown > 0.0f) return base * (m / shown);
    return base;
}

void BrLnkGuiBoard::buildDots() {
    if (!hasDotArrays_) return;
    BrLnkModelBoard* board = getDotBoard();
    const bool solved = getIsBoardSolved();
    // Looked up before the new container is added, because for a while both carry the same tag.
    engine::Node* old = getChildByTag(kDotsTag);
    engine::Node* dots = engine::Node::create();
    addChild(dots, old ? old->getZOrder() : 2, kDotsTag);
    // These pointers are not owned and the sprites go away with the old container, so none may
    // remain in the array.
    std::fill(dotSprites_.begin(), dotSprites_.end(), nullptr);
    invalidateLayer();

    const float height = getBoardSize().height;
    const float scale = dotScaleForScale(getScale(), solved);
    BrLnkFormatData* source = board->getSource();
    if (source && source->getPaths()) {
        for (engine::Ref* element : *source->getPaths()) {
            const std::vector<BrLnkFormatDot*> path = dotsOfPath(element);
            for (std::size_t i = 0; i < path.size(); ++i) {
                BrLnkFormatDot* dot = path[i];
                // Ids outside 1..N have no place in the arrays, and no sprite.
                if (!isDotIdInArrays(dot->getDotId())) continue;
                // The first and last dots of a path are drawn as stars while the puzzle is open; a
                // path with a single dot counts as an end.
                const bool end = i == 0 || i + 1 == path.size();
                engine::Texture2D* texture =
                    solved || !end ? getDiscTexture(dot->getColorId()) : getEndTexture(dot->getColorId());
                if (!texture) continue;
                engine::Sprite* sprite = engine::Sprite::create(texture);
                if (!sprite) continue;
                sprite->setAnchorPoint(Point(0.5f, 0.5f));
                sprite->setPosition(static_cast<float>(dot->getX()), height - static_cast<float>(dot->getY()));
                sprite->setScale(scale);
                dots->addChild(sprite);
                // Remembered so that rescaleDotsForScale() can tell that these sprites already
                // have this scale.
                dotsScale_ = scale;
                dotSprites_[static_cast<std::size_t>(dot->getDotId())] = sprite;
            }
        }
    }
    if (old) removeChild(old, true);
}

void BrLnkGuiBoard::updateDots() {
    rescaleDotsForScale(getScale());
}

void BrLnkGuiBoard::rescaleDotsForScale(float scale) {
    if (!hasDotArrays_) return;
    // Above the minimum size the result does not depend on the zoom, so the test below turns most
    // zoom steps on a large view into no work at all.
    const float s = dotScaleForScale(scale, getIsBoardSolved());
    // Every sprite has this scale already (buildDots gives it too).
    if (s == dotsScale_) return;
    dotsScale_ = s;
    invalidateLayer();
    for (engine::Sprite* sprite : dotSprites_) {
        if (sprite) sprite->setScale(s);
    }
}

// Builds a label from digit sprites, placed from the right. At a texture scale of 8 a cell is 56
// and the advance 19 texels: for 12 the label is 38 wide, the 2 is cut at 112 and sits at 28.5,
// and the 1 sits at 9.5.
engine::Node* BrLnkGuiBoard::hintNodeWithColor(int number, const Color3B& color) {
    if (!digitStrip_) return nullptr;
    const float cell = 7.0f * textureScale_;
    const std::vector<int> digits = digitsOf(number);
    const float count = static_cast<float>(digits.size());
    const float advance = std::ceil(cell * 0.33f);
    const float h = 0.7f * cell;
    engine::Sprite* label = engine::Sprite::create();
    label->setContentSize(Size(count * advance, h));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const float left = std::ceil(static_cast<float>(digits[i]) * cell);
        engine::Sprite* digit = engine::Sprite::create(digitStrip_, Rect(left, 0.0f, cell, cell));
        if (!digit) continue;
        digit->setColor(color);
        digit->setAnchorPoint(Point(0.5f, 0.5f));
        digit->setPosition((count - static_cast<float>(i)) * advance - advance / 2.0f,
                           h / 2.0f + h * (1.0f - 0.7f) / 2.0f);
        label->addChild(digit);
    }
    return label;
}

void BrLnkGuiBoard::buildHints() {
    // The labels depend on the texture scale, not on the zoom, so they are rebuilt when that scale
    // differs from the one they were made for. init() sets hintsScale_ to 0 to force the first
    // build.
    if (!hasDotArrays_ || textureScale_ == hintsScale_) return;
    engine::Node* batch = getChildByTag(kHintsTag);
    if (!batch) return;
    batch->removeAllChildren();
    invalidateLayer();
    std::fill(hintNodes_.begin(), hintNodes_.end(), nullptr);
    BrLnkFormatData* source = getDotBoard()->getSource();
    const double height = getBoardSize().height;
    if (source && source->getPaths()) {
        for (engine::Ref* element : *source->getPaths()) {
            for (BrLnkFormatDot* dot : dotsOfPath(element)) {
                if (!isDotIdInArrays(dot->getDotId())) continue;
                engine::Node* label = hintNodeWithColor(dot->getDotId(), pathColorOf(dot->getColorId()));
                if (!label) continue;
                label->setScale(1.0f / textureScale_);
                label->setAnchorPoint(Point(0.5f, 0.5f));
                // Radius and angle give the label's direction from its dot in the puzzle's
                // coordinates, with y running downwards.
                const float radius = dot->getRadius();
                const float cx = radius * std::cos(dot->getAngle());
                const float cy = radius * std::sin(dot->getAngle());
                double dx = cx;
                double dy = cy;
                // The cosine of a right angle comes out as a tiny number, not zero. Without this
                // the sign tests below would push a label that belongs straight above or below its
                // dot sideways by hx.
                if (std::fabs(dx) < 0.001) dx = 0.0;
                if (std::fabs(dy) < 0.001) dy = 0.0;
                const Size content = label->getContentSize();
                // Moves the label out by half the dot and half its own size, less a small overlap.
                // On a phone at texture scale 8 a one-digit label is 19 / 8 = 2.375 units wide, so
                // hx is 1.1 + 1.1875 - 0.5 = 1.7875.
                const double hx = dotUnit_ / 2.0 + (content.width / textureScale_) / 2.0 - 0.5;
                const double hy = dotUnit_ / 2.0 + (content.height / textureScale_) / 2.0 - 1.5;
                if (dx > 0.0) dx += hx;
                if (dx < 0.0) dx -= hx;
                if (dy > 0.0) dy += hy;
                if (dy < 0.0) dy -= hy;
                label->setPosition(static_cast<float>(dot->getX() + dx), static_cast<float>(height - dot->getY() - dy));
                batch->addChild(label);
                hintNodes_[static_cast<std::size_t>(dot->getDotId())] = label;
            }
        }
    }
    hintsScale_ = textureScale_;
}

void BrLnkGuiBoard::updateHint(int dotId, bool solved, bool completed) {
    engine::Node* label = getHintNode(dotId);
    if (!label) return;
    BrLnkFormatDot* dot = sourceDot(dotId);
    const int colorId = paletteIndexOf(dot ? dot->getColorId() : 0);
    Color3B color(0, 0, 0);
    if (!pathColors_.empty()) {
        // Both lists are filled together in makePaletteTextures(), so one index is valid for
        // either.
        color = completed ? completedColors_[static_cast<std::size_t>(colorId)]
                          : pathColors_[static_cast<std::size_t>(colorId)];
    }
    // Records whether the visibility will really change, and the loop adds any change of colour.
    // The layer is invalidated just for a visible difference, since updateHints() visits all
    // labels on each update.
    bool changed = label->isVisible() != !solved;
    for (engine::Node* child : label->getChildren()) {
        auto* digit = dynamic_cast<engine::Sprite*>(child);
        if (!digit) continue;
        const Color3B was = digit->getColor();
        if (was.r == color.r && was.g == color.g && was.b == color.b) continue;
        digit->setColor(color);
        changed = true;
    }
    label->setVisible(!solved);
    if (changed) invalidateLayerUnder(label);
}

void BrLnkGuiBoard::updateHints() {
    if (!hasDotArrays_) return;
    BrLnkModelBoard* board = getDotBoard();
    const bool solved = getIsBoardSolved();
    // Starts at 1 because slot 0 belongs to no dot.
    for (std::size_t id = 1; id < hintNodes_.size(); ++id) {
        if (!hintNodes_[id]) continue;
        updateHint(static_cast<int>(id), solved, board->isDotCompleted(static_cast<int>(id)));
    }
}

// ---- Lines -------------------------------------------------------------------

float BrLnkGuiBoard::lineScaleForScale(float scale, bool solved, float renderScale) const {
    const float m = solved ? minDotSizeSolved_ : kMinDotPoints;
    const float shown = lineWidth_ * scale;
    const float threshold = 0.4f * m;
    const float base = 1.0f / renderScale;
    if (shown < threshold && shown > 0.0f) return base * (threshold / shown);
    return base;
}

// Replaces all line sprites by new ones made from the model. Without force a call with the present
// path scale does nothing; updateAll() needs force because solving changes width and resolution
// while the path scale stays at 2.
void BrLnkGuiBoard::buildLinesWithPathScale(float pathScale, bool force) {
    if (!hasDotArrays_) return;
    if (!force && pathScale == pathScale_) return;
    pathScale_ = pathScale;
    engine::Node* lines = getChildByTag(kLinesTag);
    if (lines) lines->removeAllChildren();
    // Made from the model as it stands: the changes waiting are in it.
    pendingLines_.clear();
    // Another width or scale: other pictures.
    forgetLineTextures();
    invalidateLayer();
    BrLnkModelBoard* board = getDotBoard();
    engine::Array* drawn = board->getLines();
    if (!lines || !drawn || drawn->count() == 0) return;
    const bool solved = getIsBoardSolved();
    float width;
    float renderScale;
    float nodeScale;
    if (!solved) {
        // While the puzzle is open the picture is made at the texture scale, so that it stays
        // sharp when zoomed in, and the node scale brings it back to board units.
        width = currentLineWidth();
        renderScale = textureScale_;
        nodeScale = 1.0f / textureScale_;
    } else {
        // A solved picture is made for a scale close to the one at which the whole board is seen,
        // which keeps its line textures smaller.
        renderScale = 0.9f * getInitialZoom();
        nodeScale = 1.0f / renderScale;
        const float base = dotUnit_ * (isTablet_ ? 0.6f : 0.5f);
        // Widens the lines when a normal one would look thinner than 0.4 of the smallest solved
        // dot. On a phone with zoom factor 1 and initial zoom 1 that is 1.6 against 0.968 * 0.9 =
        // 0.871, so 1.1 units grow by about 1.84 to 2.02.
        width = base * std::max(1.0f, (minDotSizeSolved_ * 0.4f) / (lineWidth_ * renderScale));
    }
    for (engine::Ref* element : *drawn) {
        auto* line = dynamic_cast<BrLnkModelLine*>(element);
        if (!line) continue;
        addLineNodeFromDotToDot(sourceDot(line->getDotId2_low()), sourceDot(line->getDotId1_high()), width, nodeScale,
                                renderScale, solved, false);
    }
}

void BrLnkGuiBoard::addLineNodeFromDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b, float width, float nodeScale,
                                            float renderScale, bool solved, bool skip) {
    if (skip || !a || !b) return;
    engine::Node* lines = getChildByTag(kLinesTag);
    if (!lines) return;
    BrLnkModelBoard* board = getDotBoard();
    // Full resolution is kept for solved boards of up to 100 dots; with more dots, or while
    // playing, the pictures are halved to save memory.
    const bool halve = !(solved && board->getDotsCount() <= 100);
    const LineBitmap bitmap = lineBitmapFor(
        Point(static_cast<float>(a->getX()), static_cast<float>(a->getY())),
        Point(static_cast<float>(b->getX()), static_cast<float>(b->getY())), getBoardSize().height, width, nodeScale,
        renderScale, engine::Renderer::getInstance().getContentScaleFactor(), zoomFactor_, halve, maxTextureSize_);
    // The dot with the lower id gives the line its colour and its tag.
    // removeLineNodeFromDotToDot() looks for the same lower id, so the two must agree, and the
    // order of the arguments does not matter.
    const BrLnkFormatDot* lower = a->getDotId() < b->getDotId() ? a : b;
    const Color4F color(pathColorOf(lower->getColorId()), 1.0f);
    engine::Texture2D* texture = lineTextureFor(bitmap, color);
    if (!texture) return;
    engine::Sprite* sprite = engine::Sprite::create(texture);
    if (!sprite) return;
    sprite->setScale(bitmap.spriteScale);
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->setPosition(bitmap.position);
    lines->addChild(sprite, lineZOrderOf(texture), lower->getDotId());
    invalidateLayerUnder(sprite);
}

engine::Texture2D* BrLnkGuiBoard::lineTextureFor(const LineBitmap& bitmap, const Color4F& color) {
    // Lines of the same shape and colour (a regular picture has many) share
    // one host picture.
    const LineKey key{{bitmap.size.width, bitmap.size.height, bitmap.start.x, bitmap.start.y, bitmap.end.x,
                       bitmap.end.y, bitmap.stroke, color.r, color.g, color.b, color.a}};
    // Keys compare floats exactly, which works because equal lines go through the same arithmetic.
    // The map holds the board's reference; the pointer returned is borrowed and lasts until
    // forgetLineTextures() unless the caller keeps the texture.
    const auto known = lineTextures_.find(key);
    if (known != lineTextures_.end()) return known->second;
    engine::Texture2D* texture = nullptr;
    {
        engine::TextureAtlas::ScopedPlacement inAtlas;
        texture = BrGenGuiUtils::textureLineInRect(bitmap.size, bitmap.start, bitmap.end, bitmap.stroke, color);
    }
    // A picture the host could not make is asked for again next time.
    if (texture) lineTextures_.emplace(key, retained(texture));
    return texture;
}

void BrLnkGuiBoard::forgetLineTextures() {
    // No entry is null, because lineTextureFor() stores a texture only after testing it.
    for (auto& entry : lineTextures_) entry.second->release();
    lineTextures_.clear();
}

// Gives the first atlas page seen the order 1, the next 2 and so on, and 0 to a standalone
// picture. A page keeps its number as the list grows, so lines added later join those already
// there.
int BrLnkGuiBoard::lineZOrderOf(const engine::Texture2D* texture) {
    // Lines of one atlas page are drawn one after the other, so they share
    // a draw call whatever the order the pages filled in; standalone
    // pictures draw alone anyway.
    const engine::TextureAtlasPage* page = texture->getAtlasPage();
    if (!page) return 0;
    const auto known = std::find(linePages_.begin(), linePages_.end(), page);
    if (known != linePages_.end()) return static_cast<int>(known - linePages_.begin()) + 1;
    linePages_.push_back(page);
    return static_cast<int>(linePages_.size());
}

void BrLnkGuiBoard::removeLineNodeFromDotToDot(BrLnkFormatDot* a, BrLnkFormatDot* b) {
    engine::Node* lines = getChildByTag(kLinesTag);
    if (!lines || !a || !b) return;
    engine::Node* sprite = lines->getChildByTag(std::min(a->getDotId(), b->getDotId()));
    if (!sprite) return;
    // Has to come before the removal, after which the sprite may no longer exist or have a parent
    // to be found under.
    invalidateLayerUnder(sprite);
    lines->removeChild(sprite, true);
}

// ---- Halo --------------------------------------------------------------------

void BrLnkGuiBoard::highlightDot(BrLnkFormatDot* dot, bool) {
    if (!dot) return;
    // Set before the early returns, so the current dot is remembered for saveGuiData() even when
    // no halo can be shown.
    currentDotId_ = dot->getDotId();
    if (getIsBoardSolved()) return;
    engine::Sprite* sprite = getDotSprite(dot->getDotId());
    if (!sprite) return;
    // Takes away a halo that is already there, so highlighting a dot twice does not stack two
    // translucent discs.
    removeHalo(sprite);
    if (!haloTexture_) return;
    engine::Sprite* halo = engine::Sprite::create(haloTexture_);
    if (!halo) return;
    halo->setColor(pathColorOf(dot->getColorId()));
    halo->setAnchorPoint(Point(0.5f, 0.5f));
    const Size content = sprite->getContentSize();
    // The position is in the dot sprite's own texels, so this is its centre. As a child the halo
    // follows the dot's scale, and the order -1 puts it behind the disc.
    halo->setPosition(content.width / 2.0f, content.height / 2.0f);
    sprite->addChild(halo, -1, kHaloTag);
    invalidateLayerUnder(halo);
}

void BrLnkGuiBoard::removeHalo(engine::Sprite* sprite) {
    engine::Node* halo = sprite ? sprite->getChildByTag(kHaloTag) : nullptr;
    if (!halo) return;
    invalidateLayerUnder(halo);
    sprite->removeChild(halo, true);
}

void BrLnkGuiBoard::unhighlightDot(BrLnkFormatDot* dot) {
    if (!dot || getIsBoardSolved()) return;
    removeHalo(getDotSprite(dot->getDotId()));
}

void BrLnkGuiBoard::showErrors(bool) {
    // The dot picture has nothing to mark: a wrong line cannot be drawn.
}

// ---- The board's own drawing -------------------------------------------------

float BrLnkGuiBoard::borderLineWidth() const {
    return getScale() < 0.5f ? 3.0f : 4.0f;
}

float BrLnkGuiBoard::cornerJointSize() const {
    float total = getScale();
    // Multiplies the scales of all ancestors, since the joint must match the border's width on
    // screen and not just at the board's own zoom.
    for (const engine::Node* node = getParent(); node; node = node->getParent()) total *= node->getScale();
    return cornerJointSizeFor(borderLineWidth(), total, isTablet_);
}

void BrLnkGuiBoard::draw() {
    if (boardCorners_.size() != 4) return;
    // Everything drawn here is opaque, so it simply overwrites what is below. The blend function
    // and the line width are shared state and are put back at the end.
    engine::GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    const Color4F grey(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f);
    engine::DrawPrimitives::setDrawColor4F(grey.r, grey.g, grey.b, grey.a);
    engine::DrawPrimitives::drawSolidRect(boardCorners_[0], boardCorners_[2], Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    engine::DrawPrimitives::setLineWidth(borderLineWidth());
    engine::DrawPrimitives::drawPoly(boardCorners_.data(), 4, true);
    drawOctoPoints(boardCorners_.data(), 4, cornerJointSize(), grey);

    // A negative coordinate in dragPoint_ means there is no point to draw to.
    if (dragSourceDot_ && dragPoint_.x >= 0.0f && dragPoint_.y >= 0.0f) {
        // The dot's y is flipped into the scene's direction; dragPoint_ is used as it is and must
        // already be in the board's own coordinates.
        const Point p(static_cast<float>(dragSourceDot_->getX()),
                      getBoardSize().height - static_cast<float>(dragSourceDot_->getY()));
        const Point q = dragPoint_;
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const float l = std::sqrt(dx * dx + dy * dy);
        // A drag point exactly on the dot gives no direction, and dividing by the length would
        // fail.
        if (l > 0.0f) {
            const float half = lineWidth_ * 0.5f;
            // The normal of the line, half a line width long. From (0,0) to (10,0) with a width of
            // 0.968 it is (0, 0.484), so the band's corners lie 0.484 above and below the line.
            const Point n(-dy / l * half, dx / l * half);
            const Point band[4] = {p + n, q + n, q - n, p - n};
            const float g = 127.0f / 255.0f;
            engine::DrawPrimitives::drawSolidPoly(band, 4, Color4F(g, g, g, 1.0f));
        }
    }
    engine::DrawPrimitives::setLineWidth(1.0f);
    // The sprites and batches after us expect the premultiplied default.
    engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- Notification handlers ---------------------------------------------------

void BrLnkGuiBoard::onLinesChanged(engine::Ref* object) {
    if (!isOurPayload(object)) return;
    auto* update = static_cast<BrGenModelUpdateNotification*>(object);
    // The payload carries one dot in the cell index and the other in the old value; a new value
    // other than zero means the line was added. A line whose dots the model does not know is
    // dropped.
    const int a = update->getCellIndex();
    const int b = intOf(update->getOldValue(), INT_MIN);
    if (!sourceDot(a) || !sourceDot(b)) return;
    // Brought up to date once, before the next frame: a solve or a long
    // undo posts one change per line, and a rebuild of all lines that
    // follows makes the single changes moot.
    pendingLines_.push_back({a, b, intOf(update->getNewValue(), 0) != 0});
    setNeedsFrameUpdate();
}

void BrLnkGuiBoard::updateBeforeDraw() {
    applyPendingLines();
}

void BrLnkGuiBoard::applyPendingLines() {
    std::vector<PendingLine> pending;
    // Taking the queue out first leaves the member empty, so a change that arrives during the loop
    // waits for the next round and does not disturb the iteration. The order is kept, because a
    // line may be added and removed again within one frame.
    pending.swap(pendingLines_);
    for (const PendingLine& line : pending) {
        // The queue holds ids and not pointers, so the dots are looked up afresh here.
        BrLnkFormatDot* a = sourceDot(line.a);
        BrLnkFormatDot* b = sourceDot(line.b);
        if (!a || !b) continue;
        if (line.add) {
            addLineNodeFromDotToDot(a, b, currentLineWidth(), 1.0f / textureScale_, textureScale_, false, false);
        } else {
            removeLineNodeFromDotToDot(a, b);
        }
    }
}

void BrLnkGuiBoard::onSetActiveDot(engine::Ref* object) {
    if (!isOurPayload(object)) return;
    auto* update = static_cast<BrGenModelUpdateNotification*>(object);
    // Must run while activeDot_ still names the old dot, or its halo would stay behind.
    unhighlightDot(activeDot_);
    currentDotId_ = 0;
    dragDirection_ = 0;
    activeDot_ = nullptr;
    const int id = update->getCellIndex();
    // Id 0 means that no dot is active, and the fields have already been cleared for that.
    if (id == 0) return;
    currentDotId_ = id;
    activeDot_ = sourceDot(id);
    highlightDot(activeDot_, true);
}

void BrLnkGuiBoard::onCellChanged(engine::Ref* object) {
    if (!isOurPayload(object)) return;
    auto* update = static_cast<BrGenModelUpdateNotification*>(object);
    BrLnkModelBoard* board = getDotBoard();
    const bool solved = getIsBoardSolved();
    const int a = update->getCellIndex();
    const int b = intOf(update->getOldValue(), INT_MIN);
    // A change concerns both dots of a line, and either may have become completed or stopped being
    // so.
    updateHint(a, solved, board->isDotCompleted(a));
    updateHint(b, solved, board->isDotCompleted(b));
    if (solved) {
        onDataUpdated(object);
        // Read by onSolvedAnimationEnded(), which resets the history when this is set.
        solvedByPlay_ = true;
    }
}

void BrLnkGuiBoard::onDataUpdated(engine::Ref* object) {
    if (object && !isOurPayload(object)) return;
    updateAll();
    if (getIsBoardSolved()) {
        if (cursor_) cursor_->setVisible(false);
        if (getNumberOfRunningActions() == 0) {
            GenericAppController::playDirector();
            engine::Array* actions = engine::Array::create();
            zoom(getMinZoom(), Point(0.0f, 0.0f), actions);
            runAction(
                engine::Sequence::create({engine::Spawn::create(actions),
                                          engine::CallFunc::create(this, &BrLnkGuiBoard::onSolvedAnimationEnded)}));
        }
    } else {
        clearCongratulations();
        if (getScale() != getInitialZoom()) zoom(getInitialZoom(), Point(0.0f, 0.0f));
        updatePreferences();
    }
    refreshCursorLocation(Point(0.0f, 0.0f));
}

void BrLnkGuiBoard::updateAll() {
    // Solving alters every line's width and resolution and turns the stars into discs, so both are
    // rebuilt. While the puzzle is open, line changes come through the queue instead.
    if (getIsBoardSolved()) {
        buildLinesWithPathScale(2.0f, true);
        buildDots();
    }
    updateHints();
    updateDots();
}

void BrLnkGuiBoard::onSolvedAnimationEnded() {
    stopAllActions();
    showCongratulations(puzzle_);
    GenericAppController::pauseDirector();
    if (solvedByPlay_) {
        BrLnkModelBoard* board = getDotBoard();
        board->resetHistory();
        board->startHistoryGroup();
        board->endHistoryGroup();
    }
}

void BrLnkGuiBoard::onSelectedCellChanged(engine::Ref*) {}

// ---- View state --------------------------------------------------------------

void BrLnkGuiBoard::loadGuiData(const pugi::xml_node& root) {
    // A missing node, element or attribute gives 0, meaning no current dot. initializeGui() turns
    // the id into the active dot, so the saved state has to be loaded before it runs.
    currentDotId_ = root ? root.child("currentDotId").attribute("value").as_int(0) : 0;
    BrGenGuiBoard::loadGuiData(root);
}

void BrLnkGuiBoard::saveGuiData(pugi::xml_node& root) {
    BrGenGuiBoard::saveGuiData(root);
    // Writes the element and attribute that loadGuiData() reads; both names must stay the same for
    // saved states to be understood.
    root.append_child("currentDotId").append_attribute("value").set_value(currentDotId_);
}
