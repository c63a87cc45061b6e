/*
 * Turns an element's text into an array and back by splitting and joining on one space, the work
 * being done by BrGenBaseText.
 */
#include "generic/format/BrGenFormatList.h"

#include "generic/base/BrGenBaseText.h"

engine::Array* BrGenFormatList::read(const char* text) {
    return BrGenBaseText::split(text, " ");
}

void BrGenFormatList::write(pugi::xml_node node, const engine::Array* list) {
    const engine::String* joined = BrGenBaseText::join(list, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
}
