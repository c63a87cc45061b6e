// The congratulations overlay of a solved puzzle and its three click
// handlers, plus the board's requests to the host activity.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/format/BrGenFormatHeader.h"
#include "generic/gui/BrGenGuiBoard.h"
#include "generic/gui/BrGenGuiUtils.h"

using engine::Color3B;
using engine::Color4F;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Both font paths end up as the font argument of a label: regular for the play time, bold for the
// buttons and the puzzle name.
constexpr const char* kRegularFont = "fonts/Arial Narrow.ttf";
constexpr const char* kBoldFont = "fonts/Arial Narrow Bold.ttf";
constexpr const char* kBuiltInTimerFormat = "%lld:%02lld:%02lld";
// Widths beyond this are not a time layout; they would only bloat the text.
constexpr int kMaxConversionWidth = 32;

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0x336699 becomes (51,
// 102, 153). Higher bits are dropped.
Color3B colorResource(const char* name) {
    const unsigned packed = static_cast<unsigned>(getColorFromResource(name));
    return Color3B(static_cast<std::uint8_t>((packed >> 16) & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                   static_cast<std::uint8_t>(packed & 0xFF));
}

// A sprite of the texture; an empty sprite when the host drew nothing.
engine::Sprite* spriteOf(engine::Texture2D* texture) {
    engine::Sprite* sprite = texture ? engine::Sprite::create(texture) : nullptr;
    return sprite ? sprite : engine::Sprite::create();
}

// The content size leaves out the node's own scale, so stacking and centring on the raw size would
// be off as soon as a node is scaled.
Size scaledSize(const engine::Node* node) {
    const Size size = node->getContentSize();
    return Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned: with a text shorter than the
    // suffix it would wrap to a huge position, and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One piece of a checked timer format: literal text, or one integer
// conversion with its flags and width.
struct FormatPiece {
    // Filled only for literal pieces; the fields after the flag have a meaning only when
    // conversion is true.
    std::string text;
    bool conversion = false;
    std::string flags;
    int width = 0;
    bool isUnsigned = false;
};

FormatPiece literalPiece(const std::string& text) {
    FormatPiece piece;
    piece.text = text;
    return piece;
}

// Splits a host format into pieces; false when it holds anything but "%%"
// and at most three integer conversions with flags and width.
bool parseTimerFormat(const std::string& format, std::vector<FormatPiece>& pieces) {
    // The built-in "%lld:%02lld:%02lld" yields five pieces: a conversion, ":", a conversion with
    // flag "0" and width 2, ":", and the same again. On failure, pieces may already hold the part
    // read so far, so the caller has to clear it.
    int conversions = 0;
    std::string literal;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        // "%%" joins the literal run as a single percent sign. A lone "%" at the very end doesn't
        // match here and is rejected below, where the conversion letter is missing.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        FormatPiece piece;
        piece.conversion = true;
        std::size_t j = i + 1;
        // Flags are read greedily, so a leading zero is always a flag: "%02d" gives flag "0" and
        // width 2.
        while (j < format.size() && std::string("-+ 0#").find(format[j]) != std::string::npos)
            piece.flags += format[j++];
        std::size_t digits = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            // Two digits at most keep the width far from integer overflow; the limit below then
            // rejects, for example, "%33d" but accepts "%32d".
            if (++digits > 2) return false;
            piece.width = piece.width * 10 + (format[j++] - '0');
        }
        if (piece.width > kMaxConversionWidth) return false;
        // Whatever length modifier the host wrote, the argument is a long long.
        while (j < format.size() && std::string("hljqzt").find(format[j]) != std::string::npos) ++j;
        // The format ended inside a conversion, as in "%5".
        if (j >= format.size()) return false;
        const char kind = format[j];
        if (kind != 'd' && kind != 'i' && kind != 'u') return false;
        // formatPlayTime has three values to hand out; a fourth conversion would read past its
        // array.
        if (++conversions > 3) return false;
        piece.isUnsigned = kind == 'u';
        // The text collected so far stands before this conversion, so it has to be stored first to
        // keep the order.
        if (!literal.empty()) pieces.push_back(literalPiece(literal));
        literal.clear();
        pieces.push_back(piece);
        // Leaves i on the conversion letter; the loop's own increment then steps past it.
        i = j;
    }
    if (!literal.empty()) pieces.push_back(literalPiece(literal));
    return true;
}

// One conversion written by hand, so host text never reaches printf.
std::string formatInteger(const FormatPiece& piece, long long value) {
    const bool left = piece.flags.find('-') != std::string::npos;
    // A minus flag cancels zero padding, as in printf, because zeros added on the right would
    // change the number.
    const bool zero = piece.flags.find('0') != std::string::npos && !left;
    std::string sign;
    unsigned long long magnitude;
    if (piece.isUnsigned) {
        // A negative value wraps as it does for %u, so -1 prints as 18446744073709551615, and the
        // sign flags have no effect.
        magnitude = static_cast<unsigned long long>(value);
    } else if (value < 0) {
        sign = "-";
        // Negating in unsigned arithmetic also works for the smallest long long, whose positive
        // counterpart doesn't fit the signed type. For -5 the result is 5.
        magnitude = 0ULL - static_cast<unsigned long long>(value);
    } else {
        magnitude = static_cast<unsigned long long>(value);
        if (piece.flags.find('+') != std::string::npos) {
            sign = "+";
        } else if (piece.flags.find(' ') != std::string::npos) {
            sign = " ";
        }
    }
    std::string digits = std::to_string(magnitude);
    const std::size_t width = static_cast<std::size_t>(piece.width);
    const std::size_t used = sign.size() + digits.size();
    // The width is a minimum: longer numbers are never cut, so 125 hours with width 2 still prints
    // "125".
    if (used >= width) return sign + digits;
    const std::size_t pad = width - used;
    if (left) return sign + digits + std::string(pad, ' ');
    // Zeros go between sign and digits, spaces before the sign: -5 in width 4 becomes "-005" or "
    // -5".
    if (zero) return sign + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + sign + digits;
}

}  // namespace

