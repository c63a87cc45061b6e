#include "linkolo/format/BrLnkFormatSavePath.h"

#include <cstring>
#include <string>

#include "engine/base/Boxed.h"
#include "generic/app/BrAppUtils.h"

BrLnkFormatSavePath::BrLnkFormatSavePath() : dots_(new engine::Array()) {}

BrLnkFormatSavePath::~BrLnkFormatSavePath() {
    engine::releaseAndClear(dots_);
}

bool BrLnkFormatSavePath::fromXML(pugi::xml_node node, engine::String**) {
    // Same pieces as BrAppUtils::stringComponentsSeparatedByString(text, " ")
    // and the same conversion as String::intValue, without making a string
    // object per id: a long chain stays cheap to read.
    auto* dots = new engine::Array();
    const char* text = node.text().get();
    const std::size_t length = std::strlen(text);
    std::string piece;
    for (std::size_t start = 0; start < length;) {
        const char* space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const std::size_t end = space ? static_cast<std::size_t>(space - text) : length;
        if (end > start) {
            piece.assign(text + start, end - start);
            dots->addObject(engine::Integer::create(engine::parseLeadingInt(piece.c_str())));
        }
        start = end + 1;
    }
    setDots(dots);
    dots->release();
    return true;
}

bool BrLnkFormatSavePath::toXML(pugi::xml_node node) {
    // No text node at all for an empty list, so it is written as an empty element.
    const engine::String* joined = BrAppUtils::arrayComponentsJoinedByString(dots_, " ");
    if (!joined->empty()) node.text().set(joined->getCString());
    return true;
}
