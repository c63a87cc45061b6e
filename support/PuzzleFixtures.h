#pragma once
// Generated dot puzzles with the shapes of real pictures, shared by the tests
// and the benchmarks: paths of 20 to 400 dots numbered 1..N in path order, a
// save with about half the lines drawn in many separate chains, and a history
// of joins and taps that ends in that save. makePuzzle's dots wander a few
// units at a time in 12 colours (the model's shapes); makeDrawing's are laid
// out as the shipped drawings are (the board view's shapes).
//
// One path in the middle of the id range is laid out for the move probes:
// two long chains with one line missing between them (a join there merges
// them, its undo splits the merged chain in the middle), a long chain whose
// upper end touches a dot that is alone (a join there only extends it).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace support {

// Small deterministic generator (the same puzzle on every machine).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    // From low to high, both included.
    int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1)); }

private:
    std::uint64_t state_;
};

struct Dot {
    int id = 0;
    int color = 0;
    int x = 0;
    int y = 0;
    int angleMilli = 0;  // written as a real number with three decimals
    int radiusTenths = 0;
};

struct Puzzle {
    int width = 0;
    int height = 0;
    int colors = 0;
    std::vector<std::vector<Dot>> paths;
    // The save's chains (ascending ids), in the order they are saved.
    std::vector<std::vector<int>> chains;
    // Probes: merge joins mergeLow + 1 to mergeLow (two chains of 40 % of
    // the probe path each); extend joins extendEnd + 1 to extendEnd (extendEnd ends
    // a long chain, extendEnd + 1 is alone); tapDot is in no chain.
    int mergeLow = 0;
    int extendEnd = 0;
    int tapDot = 0;
    std::string serial;

    int dotsCount() const {
        int count = 0;
        for (const auto& path : paths) count += static_cast<int>(path.size());
        return count;
    }
    int drawnLines() const {
        int lines = 0;
        for (const auto& chain : chains) lines += static_cast<int>(chain.size()) - 1;
        return lines;
    }
};

// Path lengths of 20 to 400 summing to `dots`; the probe path (400 dots, or
// two thirds of a small puzzle) sits in the middle, at index `probe`.
inline std::vector<int> pathLengths(int dots, Random& random, std::size_t& probe) {
    std::vector<int> lengths;
    int left = dots;
    const int probeLength = dots >= 800 ? 400 : dots * 2 / 3;
    left -= probeLength;
    while (left > 0) {
        int length = std::min(left, random.between(20, 400));
        if (left - length > 0 && left - length < 20) length = left;  // no short tail
        lengths.push_back(length);
        left -= length;
    }
    probe = lengths.size() / 2;
    lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(probe), probeLength);
    return lengths;
}

// The save's chains of the puzzle's paths (`probe` the probe path), saved in
// a shuffled order.
inline void layOutChains(Puzzle& puzzle, std::size_t probe, Random& random) {
    // About half the lines of every path in runs of 1 to 12 lines with gaps
    // of 1 to 12; the probe path has its own layout.
    for (std::size_t p = 0; p < puzzle.paths.size(); ++p) {
        const std::vector<Dot>& path = puzzle.paths[p];
        const int first = path.front().id;
        const int count = static_cast<int>(path.size());
        if (p == probe) {
            // [10 %, 50 %) and [50 %, 95 %] of the path, the rest alone.
            const int split = count / 2;
            const int top = count * 95 / 100;
            puzzle.chains.push_back({});
            for (int i = count / 10; i < split; ++i) puzzle.chains.back().push_back(first + i);
            puzzle.chains.push_back({});
            for (int i = split; i <= top; ++i) puzzle.chains.back().push_back(first + i);
            puzzle.mergeLow = first + split - 1;
            puzzle.extendEnd = first + top;
            puzzle.tapDot = first + count - 1;
            continue;
        }
        int i = random.between(0, 6);
        while (i < count - 1) {
            const int run = random.between(1, 12);
            const int last = std::min(count - 1, i + run);
            std::vector<int> chain;
            for (int k = i; k <= last; ++k) chain.push_back(first + k);
            puzzle.chains.push_back(chain);
            i = last + random.between(1, 12);
        }
    }
    // Saved in a shuffled order, as a session leaves them.
    for (std::size_t i = puzzle.chains.size(); i > 1; --i) {
        std::swap(puzzle.chains[i - 1], puzzle.chains[random.next() % i]);
    }
}

