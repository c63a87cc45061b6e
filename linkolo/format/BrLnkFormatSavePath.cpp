#include "linkolo/format/BrLnkFormatSavePath.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "engine/base/Boxed.h"
#include "generic/app/BrAppUtils.h"

namespace {

// String::intValue of the piece [begin, end): leading white space, an
// optional sign, then decimal digits, clamped to the int range; 0 without digits.
int pieceValue(const char* begin, const char* end) {
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) negative = (*begin++ == '-');
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; begin < end && std::isdigit(static_cast<unsigned char>(*begin)); ++begin) {
        value = value * 10 + (*begin - '0');
        if (value > limit) value = limit;
    }
    return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

}  // namespace

BrLnkFormatSavePath::BrLnkFormatSavePath() = default;

BrLnkFormatSavePath::~BrLnkFormatSavePath() {
    engine::releaseAndClear(dots_);
}

engine::Array* BrLnkFormatSavePath::getDots() const {
    if (!arrayHeld_) {
        auto* dots = new engine::Array();
        dots->reserve(ids_.size());
        for (int id : ids_) dots->addObject(engine::Integer::create(id));
        engine::releaseAndClear(dots_);
        dots_ = dots;
        arrayHeld_ = true;
    }
    return dots_;
}

void BrLnkFormatSavePath::setDots(engine::Array* dots) {
    if (arrayHeld_ && dots == dots_) return;
    if (dots) dots->retain();
    engine::releaseAndClear(dots_);
    dots_ = dots;
    arrayHeld_ = true;
}

const std::vector<int>& BrLnkFormatSavePath::getDotIds() const {
    if (arrayHeld_) {
        // The array may have changed since it was handed out.
        ids_.clear();
        if (dots_) {
            ids_.reserve(dots_->count());
            for (engine::Ref* item : *dots_) {
                auto* number = dynamic_cast<engine::Integer*>(item);
                ids_.push_back(number ? number->getValue() : INT_MIN);
            }
        }
    }
    return ids_;
}

void BrLnkFormatSavePath::setDotIds(std::vector<int> ids) {
    ids_ = std::move(ids);
    engine::releaseAndClear(dots_);
    arrayHeld_ = false;
}

bool BrLnkFormatSavePath::fromXML(pugi::xml_node node, engine::String**) {
    // Same pieces as BrAppUtils::stringComponentsSeparatedByString(text, " ")
    // and the same conversion as String::intValue, without an object per id.
    std::vector<int> ids;
    const char* text = node.text().get();
    const char* end = text + std::strlen(text);
    for (const char* start = text; start < end;) {
        const char* space = static_cast<const char*>(std::memchr(start, ' ', static_cast<std::size_t>(end - start)));
        const char* stop = space ? space : end;
        if (stop > start) ids.push_back(pieceValue(start, stop));
        start = stop + 1;
    }
    setDotIds(std::move(ids));
    return true;
}

bool BrLnkFormatSavePath::toXML(pugi::xml_node node) {
    // No text node at all for an empty list, so it is written as an empty element.
    if (arrayHeld_) {
        const engine::String* joined = BrAppUtils::arrayComponentsJoinedByString(dots_, " ");
        if (!joined->empty()) node.text().set(joined->getCString());
        return true;
    }
    if (ids_.empty()) return true;
    std::string joined;
    joined.reserve(ids_.size() * 7);
    char buffer[16];
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (i) joined += ' ';
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, ids_[i]);
        joined.append(buffer, result.ptr);
    }
    node.text().set(joined.c_str());
    return true;
}
