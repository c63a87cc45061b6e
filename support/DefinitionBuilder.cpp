/*
 * Collects the parts of a dot puzzle definition and writes them out as XML text. The setters
 * return the builder so that calls chain, and the paths pile up in call order, which later decides
 * their colours. Writing only reads the fields, so one builder can give its text, take more paths
 * and give it again.
 */
#include "support/DefinitionBuilder.h"

namespace support {

DefinitionBuilder& DefinitionBuilder::serial(std::string text) {
    serial_ = std::move(text);
    return *this;
}

DefinitionBuilder& DefinitionBuilder::variant(std::string text) {
    variant_ = std::move(text);
    return *this;
}

DefinitionBuilder& DefinitionBuilder::size(int width, int height) {
    width_ = width;
    height_ = height;
    return *this;
}

DefinitionBuilder& DefinitionBuilder::placement(Placement where) {
    placement_ = std::move(where);
    return *this;
}

DefinitionBuilder& DefinitionBuilder::totalPoints(std::string text) {
    totalPoints_ = std::move(text);
    return *this;
}

DefinitionBuilder& DefinitionBuilder::path(std::vector<int> dotIds) {
    paths_.push_back(std::move(dotIds));
    return *this;
}

DefinitionBuilder& DefinitionBuilder::paths(const std::vector<std::vector<int>>& dotIds) {
    for (const std::vector<int>& ids : dotIds) path(ids);
    return *this;
}

DefinitionBuilder& DefinitionBuilder::consecutivePaths(int dots, int length) {
    // With 7 dots and length 3 the paths are 1-3, 4-6 and 7: the inner bound cuts the last one
    // short. A length of zero or less adds no path, as first would never grow.
    for (int first = 1; length > 0 && first <= dots; first += length) {
        std::vector<int> ids;
        for (int id = first; id < first + length && id <= dots; ++id) ids.push_back(id);
        path(std::move(ids));
    }
    return *this;
}

std::string DefinitionBuilder::dataXml() const {
    std::string xml = "<data><dimensions width=\"" + std::to_string(width_) + "\" height=\"" + std::to_string(height_) +
                      "\"/><palette size=\"" + std::to_string(paths_.size()) + "\">";
    for (std::size_t i = 0; i < paths_.size(); ++i) xml += "<color id=\"" + std::to_string(i) + "\" rgb=\"112233\"/>";
    xml += "</palette><source>";
    for (std::size_t p = 0; p < paths_.size(); ++p) {
        // An empty text means none was set, so the path's own dot count is written.
        const std::string total = totalPoints_.empty() ? std::to_string(paths_[p].size()) : totalPoints_;
        xml += "<path totalPoints=\"" + total + "\">";
        for (const int id : paths_[p]) {
            // Without a placement the remainder keeps coordinates small: dot 100003 lands at (30,
            // 15), the same place as dot 3.
            const auto at = placement_ ? placement_(id)
                                       : std::pair<long long, long long>(10LL * (id % 100000), 5LL * (id % 100000));
            xml += "<dot id=\"" + std::to_string(id) + "\" color=\"" + std::to_string(p) + "\" x=\"" +
                   std::to_string(at.first) + "\" y=\"" + std::to_string(at.second) + "\" angle=\"0\" radius=\"4\"/>";
        }
        xml += "</path>";
    }
    return xml + "</source></data>";
}

std::string DefinitionBuilder::cafXml() const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<puzzle><header><serialNumber>" + serial_ +
           "</serialNumber><formatVersion major=\"1\" minor=\"0\"/><code family=\"linkolo\" variant=\"" + variant_ +
           "\" model=\"pic\"/></header>" + dataXml() + "</puzzle>\n";
}

}  // namespace support