inline Puzzle makePuzzle(int dots, std::uint64_t seed = 1) {
    Puzzle puzzle;
    Random random(seed + static_cast<std::uint64_t>(dots));
    puzzle.width = 2000;
    puzzle.height = 1500;
    puzzle.colors = 12;
    puzzle.serial = "FIXTURE-" + std::to_string(dots) + "-" + std::to_string(seed);
    std::size_t probe = 0;
    const std::vector<int> lengths = pathLengths(dots, random, probe);

    int id = 1;
    for (std::size_t p = 0; p < lengths.size(); ++p) {
        std::vector<Dot> path;
        int x = random.between(0, puzzle.width);
        int y = random.between(0, puzzle.height);
        const int color = random.between(0, puzzle.colors - 1);
        for (int i = 0; i < lengths[p]; ++i) {
            x = std::clamp(x + random.between(-9, 9), 0, puzzle.width);
            y = std::clamp(y + random.between(-9, 9), 0, puzzle.height);
            Dot dot;
            dot.id = id++;
            dot.color = color;
            dot.x = x;
            dot.y = y;
            dot.angleMilli = random.between(-3141, 3141);
            dot.radiusTenths = random.between(40, 120);
            path.push_back(dot);
        }
        puzzle.paths.push_back(path);
    }

    layOutChains(puzzle, probe, random);
    return puzzle;
}

// A puzzle whose lines look like those of the shipped drawings (traced
// outlines): dots 13 to 15 units apart, now and then up to 40, along paths
// that either follow straight edges (horizontal and vertical runs turning
// by right angles, as in drawings of objects) or curve gently (as in
// drawings of animals); 5 colours, half the paths in the first; about 3,000
// square units per dot. A real
// drawing of 3,000 dots needs about 200 to 400 distinct line pictures (one
// per shape and colour), far fewer than its lines, and so does this one.
// Same paths, probes and save chains as makePuzzle otherwise.
inline Puzzle makeDrawing(int dots, std::uint64_t seed = 1) {
    Puzzle puzzle;
    Random random(seed * 7919u + static_cast<std::uint64_t>(dots));
    const double side = std::sqrt(static_cast<double>(dots) * 3000.0 / 0.75);
    puzzle.width = std::max(200, static_cast<int>(side));
    puzzle.height = std::max(150, static_cast<int>(side * 0.75));
    puzzle.colors = 5;
    puzzle.serial = "DRAWING-" + std::to_string(dots) + "-" + std::to_string(seed);
    std::size_t probe = 0;
    const std::vector<int> lengths = pathLengths(dots, random, probe);
    const double pi = 3.14159265358979323846;

    int id = 1;
    for (std::size_t p = 0; p < lengths.size(); ++p) {
        std::vector<Dot> path;
        int x = random.between(puzzle.width / 10, puzzle.width * 9 / 10);
        int y = random.between(puzzle.height / 10, puzzle.height * 9 / 10);
        // Half the paths in the first colour (a drawing's outline), the rest spread.
        const int color = random.between(0, 1) ? 0 : random.between(1, puzzle.colors - 1);
        const bool straight = random.between(0, 99) < 45;
        double heading = straight ? random.between(0, 3) * pi / 2.0 : random.between(0, 6283) / 1000.0;
        for (int i = 0; i < lengths[p]; ++i) {
            if (i > 0) {
                if (straight) {
                    // A corner every 3 to 20 dots on average.
                    if (random.between(0, 99) < 12) heading += (random.between(0, 1) ? 1 : -1) * pi / 2.0;
                } else {
                    heading += random.between(-300, 300) / 1000.0;
                }
                const int step = random.between(0, 99) < 94 ? random.between(13, 15) : random.between(16, 40);
                int nx = x + static_cast<int>(std::lround(step * std::cos(heading)));
                int ny = y + static_cast<int>(std::lround(step * std::sin(heading)));
                // Off the board: turn back (the edges of a drawing bound it).
                if (nx < 0 || nx > puzzle.width || ny < 0 || ny > puzzle.height) {
                    heading += pi;
                    nx = x + static_cast<int>(std::lround(step * std::cos(heading)));
                    ny = y + static_cast<int>(std::lround(step * std::sin(heading)));
                }
                x = std::clamp(nx, 0, puzzle.width);
                y = std::clamp(ny, 0, puzzle.height);
            }
            Dot dot;
            dot.id = id++;
            dot.color = color;
            dot.x = x;
            dot.y = y;
            dot.angleMilli = random.between(-3141, 3141);
            dot.radiusTenths = random.between(15, 40);
            path.push_back(dot);
        }
        puzzle.paths.push_back(path);
    }

    layOutChains(puzzle, probe, random);
    return puzzle;
}

inline std::string realText(int thousandths) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%d.%03d", thousandths < 0 ? "-" : "", std::abs(thousandths) / 1000,
                  std::abs(thousandths) % 1000);
    return buffer;
}