std::string BrGenGuiBoard::formatPlayTime(const char* format, long long hours, long long minutes, long long seconds) {
    std::vector<FormatPiece> pieces;
    // A missing or rejected format falls back to the built-in one. The list is cleared first,
    // since a failed parse can leave pieces that would otherwise be printed ahead of the built-in
    // ones.
    if (!format || !parseTimerFormat(format, pieces)) {
        pieces.clear();
        parseTimerFormat(kBuiltInTimerFormat, pieces);
    }
    const long long values[3] = {hours, minutes, seconds};
    int next = 0;
    std::string out;
    for (const FormatPiece& piece : pieces) {
        // Only conversions use up a value, always in the order hours, minutes, seconds. 1, 2 and 5
        // print as "1:02:05" in the built-in format; a format with just two conversions drops the
        // seconds.
        out += piece.conversion ? formatInteger(piece, values[next++]) : piece.text;
    }
    return out;
}

void BrGenGuiBoard::alertCursorTip() {
    alertCursorTipJNI();
}

void BrGenGuiBoard::onPrevPuzzleClicked() {
    BrGenPuzzle* main = BrGenPuzzle::mainPuzzle();
    if (!main) return;
    const int i = main->getPuzzleIndex();
    // The overlay passes this handler to its button even when there is no previous puzzle, so this
    // range check is what makes such a tap do nothing. With five puzzles, indices 1 to 4 pass.
    if (i > 0 && i < main->getVolumeSize()) playPrevPuzzle();
}

void BrGenGuiBoard::onNextPuzzleClicked() {
    BrGenPuzzle* main = BrGenPuzzle::mainPuzzle();
    if (!main) return;
    const int i = main->getPuzzleIndex();
    // Mirrors the check for the previous puzzle: with five puzzles, indices 0 to 3 pass. An index
    // outside the volume fails both.
    if (i >= 0 && i < main->getVolumeSize() - 1) playNextPuzzle();
}

