#include "generic/format/BrGenFormatList.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "generic/base/BrGenBaseText.h"

engine::Array* BrGenFormatList::read(const char* text) {
    return BrGenBaseText::split(text, " ");
}

void BrGenFormatList::write(pugi::xml_node node, const engine::Array* list) {
    const engine::String* joined = BrGenBaseText::join(list, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
}

std::vector<int> BrGenFormatList::readInts(pugi::xml_node node) {
    // BrGenBaseText::splitInts(text, " ") in one pass over the text: plain
    // pieces of up to nine digits (the ids written) are converted here, any
    // other piece by splitInts itself, so the numbers are the same.
    const char* text = node.text().get();
    std::vector<int> numbers;
    const char* p = text;
    while (*p == ' ') ++p;
    if (!*p) return numbers;
    // About one number per four characters in the lists this reads.
    numbers.reserve(std::min<std::size_t>(std::strlen(p) / 4 + 1, 1 << 16));
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* const start = p;
        int value = 0;
        for (unsigned digit; p - start < 9 && (digit = static_cast<unsigned char>(*p) - 0x30u) <= 9; ++p) {
            value = value * 10 + static_cast<int>(digit);
        }
        if (p > start && (*p == ' ' || *p == 0)) {
            numbers.push_back(value);
            continue;
        }
        while (*p && *p != ' ') ++p;
        const std::string piece(start, p);
        for (int number : BrGenBaseText::splitInts(piece.c_str(), " ")) numbers.push_back(number);
    }
    return numbers;
}

void BrGenFormatList::writeInts(pugi::xml_node node, const std::vector<int>& list) {
    if (list.empty()) return;
    // The same text as write() of the boxed numbers ("%d" each).
    std::string joined;
    joined.reserve(list.size() * 7);
    char buffer[16];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) joined += ' ';
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, list[i]);
        joined.append(buffer, result.ptr);
    }
    node.text().set(joined.c_str());
}