// "caf.xml".
inline std::string definitionXml(const Puzzle& puzzle) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<puzzle>\n\t<header>\n\t\t<serialNumber>" +
                      puzzle.serial +
                      "</serialNumber>\n\t\t<formatVersion major=\"1\" minor=\"0\"/>\n\t\t<code family=\"linkolo\" "
                      "variant=\"1\" model=\"pic\"/>\n\t</header>\n\t<data>\n\t\t<dimensions width=\"" +
                      std::to_string(puzzle.width) + "\" height=\"" + std::to_string(puzzle.height) +
                      "\"/>\n\t\t<palette size=\"" + std::to_string(puzzle.colors) + "\">\n";
    for (int c = 0; c < puzzle.colors; ++c) {
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "%06X", (c * 0x1F3D5B + 0x102030) & 0xFFFFFF);
        xml += "\t\t\t<color id=\"" + std::to_string(c) + "\" rgb=\"" + rgb + "\"/>\n";
    }
    xml += "\t\t</palette>\n\t\t<source>\n";
    for (const auto& path : puzzle.paths) {
        xml += "\t\t\t<path totalPoints=\"" + std::to_string(path.size()) + "\">\n";
        for (const Dot& dot : path) {
            xml += "\t\t\t\t<dot id=\"" + std::to_string(dot.id) + "\" color=\"" + std::to_string(dot.color) +
                   "\" x=\"" + std::to_string(dot.x) + "\" y=\"" + std::to_string(dot.y) + "\" angle=\"" +
                   realText(dot.angleMilli) + "\" radius=\"" + realText(dot.radiusTenths * 100) + "\"/>\n";
        }
        xml += "\t\t\t</path>\n";
    }
    return xml + "\t\t</source>\n\t</data>\n</puzzle>\n";
}

// "save.xml" with the puzzle's chains.
inline std::string saveXml(const Puzzle& puzzle, int playSeconds = 600) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<ssavn:save>\n\t<header>\n\t\t<time firstSave=\"2026-01-02T10:00:00Z\" "
        "lastSave=\"2026-01-03T11:30:00Z\" total=\"" +
        std::to_string(playSeconds) +
        "\" />\n\t\t<flags solved=\"false\" />\n\t\t<code familyRef=\"linkolo\" variantRef=\"1\" memberRef=\"\" "
        "serial=\"" +
        puzzle.serial + "\" />\n\t</header>\n\t<data>\n\t\t<solution>\n";
    for (const auto& chain : puzzle.chains) {
        xml += "\t\t\t<path>";
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (i) xml += ' ';
            xml += std::to_string(chain[i]);
        }
        xml += "</path>\n";
    }
    return xml + "\t\t</solution>\n\t</data>\n</ssavn:save>\n";
}

// "queue.xml" of `moves` moves that end in the save: the last moves are
// joins of the saved lines (the board view's join: a group holding the line
// and the change of active dot), the earlier ones taps that only move the
// active dot. Every move is done (position after the last entry). With
// `saveStamp` (BrGenHistoryCheck::stampOf of the save) the root carries it,
// as files written by the puzzle do.
inline std::string historyXml(const Puzzle& puzzle, int moves, const std::string& saveStamp = "") {
    std::vector<std::pair<int, int>> joins;  // (new dot, active dot)
    for (const auto& chain : puzzle.chains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) joins.emplace_back(chain[i + 1], chain[i]);
    }
    const int joinMoves = std::min<int>(moves, static_cast<int>(joins.size()));
    const int taps = moves - joinMoves;
    std::string body;
    int entries = 0;
    auto node = [&](const char* type) {
        body += "\t<node dataType=\"";
        body += type;
        body += "\" class=\"HistoryNode\" />\n";
        ++entries;
    };
    auto cell = [&](const char* type, int index, int from, int to) {
        body += "\t<node dataType=\"" + std::string(type) + "\" cellIndex=\"" + std::to_string(index) +
                "\" fromValue=\"" + std::to_string(from) + "\" toValue=\"" + std::to_string(to) +
                "\" class=\"CellHistoryNode\" />\n";
        ++entries;
    };
    int active = 0;
    const int dotsCount = puzzle.dotsCount();
    for (int t = 0; t < taps; ++t) {
        const int next = 1 + static_cast<int>((static_cast<std::int64_t>(t) * 7919) % dotsCount);
        node("group_start");
        cell("activedot", next, active, next);
        node("group_end");
        active = next;
    }
    for (std::size_t j = joins.size() - static_cast<std::size_t>(joinMoves); j < joins.size(); ++j) {
        const int next = joins[j].first;
        const int from = joins[j].second;
        node("group_start");
        node("group_start");
        cell("hline", next, from, 1);
        node("group_end");
        node("group_start");
        cell("activedot", next, from, next);
        node("group_end");
        node("group_end");
        active = next;
    }
    const std::string stamp = saveStamp.empty() ? "" : " saveCrc32=\"" + saveStamp + "\"";
    return "<?xml version=\"1.0\"?>\n<history position=\"" + std::to_string(entries) + "\"" + stamp + ">\n" + body +
           "</history>\n";
}

}  // namespace support
