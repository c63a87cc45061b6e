/*
 * Splits and joins the text lists and checks names meant to become path parts. split and join are
 * not exact inverses, since split drops empty pieces. The name check decodes the text one UTF-8
 * sequence at a time with utf8Sequence and judges each code point, so malformed bytes are refused
 * along with the forbidden characters.
 */
#include "generic/base/BrGenBaseText.h"

#include <cstdint>

#include "engine/base/Boxed.h"

using engine::String;

namespace {

// Length of the UTF-8 sequence starting at text[at] and its code point, or
// 0 when it is not a valid, shortest-form sequence of a scalar value.
std::size_t utf8Sequence(const std::string& text, std::size_t at, std::uint32_t& codePoint) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length, its own payload bits and the smallest code point that
        // needs this length.
        length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    // Refuses a sequence cut off by the end of the text before its missing bytes are read.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233,
        // which is U+00E9.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    // Refuses overlong forms (C0 AF decodes to 0x2F, below 0x80), values past the Unicode range
    // and surrogates.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

engine::Array* BrGenBaseText::split(const char* text, const char* separator) {
    engine::Array* pieces = engine::Array::create();
    if (!text) return pieces;
    const std::string remaining(text);
    const std::string sep = separator ? separator : "";
    // An empty separator would match at start forever without moving on, so the text is returned
    // as one piece.
    if (sep.empty()) {
        if (!remaining.empty()) pieces->addObject(String::create(remaining));
        return pieces;
    }
    std::size_t start = 0;
    // With a space as separator, "1  2 3" gives "1", then an empty piece that is skipped, then
    // "2"; the "3" is left for the tail below.
    for (std::size_t p; (p = remaining.find(sep, start)) != std::string::npos; start = p + sep.size()) {
        if (p > start) pieces->addObject(String::create(remaining.substr(start, p - start)));
    }
    if (start < remaining.size()) pieces->addObject(String::create(remaining.substr(start)));
    return pieces;
}

String* BrGenBaseText::join(const engine::Array* array, const char* separator) {
    std::string joined;
    const std::string sep = separator ? separator : "";
    if (array) {
        bool first = true;
        // An item of another type adds no text but keeps its separator: "a", such an item and 3
        // joined by "," give "a,,3".
        for (engine::Ref* item : *array) {
            if (!first) joined += sep;
            first = false;
            if (auto* text = dynamic_cast<String*>(item)) {
                joined += text->str();
            } else if (auto* number = dynamic_cast<engine::Integer*>(item)) {
                joined += std::to_string(number->getValue());
            }
        }
    }
    return String::create(joined);
}

bool BrGenBaseText::isSafePathComponent(const std::string& text) {
    // The limit counts bytes, not characters, so names in multi-byte scripts reach it sooner.
    if (text.empty() || text.size() > kMaxPathComponentBytes || text == "." || text == "..") return false;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = utf8Sequence(text, at, c);
        if (length == 0) return false;
        // '/' would split the part; control characters (C0, DEL, C1, NUL
        // among them) break paths in logs, shells and file pickers.
        if (c == '/' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
        at += length;
    }
    return true;
}
