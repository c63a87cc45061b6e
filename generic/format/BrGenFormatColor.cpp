/*
 * Reads a palette entry, turning its hexadecimal colour text into a number.
 */
#include "generic/format/BrGenFormatColor.h"

#include <cctype>

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatColor";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The terminating NUL also lands here, which ends the digit loop in parseHex.
    return -1;
}
}  // namespace

std::uint32_t BrGenFormatColor::parseHex(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    // The prefix is skipped only if a digit follows; a bare "0x" reads as 0 and stops at the x.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) text += 2;
    std::uint64_t value = 0;
    for (int digit; (digit = hexDigit(*text)) >= 0; ++text) {
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Clamping at each step keeps the 64-bit product from overflowing, however long the text
        // is. "FF8000" stays far below and gives 16744448.
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

bool BrGenFormatColor::fromXML(pugi::xml_node node, engine::String** error) {
    const pugi::xml_attribute id = BrGenFormatError::requireAttribute(node, "id", error, kSource);
    if (!id) return false;
    id_ = id.as_int();
    const pugi::xml_attribute rgb = BrGenFormatError::requireAttribute(node, "rgb", error, kSource);
    if (!rgb) return false;
    rgb_ = parseHex(rgb.value());
    return true;
}