void BrGenGuiBoard::onSolvedPuzzleClicked() {
    exitPuzzle();
}

void BrGenGuiBoard::clearCongratulations() {
    if (engine::Node* background = getBackgroundLayer()) background->removeChildByTag(kCongratulationsTag);
    // Touches come back on even when there is no background layer, so the board can't stay locked
    // after an overlay.
    setTouchEnabled(true);
}

void BrGenGuiBoard::showCongratulations(BrGenPuzzle* puzzle) {
    BrGenPuzzle* main = BrGenPuzzle::mainPuzzle();
    // Only the main puzzle gets an overlay, because the buttons and their handlers work from the
    // main puzzle's index and volume.
    if (!puzzle || puzzle != main) return;
    engine::Node* background = getBackgroundLayer();
    // Without the scene's background layer there is nowhere to hang the
    // overlay; leave the board's touches as they are.
    if (!background || background == this) return;

    // Removes an earlier overlay so that repeated calls leave just one. This has to come before
    // touches are switched off, because clearing switches them on.
    clearCongratulations();
    setTouchEnabled(false);

    const bool dark = getIsDarkmode();
    const Color3B white = colorResource("mode_family_white_color");
    const Color3B blue = colorResource("mode_family_blue_color");
    const Color3B darkColor = colorResource("mode_family_black3_color");
    const Color3B mid = colorResource("family_color_mid");
    const Color3B lightText = colorResource("mode_white_blue_color");
    const Color3B whiteBlack = colorResource("mode_white_black_color");
    const Color3B nameText = colorResource("mode_grey_white_color");
    const Color3B timeText = colorResource("mode_grey_grey5_color");

    const Size win = getWinSize();
    const float W = win.width;
    const float H = win.height;
    // All fixed measures are multiplied by k, which is 1 at density 2. At density 3 it is 1.5, and
    // the font size F becomes 48.
    const float k = 0.5f * deviceDensity_;
    const float F = 32.0f * k;
    const long long t = static_cast<long long>(puzzle->getPlayTime());
    // Children of the overlay are placed in window coordinates less this.
    const Point origin(W / 2.0f, H / 2.0f);

    engine::Layer* overlay = engine::Layer::create();
    overlay->setPosition(origin);
    background->addChild(overlay, 1, kCongratulationsTag);

    const Rect frame = getBoardFrame();
    const float cx = frame.getMidX();

    // Header above the picture: play time, title, icon.
    const std::string timeTextString = formatPlayTime(
        activityLocalizedString("AllCongratulationsTimerMessage")->getCString(), t / 3600, (t % 3600) / 60, t % 60);
    engine::Label* timeLine = engine::Label::create(timeTextString, kRegularFont, F);
    timeLine->setFontFillColor(timeText);
    timeLine->setAnchorPoint(Point(0.5f, 0.0f));
    // The header is stacked upwards: each part has its anchor at its bottom centre, and each
    // bottom is computed from the part beneath it.
    const float timeBottom = frame.getMaxY() + 10.0f * k;
    timeLine->setPosition(Point(cx, timeBottom) - origin);
    // The line is hidden rather than left out, because the title's position still needs its
    // height. The header therefore sits at the same place with or without a time.
    timeLine->setVisible(isShowPlayTime_ && t > 0);
    overlay->addChild(timeLine, 0, kPlayTimeLineTag);

    engine::Sprite* title = spriteOf(BrGenGuiUtils::textureFromDrawable("title_puzzlesolved", true));
    title->setScale(1.0f);
    title->setColor(white);
    title->setAnchorPoint(Point(0.5f, 0.0f));
    const float titleBottom = timeBottom + scaledSize(timeLine).height + 10.0f * k;
    title->setPosition(Point(cx, titleBottom) - origin);
    overlay->addChild(title);

    engine::Sprite* icon = spriteOf(BrGenGuiUtils::textureFromDrawable("icon_puzzlesolved", true));
    icon->setScale(1.0f);
    icon->setColor(white);
    icon->setAnchorPoint(Point(0.5f, 0.0f));
    const float iconBottom = titleBottom + scaledSize(title).height + 10.0f * k;
    icon->setPosition(Point(cx, iconBottom) - origin);
    overlay->addChild(icon);

    // Button measures.
    const float buttonMargin = 25.0f * k;
    const float labelGap = 15.0f * k;
    const float buttonHeight = 72.0f * k;
    const float radius = 16.0f * k;
    // Half the space between the two buttons, as each keeps this distance from the picture's
    // centre line.
    const float centreGap = 6.5f * k;
    const Color3B pureWhite(255, 255, 255);

    // The labels and arrows are created even when no buttons will be shown: their measured widths
    // give buttonWidth, which also sets the width of the name line.
    engine::Label* prevLabel =
        engine::Label::create(activityLocalizedString("AllCongratulationsButtonPrev")->str(), kBoldFont, F);
    prevLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    prevLabel->setAnchorPoint(Point(1.0f, 0.5f));
    engine::Sprite* prevArrow = spriteOf(BrGenGuiUtils::textureFromDrawable("barbutton_prev", true));
    prevArrow->setAnchorPoint(Point(0.0f, 0.5f));
    engine::Label* nextLabel =
        engine::Label::create(activityLocalizedString("AllCongratulationsButtonNext")->str(), kBoldFont, F);
    nextLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    nextLabel->setAnchorPoint(Point(0.0f, 0.5f));
    engine::Sprite* nextArrow = spriteOf(BrGenGuiUtils::textureFromDrawable("barbutton_next", true));
    nextArrow->setAnchorPoint(Point(1.0f, 0.5f));
    for (engine::Sprite* part :
         {static_cast<engine::Sprite*>(prevLabel), prevArrow, static_cast<engine::Sprite*>(nextLabel), nextArrow}) {
        part->setColor(pureWhite);
    }
    const float prevContent = scaledSize(prevLabel).width + labelGap + scaledSize(prevArrow).width;
    const float nextContent = scaledSize(nextLabel).width + labelGap + scaledSize(nextArrow).width;
    // Both buttons take the width of the wider content plus a margin on each side. With k = 1 and
    // contents of 150 and 170, each is 220 wide.
    const float buttonWidth = std::max(prevContent, nextContent) + 2.0f * buttonMargin;

    // The puzzle's name below the picture.
    BrGenFormatHeader* header = puzzle->getHeader();
    // A missing header, a missing name and an empty name all lead to an overlay without a name
    // line.
    engine::String* name = header ? header->getName() : nullptr;
    if (name && !name->empty()) {
        engine::Label* nameLine =
            engine::Label::create(name->str(), kBoldFont, 1.1f * F, Size(2.0f * (buttonWidth + centreGap), 0.0f),
                                  engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
        nameLine->setFontFillColor(nameText);
        nameLine->setAnchorPoint(Point(0.5f, 1.0f));
        nameLine->setPosition(Point(cx, frame.getMinY() - 10.0f * k) - origin);
        overlay->addChild(nameLine);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Point(0.0f, 0.0f));
    overlay->addChild(menu);

    engine::String* volumeId = main->getVolumeId();
    // Volumes whose id ends this way get no previous and next buttons; a volume without an id is
    // treated as an ordinary one.
    const bool weeklyBonus = volumeId && endsWith(volumeId->str(), "WeeklyBonus");
    if (!weeklyBonus) {
        float gap = 28.0f * k;
        if (isTablet_) {
            // On a tablet the gap shrinks to the space left above the icon. With k = 1, a window
            // height of 1000, and an icon 80 high starting at 900, it is 20 instead of 28.
            gap = std::min(28.0f * k, H - (iconBottom + icon->getContentSize().height * icon->getScaleY()));
        }
        // On a tablet with a tall header the free space above the icon can be
        // negative, which would put the buttons below the window.
        gap = std::max(0.0f, gap);

        const Color3B D = darkColor;
        const Color3B D110 = BrGenGuiUtils::getColorWithOpacity(D, 110);
        // In dark mode an unavailable button keeps the face colour of an available one, so only
        // its text and arrow colour set it apart.
        const Color3B P = dark ? D : BrGenGuiUtils::getColorInterpolated(D, mid, 0.75f);
        const Color3B B = BrGenGuiUtils::getColorBlended(blue, whiteBlack, dark ? 151 : 51);
        const int i = main->getPuzzleIndex();
        const int size = main->getVolumeSize();
        // Same ranges as in the click handlers. Keep them in step, or a button will look usable
        // and do nothing, or the reverse.
        const bool prevAvailable = i >= 1 && i < size;
        const bool nextAvailable = i >= 0 && i < size - 1;

        // One white face serves every state of both buttons; the sprites made from it get their
        // colours through setColor.
        engine::Texture2D* face = BrGenGuiUtils::textureRoundedRect(buttonWidth, buttonHeight, radius, radius,
                                                                    Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 1), 0.0f);
        auto makeButton = [&](bool available, engine::Label* label, engine::Sprite* arrow, bool arrowLeft,
                              void (BrGenGuiBoard::*handler)()) {
            engine::Sprite* normal = spriteOf(face);
            engine::Sprite* selected = spriteOf(face);
            engine::Sprite* disabled = spriteOf(face);
            normal->setColor(available ? D : P);
            // An unavailable button has the same colour in all three states, so pressing it shows
            // no reaction.
            selected->setColor(available ? D110 : P);
            disabled->setColor(P);
            engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, disabled, this, handler);
            item->setContentSize(Size(buttonWidth, buttonHeight));
            const Color3B textColor = available ? lightText : B;
            label->setFontFillColor(textColor);
            arrow->setColor(textColor);
            const float content = scaledSize(label).width + labelGap + scaledSize(arrow).width;
            // Centres label, gap and arrow as one group. With a width of 220 and content of 150
            // the inset is 35: the left part starts at 35 and the right part ends at 185, thanks
            // to the opposite anchors set earlier.
            const float inset = (buttonWidth - content) / 2.0f;
            const float middle = buttonHeight / 2.0f;
            if (arrowLeft) {
                arrow->setPosition(Point(inset, middle));
                label->setPosition(Point(buttonWidth - inset, middle));
            } else {
                label->setPosition(Point(inset, middle));
                arrow->setPosition(Point(buttonWidth - inset, middle));
            }
            item->addChild(arrow, 1);
            item->addChild(label, 1);
            return item;
        };
        engine::MenuItemImage* prev =
            makeButton(prevAvailable, prevLabel, prevArrow, true, &BrGenGuiBoard::onPrevPuzzleClicked);
        prev->setAnchorPoint(Point(1.0f, 0.0f));
        // The button's bottom edge lies two gaps above the window's bottom, which is 56 with k = 1
        // and the full gap.
        prev->setPosition(Point(cx - centreGap, 2.0f * gap) - origin);
        menu->addChild(prev);
        engine::MenuItemImage* next =
            makeButton(nextAvailable, nextLabel, nextArrow, false, &BrGenGuiBoard::onNextPuzzleClicked);
        next->setAnchorPoint(Point(0.0f, 0.0f));
        next->setPosition(Point(cx + centreGap, 2.0f * gap) - origin);
        menu->addChild(next);
    }

    engine::MenuItem* leave = engine::MenuItem::create(this, &BrGenGuiBoard::onSolvedPuzzleClicked);
    leave->setContentSize(Size(W, H));
    leave->setAnchorPoint(Point(0.5f, 0.5f));
    // The menu's origin is the overlay's, which is the window centre, so an item of window size
    // centred here covers the window exactly.
    leave->setPosition(Point(0.0f, 0.0f));
    menu->addChild(leave, 0, kSolvedItemTag);
}
