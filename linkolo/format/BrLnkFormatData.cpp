// Reading code of the dot definition's data element, its paths and their dots.
#include "linkolo/format/BrLnkFormatData.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "generic/format/BrGenFormatError.h"

namespace {

const char* const kSource = "linkolo/format/BrLnkFormatData";

// Dots per slab block: 12 KB, a little more than the average path.
constexpr std::size_t kDotsPerBlock = 256;

// The dot's attributes in the order they are required.
enum DotAttribute { kId, kColor, kX, kY, kAngle, kRadius, kDotAttributes };
const char* const kDotAttributeNames[kDotAttributes] = {"id", "color", "x", "y", "angle", "radius"};

// Whether name is exactly `expected`: compared character by character, the
// terminating zero included, stopping at the first difference, so a shorter
// name is never read past its end. The comparisons are spelt out one by one
// for the length of `expected`, with no loop.
template <std::size_t N, std::size_t... At>
inline bool isNameAt(const char* name, const char (&expected)[N], std::index_sequence<At...>) {
    return ((name[At] == expected[At]) && ...);
}

template <std::size_t N>
inline bool isName(const char* name, const char (&expected)[N]) {
    return isNameAt(name, expected, std::make_index_sequence<N>());
}

int dotAttributeOf(const char* name) {
    switch (name[0]) {
        case 'i':
            return name[1] == 'd' && name[2] == 0 ? kId : -1;
        case 'c':
            return std::strcmp(name, "color") == 0 ? kColor : -1;
        case 'x':
            return name[1] == 0 ? kX : -1;
        case 'y':
            return name[1] == 0 ? kY : -1;
        case 'a':
            return std::strcmp(name, "angle") == 0 ? kAngle : -1;
        case 'r':
            return std::strcmp(name, "radius") == 0 ? kRadius : -1;
        default:
            return -1;
    }
}

// The value of one decimal digit, or a number above 9 for any other character.
inline unsigned digitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - static_cast<unsigned>('0');
}

// The attribute's integer conversion: plain decimals of up to nine digits
// here, anything else (spaces, "+", hex, overflow) by the XML library.
inline int intOf(pugi::xml_attribute attribute) {
    const char* p = attribute.value();
    const bool negative = *p == '-';
    if (negative) ++p;
    unsigned digit = digitOf(*p);
    if (digit >= 1 && digit <= 9) {
        unsigned value = digit;
        int i = 1;
        for (; i < 9 && (digit = digitOf(p[i])) <= 9; ++i) value = value * 10 + digit;
        if (p[i] == 0) {
            const int read = static_cast<int>(value);
            return negative ? -read : read;
        }
    } else if (digit == 0 && p[1] == 0) {
        return 0;
    }
    return attribute.as_int();
}

// What floatOf leaves to others: a plain decimal of more than 15 digits
// (`plain`, the text from begin to end) through std::from_chars, anything
// else through the XML library. Out of line, so that floatOf stays small.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
float floatOfOther(pugi::xml_attribute attribute, const char* begin, const char* end, bool plain) {
    if (plain) {
        double value = 0.0;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec == std::errc() && result.ptr == end) return static_cast<float>(value);
    }
    return attribute.as_float();
}

// The attribute's real-number conversion (the C library's, to double, then
// float). Plain decimals such as -1.25 are read here: with at most 15
// digits the digits and the power of ten are exact doubles, so one division
// gives the correctly rounded value, the one strtod gives; the rest goes to
// floatOfOther.
inline float floatOf(pugi::xml_attribute attribute) {
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* begin = attribute.value();
    const bool negative = *begin == '-';
    const char* p = begin + (negative ? 1 : 0);
    std::uint64_t digits = 0;  // meaningful up to 15 digits (wraps beyond)
    const char* const start = p;
    for (unsigned digit; (digit = digitOf(*p)) <= 9; ++p) digits = digits * 10 + digit;
    bool plain = p > start;
    std::ptrdiff_t count = p - start;
    std::ptrdiff_t fraction = 0;
    if (plain && *p == '.') {
        const char* const fractionStart = ++p;
        for (unsigned digit; (digit = digitOf(*p)) <= 9; ++p) digits = digits * 10 + digit;
        fraction = p - fractionStart;
        count += fraction;
        plain = fraction > 0;
    }
    plain = plain && *p == 0;
    if (plain && count <= 15) {
        // Below 10^15, so the signed conversion (one instruction) is exact.
        const double value = static_cast<double>(static_cast<std::int64_t>(digits)) / kPowersOfTen[fraction];
        return static_cast<float>(negative ? -value : value);
    }
    return floatOfOther(attribute, begin, p, plain);
}

}  // namespace

// ---- BrLnkFormatData

BrLnkFormatData::BrLnkFormatData() : palette_(new BrGenFormatPalette()), paths_(new engine::Array()) {}

BrLnkFormatData::~BrLnkFormatData() {
    engine::releaseAndClear(palette_);
    engine::releaseAndClear(paths_);
}

