#pragma once
// The text of a dot puzzle definition ("caf.xml"), or of its "data" element
// alone, built in code so that a test, a benchmark or a fuzz seed states only
// what matters to it: the paths and their dot identifiers.
//
//   const std::string caf = support::DefinitionBuilder().path({1, 2, 3}).path({4, 5}).cafXml();
//
// Every path gets its own palette colour (its place); dot d sits at
// placement(d), by default (10 m, 5 m) with m = d mod 100000, so that ids near
// the integer limits still lie on a board of sensible size.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace support {

class DefinitionBuilder {
public:
    using Placement = std::function<std::pair<long long, long long>(int dotId)>;

    DefinitionBuilder& serial(std::string text);     // "SN-1"
    DefinitionBuilder& variant(std::string text);    // "1"; "3" makes a multi-line puzzle
    DefinitionBuilder& size(int width, int height);  // 1000 x 800
    DefinitionBuilder& placement(Placement where);
    // The "totalPoints" written for every path instead of its dot count.
    DefinitionBuilder& totalPoints(std::string text);
    DefinitionBuilder& path(std::vector<int> dotIds);
    DefinitionBuilder& paths(const std::vector<std::vector<int>>& dotIds);
    // Dots 1 to `dots` in paths of `length` consecutive identifiers.
    DefinitionBuilder& consecutivePaths(int dots, int length);

    std::string dataXml() const;
    // A whole definition: the header (serial, family "linkolo", variant,
    // model "pic") and the data.
    std::string cafXml() const;

private:
    std::string serial_ = "SN-1";
    std::string variant_ = "1";
    int width_ = 1000;
    int height_ = 800;
    Placement placement_;
    std::string totalPoints_;
    std::vector<std::vector<int>> paths_;
};

}  // namespace support
