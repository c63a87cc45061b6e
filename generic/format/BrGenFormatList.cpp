#include "generic/format/BrGenFormatList.h"

#include <charconv>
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
    return BrGenBaseText::splitInts(node.text().get(), " ");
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