bool BrLnkFormatData::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_node palette = node.child("palette");
    if (!palette) {
        BrGenFormatError::setMissing(error, kSource, "palette");
        return false;
    }
    if (!palette_->fromXML(palette, error)) return false;

    const pugi::xml_node source = node.child("source");
    if (!source) {
        BrGenFormatError::setMissing(error, kSource, "source");
        return false;
    }
    paths_->removeAllObjects();
    engine::Slab dots(sizeof(BrLnkFormatDot), kDotsPerBlock);
    for (pugi::xml_node item = source.child("path"); item; item = item.next_sibling("path")) {
        auto* path = new BrLnkFormatPath();
        const bool read = path->readFromXML(item, error, dots);
        if (read) paths_->addObject(path);
        path->release();
        if (!read) return false;
    }
    return BrGenFormatData::fromXML(node, error);
}

// ---- BrLnkFormatPath

BrLnkFormatPath::BrLnkFormatPath() : dots_(new engine::Array()) {}

BrLnkFormatPath::~BrLnkFormatPath() {
    releaseTyped();
    engine::releaseAndClear(dots_);
}

void BrLnkFormatPath::releaseTyped() const {
    for (BrLnkFormatDot* dot : typed_) dot->release();
    typed_.clear();
}

const std::vector<BrLnkFormatDot*>& BrLnkFormatPath::getTypedDots() const {
    // The same objects in the same places as the array: all dots (the typed
    // list holds references, so no object can have taken another's place).
    const std::vector<engine::Ref*>& items = dots_->data();
    bool same = items.size() == typed_.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) same = items[i] == typed_[i];
    if (!same) {
        releaseTyped();
        typed_.reserve(items.size());
        for (engine::Ref* item : items) {
            if (auto* dot = dynamic_cast<BrLnkFormatDot*>(item)) {
                dot->retain();
                typed_.push_back(dot);
            }
        }
    }
    return typed_;
}

bool BrLnkFormatPath::fromXML(pugi::xml_node node, engine::String** error) {
    engine::Slab dots(sizeof(BrLnkFormatDot), kDotsPerBlock / 4);
    return readFromXML(node, error, dots);
}

bool BrLnkFormatPath::readFromXML(pugi::xml_node node, engine::String** error, engine::Slab& dots) {
    const pugi::xml_attribute totalPoints = node.attribute("totalPoints");
    if (totalPoints) totalPoints_ = totalPoints.as_int();
    dots_->removeAllObjects();
    releaseTyped();
    // The written count, when there is one, saves growing the arrays dot by
    // dot; it is only a hint (bounded, never trusted as the count).
    if (totalPoints_ > 0) {
        const auto hint = static_cast<std::size_t>(std::min(totalPoints_, 1 << 16));
        dots_->reserve(hint);
        typed_.reserve(hint);
    }
    for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
        if (!isName(item.name(), "dot")) continue;
        auto* dot = new (dots) BrLnkFormatDot();
        const bool read = dot->fromXML(item, error);
        if (read) {
            dots_->addObject(dot);
            typed_.push_back(dot);  // takes the reference made by new
        } else {
            dot->release();
            return false;
        }
    }
    return true;
}

// ---- BrLnkFormatDot

bool BrLnkFormatDot::fromXML(pugi::xml_node node, engine::String** error) {
    // Written files list the six in their order: then the first six are the
    // first of each name, each is stored as it comes, and the rest need not
    // be looked at. (An absent attribute has the name "".)
    pugi::xml_attribute attribute = node.first_attribute();
    if (isName(attribute.name(), "id")) {
        dotId_ = intOf(attribute);
        attribute = attribute.next_attribute();
        if (isName(attribute.name(), "color")) {
            colorId_ = intOf(attribute);
            attribute = attribute.next_attribute();
            if (isName(attribute.name(), "x")) {
                x_ = intOf(attribute);
                attribute = attribute.next_attribute();
                if (isName(attribute.name(), "y")) {
                    y_ = intOf(attribute);
                    attribute = attribute.next_attribute();
                    if (isName(attribute.name(), "angle")) {
                        angle_ = floatOf(attribute);
                        attribute = attribute.next_attribute();
                        if (isName(attribute.name(), "radius")) {
                            radius_ = floatOf(attribute);
                            return true;
                        }
                    }
                }
            }
        }
    }

    // Any other order: one pass to find the first of each name, then stored
    // in order up to the first missing one (those stored above get the same
    // values again).
    pugi::xml_attribute found[kDotAttributes];
    for (attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const int which = dotAttributeOf(attribute.name());
        if (which >= 0 && !found[which]) found[which] = attribute;
    }
    int* const ints[] = {&dotId_, &colorId_, &x_, &y_};
    float* const floats[] = {&angle_, &radius_};
    for (int which = 0; which < kDotAttributes; ++which) {
        if (!found[which]) {
            BrGenFormatError::setMissing(error, kSource, kDotAttributeNames[which]);
            return false;
        }
        if (which < kAngle) {
            *ints[which] = intOf(found[which]);
        } else {
            *floats[which - kAngle] = floatOf(found[which]);
        }
    }
    return true;
}

bool BrLnkFormatDot::toXML(pugi::xml_node) {
    return true;
}

engine::Integer* BrLnkFormatDot::oDotId() const {
    return engine::Integer::create(dotId_);
}

void BrLnkFormatDot::setNewXY(int x, int y) {
    x_ = x;
    y_ = y;
}

BrLnkFormatDot* BrLnkFormatDot::copy() const {
    auto* dot = new BrLnkFormatDot();
    dot->dotId_ = dotId_;
    dot->x_ = x_;
    dot->y_ = y_;
    dot->colorId_ = colorId_;
    dot->angle_ = angle_;
    dot->radius_ = radius_;
    return dot;
}
