/*
 * Validates one puzzle directory at a time and gathers every problem as a finding. checkPuzzle()
 * clears what the previous puzzle left, then reads the definition first, because it fills the
 * serial, the dots and the id-to-path table that the save and the history are compared with. Those
 * comparisons run only once the definition has proved sound; otherwise the other two files are
 * checked just for their own form. Repeated findings are capped while they are added and summed up
 * at the end, so flushCounts() has to follow the last check of a puzzle.
 */
#include "tools/check/PuzzleChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>

#include "engine/base/AutoreleasePool.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"

namespace {

// A directory or device of that name counts as absent, so the optional files are skipped and a
// definition is reported as missing.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Line of a byte offset, for parse errors.
int lineOf(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// Binary mode keeps the bytes as they are on disk, so the parser's offsets match the text that
// lineOf() counts through. An empty file still counts as read and is left for parse() to refuse.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

// Parses `text`; on failure the finding's text.
bool parse(pugi::xml_document& doc, const std::string& text, std::string& problem) {
    // load_buffer() works on its own copy of the text, which lets load() drop its local string
    // while the document lives on.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (result) {
        // The checks use document_element() without testing it, so a document without a root has
        // to be refused here.
        if (!doc.document_element()) {
            problem = "not well-formed: no root element";
            return false;
        }
        return true;
    }
    problem = std::string("not well-formed: ") + result.description() + " at line " +
              std::to_string(lineOf(text, result.offset));
    return false;
}

// Strict whole-number attribute: digits with an optional sign, nothing else.
bool intAttribute(pugi::xml_node node, const char* name, long long& value) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return false;
    const char* text = attr.value();
    char* end = nullptr;
    // An empty value leaves `end` at the start and "12px" leaves it at the "p"; both are refused.
    // A number too large for long long is clamped to its limit, so a range test by the caller
    // still rejects it.
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

// strtod also accepts "nan" and "inf", so a caller that needs a finite number must test for that
// itself, as the dot loop does.
bool realAttribute(pugi::xml_node node, const char* name, double& value) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return false;
    const char* text = attr.value();
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Callers count from 1, as XPath does, so the place can be looked up directly in the XML.
std::string indexed(const std::string& base, const char* name, int index) {
    return base + "/" + name + "[" + std::to_string(index) + "]";
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

bool validRgb(const char* text) {
    // The second character is read only after a '0', so at worst it is the terminator. "0x" alone
    // leaves no digits and fails the length test below.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    int n = 0;
    for (; text[n]; ++n) {
        // isxdigit() is undefined for negative values, which a plain char above 127 can be; hence
        // the cast.
        if (!std::isxdigit(static_cast<unsigned char>(text[n]))) return false;
    }
    return n >= 1 && n <= 6;
}

}  // namespace

std::string PuzzleChecker::Finding::line() const {
    return file + ": " + (severity == Severity::Error ? "error" : "warning") + ": " +
           (element.empty() ? "" : element + ": ") + text;
}

int PuzzleChecker::errorCount() const {
    return static_cast<int>(std::count_if(findings_.begin(), findings_.end(),
                                          [](const Finding& f) { return f.severity == Severity::Error; }));
}

int PuzzleChecker::warningCount() const {
    // This holds because there are just two severities; a third one would be counted as a warning
    // here.
    return static_cast<int>(findings_.size()) - errorCount();
}

void PuzzleChecker::add(Severity severity, const std::string& file, const std::string& element,
                        const std::string& text, const std::string& kind) {
    // Without a kind the finding is always listed. With one, the count goes on past the cap while
    // the finding itself is dropped: of 25 alike, 20 are stored and 5 are only counted. The last
    // severity given is the one the summary line takes, so a kind should keep to one severity
    // within a file.
    if (!kind.empty()) {
        auto& entry = kindCounts_[{file, kind}];
        entry.second = severity;
        if (++entry.first > kMaxFindingsPerKind) return;
    }
    findings_.push_back({severity, file, element, text});
}

// Appends to findings_ directly, as going through add() would count the summary itself. The
// summary is one finding, so 25 errors of a kind add 21 to errorCount().
void PuzzleChecker::flushCounts() {
    for (const auto& [key, entry] : kindCounts_) {
        if (entry.first <= kMaxFindingsPerKind) continue;
        findings_.push_back({entry.second, key.first, "",
                             std::to_string(entry.first - kMaxFindingsPerKind) + " more like this: " + key.second});
    }
    // Cleared so that the next puzzle starts from zero and these summaries are not written again.
    kindCounts_.clear();
}

PuzzleChecker::Box PuzzleChecker::labelBox(double x, double y, float angle, float radius, int id, double dotUnit) {
    // The board's number label: digit cells of 7 units at texture scale 8, an advance of
    // ceil(7 * 8 * 0.33) / 8 per digit, 0.7 of a cell high; four digits at most.
    const double advance = std::ceil(7.0 * 8.0 * 0.33) / 8.0;
    const int digits = id < 10 ? 1 : id < 100 ? 2 : id < 1000 ? 3 : 4;
    const double w = digits * advance;
    const double h = 0.7 * 7.0;
    double dx = radius * std::cos(angle);
    double dy = radius * std::sin(angle);
    // The cosine of a float quarter turn is not exactly 0. Without this snap its tiny remainder
    // would have a sign, and the push below would move a label meant to sit straight above or
    // below its dot sideways by hx.
    if (std::fabs(dx) < 0.001) dx = 0;
    if (std::fabs(dy) < 0.001) dy = 0;
    const double hx = dotUnit / 2 + w / 2 - 0.5;
    const double hy = dotUnit / 2 + h / 2 - 1.5;
    // Moves the centre outward by half the dot and half the label, less a small overlap; an axis
    // without offset gets no push. For id 17 at (100, 50), angle 0, radius 5 and unit 2.2, w is
    // 4.75, hx is 2.975 and the centre lands at x 107.975, so the box spans 105.6 to 110.35 across
    // and 47.55 to 52.45 down.
    dx += dx > 0 ? hx : dx < 0 ? -hx : 0;
    dy += dy > 0 ? hy : dy < 0 ? -hy : 0;
    const double cx = x + dx;
    const double cy = y + dy;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void PuzzleChecker::checkPuzzle(const std::string& dir) {
    // Everything read from the last definition goes, or this puzzle's save could be compared with
    // another puzzle's dots. findings_ stays, as it collects over all directories.
    definitionRead_ = false;
    serial_.clear();
    dots_.clear();
    pathOfId_.clear();
    width_ = height_ = 0;
    // An empty directory name stays empty, so the files are sought in the working directory and
    // not in the root.
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    checkDefinition(base + "caf.xml");
    if (fileExists(base + "save.xml")) checkSave(base + "save.xml");
    if (fileExists(base + "queue.xml")) checkHistory(base + "queue.xml");
    flushCounts();
    // Drained once per puzzle, after the checks have finished with the error strings of the game's
    // readers, so pooled objects do not pile up over a long run.
    engine::AutoreleasePool::getInstance().drain();
}

// Reports as much as it can in one pass and keeps `sound` beside the findings. `sound` drops when
// ids, paths, palette or size cannot be relied on; a smaller error, such as a missing "code" or a
// bad "rgb", leaves it set, so the save and the history are still compared. An early return leaves
// definitionRead_ false.
void PuzzleChecker::checkDefinition(const std::string& file) {
    const Severity E = Severity::Error;
    const Severity W = Severity::Warning;
    if (!fileExists(file)) {
        add(E, file, "", "missing");
        return;
    }
    pugi::xml_document doc;
    if (!load(file, doc)) return;
    const pugi::xml_node root = doc.document_element();
    bool sound = true;

    // Header.
    const pugi::xml_node header = root.child("header");
    if (!header) {
        add(E, file, "header", "missing");
        sound = false;
    } else {
        const pugi::xml_node version = header.child("formatVersion");
        if (!version) add(E, file, "header/formatVersion", "missing");
        for (const char* a : {"major", "minor"}) {
            long long v;
            // Tested only when the element exists, so a missing element gives one finding and not
            // three.
            if (version && !intAttribute(version, a, v)) add(E, file, "header/formatVersion", std::string("\"") + a + "\" missing or not a whole number");
        }
        const pugi::xml_node code = header.child("code");
        if (!code) add(E, file, "header/code", "missing");
        for (const char* a : {"family", "variant", "model"}) {
            if (code && !code.attribute(a)) add(E, file, "header/code", std::string("\"") + a + "\" missing");
        }
        serial_ = header.child("serialNumber").text().get();
        if (serial_.empty()) add(W, file, "header/serialNumber", "missing or empty: saves cannot be told from another puzzle's");
        if (!header.select_node("properties/text[@name='name']")) add(W, file, "header/properties", "no name");
    }

    // Data: dimensions, palette, source.
    const pugi::xml_node data = root.child("data");
    if (!data) {
        add(E, file, "data", "missing");
        return;
    }
    const pugi::xml_node dimensions = data.child("dimensions");
    long long w = 0, h = 0;
    if (!dimensions) {
        add(E, file, "data/dimensions", "missing");
        sound = false;
    } else if (!intAttribute(dimensions, "width", w) || !intAttribute(dimensions, "height", h) || w <= 0 ||
               h <= 0 || w > 1000000 || h > 1000000) {
        add(E, file, "data/dimensions", "\"width\" and \"height\" must be whole numbers from 1 to 1000000");
        sound = false;
    } else {
        // The range test above makes the casts to int fit. Otherwise both stay 0, which turns off
        // the bounds, spacing and label checks further down.
        width_ = static_cast<int>(w);
        height_ = static_cast<int>(h);
    }

    int paletteSize = 0;
    const pugi::xml_node palette = data.child("palette");
    if (!palette) {
        add(E, file, "data/palette", "missing");
        sound = false;
    } else {
        long long size = 0;
        if (!intAttribute(palette, "size", size) || size < 1 || size > 4096) {
            add(E, file, "data/palette", "\"size\" missing or not from 1 to 4096");
            sound = false;
        }
        std::vector<long long> ids;
        int index = 0;
        for (pugi::xml_node color : palette.children("color")) {
            // Counts every colour element, including those refused below, so the place in a
            // finding matches the file.
            ++index;
            const std::string where = indexed("data/palette", "color", index);
            long long id;
            if (!intAttribute(color, "id", id)) {
                add(E, file, where, "\"id\" missing or not a whole number");
                sound = false;
                continue;
            }
            ids.push_back(id);
            if (!color.attribute("rgb") || !validRgb(color.attribute("rgb").value())) {
                add(E, file, where, "\"rgb\" missing or not a hexadecimal colour");
            }
        }
        if (static_cast<long long>(ids.size()) != size) {
            add(E, file, "data/palette", "\"size\" is " + std::to_string(size) + " but " +
                                             std::to_string(ids.size()) + " colours are given");
            sound = false;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != static_cast<long long>(i)) {
                add(E, file, indexed("data/palette", "color", static_cast<int>(i) + 1),
                    "palette ids must be 0 to n-1 in order; found " + std::to_string(ids[i]) + " at place " +
                        std::to_string(i));
                sound = false;
                // One id out of step usually puts all later ones out of step too, so only the
                // first is reported: ids 0, 2, 3 give "found 2 at place 1".
                break;
            }
        }
        // The range for dot colours follows the colours actually given, not the "size" attribute,
        // so a wrong size does not cause a finding for every dot.
        paletteSize = static_cast<int>(ids.size());
    }

    const pugi::xml_node source = data.child("source");
    if (!source) {
        add(E, file, "data/source", "missing");
        return;
    }
    // Maps each accepted id to the place of its first dot, which a later duplicate names in its
    // finding.
    std::unordered_map<long long, std::string> seen;
    long long totalPoints = 0;
    int pathIndex = 0;
    for (pugi::xml_node path : source.children("path")) {
        ++pathIndex;
        const std::string pathWhere = indexed("data/source", "path", pathIndex);
        int dotIndex = 0;
        long long previousId = 0;
        bool consecutive = true;
        for (pugi::xml_node node : path.children("dot")) {
            ++dotIndex;
            std::string where = indexed(pathWhere, "dot", dotIndex);
            long long id, color, x, y;
            double angle, radius;
            bool ok = true;
            // All attributes are tried before any is used, so a dot lacking several gets a finding
            // for each. The reads further down then cannot fail.
            for (const char* a : {"id", "color", "x", "y"}) {
                long long v;
                if (!intAttribute(node, a, v)) {
                    add(E, file, where, std::string("\"") + a + "\" missing or not a whole number", "attribute missing");
                    ok = false;
                }
            }
            for (const char* a : {"angle", "radius"}) {
                double v;
                if (!realAttribute(node, a, v) || !std::isfinite(v)) {
                    add(E, file, where, std::string("\"") + a + "\" missing or not a number", "attribute missing");
                    ok = false;
                }
            }
            if (!ok) {
                sound = false;
                continue;
            }
            intAttribute(node, "id", id);
            intAttribute(node, "color", color);
            intAttribute(node, "x", x);
            intAttribute(node, "y", y);
            realAttribute(node, "angle", angle);
            realAttribute(node, "radius", radius);
            where += " (id " + std::to_string(id) + ")";
            // The upper limit also bounds pathOfId_, which gets one entry per id up to the
            // largest.
            if (id < 1 || id > 1000000) {
                add(E, file, where, "dot id must lie from 1 to 1000000", "dot id range");
                sound = false;
                continue;
            }
            // emplace() leaves an existing entry alone and returns it, so `it` points at the first
            // dot with this id.
            auto [it, inserted] = seen.emplace(id, where);
            if (!inserted) {
                add(E, file, where, "duplicate dot id, first at " + it->second, "duplicate dot id");
                sound = false;
                continue;
            }
            // Dots refused above do not update previousId, so a gap shows here as well: 4, a
            // refused dot, then 6 is not consecutive.
            if (dotIndex > 1 && id != previousId + 1) consecutive = false;
            previousId = id;
            // `sound` stays set, because the save and the history are compared by id and path,
            // never by colour.
            if (color < 0 || color >= paletteSize) {
                add(E, file, where, "colour id " + std::to_string(color) + " is outside the palette (0 to " +
                                        std::to_string(paletteSize - 1) + ")", "colour outside");
            }
            // The far edges count as inside: x may equal the width and y the height.
            if (width_ > 0 && (x < 0 || x > width_ || y < 0 || y > height_)) {
                add(E, file, where, "dot (" + std::to_string(x) + ", " + std::to_string(y) +
                                        ") lies outside the dimensions " + std::to_string(width_) + " x " +
                                        std::to_string(height_), "dot outside");
            }
            if (radius < 0 || radius > 1000) add(W, file, where, "label radius " + fmt(radius) + " is unusual", "label radius");
            if (id > 9999) add(W, file, where, "the board shows only the last four digits of numbers above 9999", "five digits");
            // Positions in findings count from 1, but the stored path number counts from 0, which
            // leaves -1 free to mean no path in pathOfId_.
            dots_.push_back({static_cast<int>(id), static_cast<int>(color), static_cast<int>(x), static_cast<int>(y),
                             static_cast<float>(angle), static_cast<float>(radius), pathIndex - 1, where});
        }
        if (!consecutive) {
            add(E, file, pathWhere, "the dot ids of a path must follow one another (n, n+1, ...)", "not consecutive");
            sound = false;
        }
        long long total = 0;
        if (!intAttribute(path, "totalPoints", total)) {
            add(E, file, pathWhere, "\"totalPoints\" missing; it must equal the path's " +
                                        std::to_string(dotIndex) + " dots", "totalPoints");
        } else if (total != dotIndex) {
            add(E, file, pathWhere, "\"totalPoints\" is " + std::to_string(total) + " but the path has " +
                                        std::to_string(dotIndex) + " dots", "totalPoints");
        }
        totalPoints += dotIndex;
        if (dotIndex == 0) add(W, file, pathWhere, "path without dots", "empty path");
        if (dotIndex == 1) add(W, file, pathWhere, "path of one dot: nothing to draw", "one-dot path");
    }
    if (seen.empty()) {
        add(E, file, "data/source", "no dots");
        sound = false;
    }
    // The board indexes its number labels by dot id from 1 to the dot count.
    for (long long id = 1; id <= totalPoints && id <= 1000000; ++id) {
        if (!seen.count(id)) {
            add(E, file, "data/source", "dot id " + std::to_string(id) + " is missing (ids run from 1 to " +
                                            std::to_string(totalPoints) + ")", "dot id missing");
            sound = false;
        }
    }
    for (const auto& [id, where] : seen) {
        if (id > totalPoints) {
            add(E, file, where, "dot id above the dot count " + std::to_string(totalPoints), "dot id range");
            sound = false;
        }
    }

    // What the game's own reader says, when nothing above has explained it yet.
    const bool explained = std::any_of(findings_.begin(), findings_.end(),
                                       [&](const Finding& f) { return f.file == file && f.severity == E; });
    if (!explained) {
        BrLnkFormatPuzzle puzzle;
        engine::String* error = nullptr;
        // The reader can fail without setting `error`, so the message needs a text of its own for
        // that case.
        if (!puzzle.fromXML(root, &error)) {
            add(E, file, "", std::string("the game's reader refuses it: ") +
                                 (error ? error->getCString() : "palette size and colours disagree"));
            sound = false;
        }
    }

    // Runs on whatever dots were accepted, even when the definition is unsound. Errors found there
    // do not clear `sound`, since close dots and covered labels do not disturb ids or paths.
    if (!dots_.empty() && width_ > 0) {
        checkSpacing(file);
        checkLabels(file);
    }
    if (sound) {
        definitionRead_ = true;
        int maxId = 0;
        for (const Dot& d : dots_) maxId = std::max(maxId, d.id);
        // Paths holding ids 1 to 3 and 4 to 6 give {-1, 0, 0, 0, 1, 1, 1}; entry 0 is never a dot.
        pathOfId_.assign(static_cast<std::size_t>(maxId) + 1, -1);
        for (const Dot& d : dots_) pathOfId_[static_cast<std::size_t>(d.id)] = d.path;
    }
}

// Every pair of dots closer than a finger can tell apart, found through a grid of that size.
void PuzzleChecker::checkSpacing(const std::string& file) {
    // With cells as wide as the limit, two dots closer than it lie in the same or in touching
    // cells, so nine cells are enough to search.
    const double cell = kTellApart;
    std::unordered_map<long long, std::vector<std::size_t>> grid;
    // Column in the high half, row in the low half. The mask keeps a negative row, such as the one
    // above row 0, from spilling its sign bits into the column.
    auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xFFFFFFFFLL); };
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        const auto cx = static_cast<long long>(std::floor(dots_[i].x / cell));
        const auto cy = static_cast<long long>(std::floor(dots_[i].y / cell));
        for (long long gx = cx - 1; gx <= cx + 1; ++gx) {
            for (long long gy = cy - 1; gy <= cy + 1; ++gy) {
                auto found = grid.find(key(gx, gy));
                if (found == grid.end()) continue;
                for (std::size_t j : found->second) {
                    const double d = std::hypot(dots_[i].x - dots_[j].x, dots_[i].y - dots_[j].y);
                    // Dots exactly at the limit pass. On whole coordinates along one axis, 9 units
                    // apart is an error and 10 is not.
                    if (d < kTellApart) {
                        add(Severity::Error, file, dots_[i].where,
                            "dots " + std::to_string(dots_[j].id) + " and " + std::to_string(dots_[i].id) + " are " +
                                fmt(d) + " units apart; a finger cannot tell apart dots closer than " +
                                fmt(kTellApart),
                            "cannot tell apart");
                    }
                }
            }
        }
        // Entered only after its own search, so a dot never meets itself and each pair is reported
        // once, at the later dot.
        grid[key(cx, cy)].push_back(i);
    }
}

// A number label that covers another dot, for the phone's or the tablet's dot size.
void PuzzleChecker::checkLabels(const std::string& file) {
    // The size affects only speed, as the search below visits every cell that the box, widened by
    // a dot's radius, touches.
    const double cell = 16;
    std::unordered_map<long long, std::vector<std::size_t>> grid;
    auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xFFFFFFFFLL); };
    // The grid is filled completely first, because a label can cover a dot that comes later in the
    // file.
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        grid[key(static_cast<long long>(std::floor(dots_[i].x / cell)),
                 static_cast<long long>(std::floor(dots_[i].y / cell)))]
            .push_back(i);
    }
    for (const Dot& dot : dots_) {
        // These radii already have their warning from checkDefinition().
        if (!(dot.radius >= 0 && dot.radius <= 1000)) continue;
        for (double unit : {2.2, 2.75}) {
            const Box b = labelBox(dot.x, dot.y, dot.angle, dot.radius, dot.id, unit);
            const double r = kDotRadius;
            const Dot* hit = nullptr;
            // The inner break leaves only the list of one cell; the `!hit` tests end both cell
            // loops.
            for (auto gx = static_cast<long long>(std::floor((b.x0 - r) / cell));
                 !hit && gx <= static_cast<long long>(std::floor((b.x1 + r) / cell)); ++gx) {
                for (auto gy = static_cast<long long>(std::floor((b.y0 - r) / cell));
                     !hit && gy <= static_cast<long long>(std::floor((b.y1 + r) / cell)); ++gy) {
                    auto found = grid.find(key(gx, gy));
                    if (found == grid.end()) continue;
                    for (std::size_t j : found->second) {
                        const Dot& other = dots_[j];
                        if (other.id == dot.id) continue;
                        // Distance from the other dot's centre to the box.
                        const double ex = std::max({b.x0 - other.x, 0.0, other.x - b.x1});
                        const double ey = std::max({b.y0 - other.y, 0.0, other.y - b.y1});
                        // With the box from labelBox()'s example for id 17, a dot at (111, 53) has
                        // ex 0.65 and ey 0.55. The squares add up to 0.725, below 1.375 squared
                        // (about 1.89), so it is covered. Merely touching does not count.
                        if (ex * ex + ey * ey < r * r) {
                            hit = &other;
                            break;
                        }
                    }
                }
            }
            if (hit) {
                add(Severity::Error, file, dot.where,
                    "the number label lies over dot " + std::to_string(hit->id), "label over another dot");
                // One finding per dot is enough, even if the label fails at both sizes.
                break;
            }
        }
    }
}

bool PuzzleChecker::load(const std::string& file, pugi::xml_document& doc) {
    std::string text;
    if (!readFile(file, text)) {
        add(Severity::Error, file, "", "unreadable");
        return false;
    }
    std::string problem;
    if (!parse(doc, text, problem)) {
        add(Severity::Error, file, "", problem);
        return false;
    }
    return true;
}

void PuzzleChecker::checkSave(const std::string& file) {
    const Severity E = Severity::Error;
    pugi::xml_document doc;
    if (!load(file, doc)) return;
    const pugi::xml_node root = doc.document_element();
    // A wrong root is reported but reading goes on, so the reader's own complaint can follow.
    if (std::string(root.name()) != "ssavn:save") add(E, file, root.name(), "the root must be \"ssavn:save\"");
    const pugi::xml_node data = root.child("data");
    const bool cleared = data && data.child("empty") && !data.child("solution");
    BrLnkFormatSave save;
    engine::String* error = nullptr;
    // A save holding "empty" and no "solution" may be refused by the reader and still pass,
    // provided its serial was read.
    if (!save.fromXML(root, &error) && !(cleared && save.getSerial())) {
        add(E, file, "", std::string("the game's reader refuses it: ") + (error ? error->getCString() : "?"));
        return;
    }
    if (save.getTotal() < 0) add(E, file, "header/time", "negative play time");
    if (!definitionRead_) return;
    const std::string serial = save.getSerial() ? save.getSerial()->str() : std::string();
    if (serial != serial_) {
        add(E, file, "header/code", "serial \"" + serial + "\" is not the definition's \"" + serial_ +
                                        "\": the game drops this save");
        // The chains would be measured against the wrong puzzle, so they are not looked at.
        return;
    }
    if (cleared) return;
    int pathIndex = 0;
    for (pugi::xml_node path : data.child("solution").children("path")) {
        ++pathIndex;
        const std::string where = indexed("data/solution", "path", pathIndex);
        std::istringstream in(path.text().get());
        std::vector<long long> ids;
        std::string piece;
        bool numbers = true;
        while (in >> piece) {
            char* end = nullptr;
            const long long id = std::strtoll(piece.c_str(), &end, 10);
            // The number is kept even with trailing text: "7x" is reported and then checked as 7,
            // while "abc" becomes 0 and is also reported as not in the definition.
            if (*end != '\0') numbers = false;
            ids.push_back(id);
        }
        if (!numbers) add(E, file, where, "holds text that is not a dot id", "save text");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const long long id = ids[i];
            // The range tests must come before the lookup, as ids in a save can be any number.
            if (id < 1 || id >= static_cast<long long>(pathOfId_.size()) || pathOfId_[static_cast<std::size_t>(id)] < 0) {
                add(E, file, where, "dot " + std::to_string(id) + " is not in the definition", "save dot");
                continue;
            }
            if (i + 1 < ids.size()) {
                const long long next = ids[i + 1];
                const bool neighbours = next == id + 1 && next < static_cast<long long>(pathOfId_.size()) &&
                                        pathOfId_[static_cast<std::size_t>(next)] == pathOfId_[static_cast<std::size_t>(id)];
                if (!neighbours) {
                    add(E, file, where, "dots " + std::to_string(id) + " and " + std::to_string(next) +
                                            " are not neighbours of one path: that line cannot be drawn",
                        "save line");
                }
            }
        }
        if (ids.size() == 1) add(Severity::Warning, file, where, "a chain of one dot holds no line", "save one dot");
    }
}

void PuzzleChecker::checkHistory(const std::string& file) {
    const Severity E = Severity::Error;
    pugi::xml_document doc;
    if (!load(file, doc)) return;
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "history") add(E, file, root.name(), "the root must be \"history\"");
    int index = 0;
    int count = 0;
    // Tests the range before indexing, so callers may pass any number. The `hline` test relies on
    // this when it looks up both paths afterwards.
    auto isDot = [this](long long id) {
        return id >= 1 && id < static_cast<long long>(pathOfId_.size()) && pathOfId_[static_cast<std::size_t>(id)] >= 0;
    };
    for (pugi::xml_node node : root.children("node")) {
        ++index;
        ++count;
        const std::string where = indexed("history", "node", index);
        const std::string cls = node.attribute("class").value();
        const std::string type = node.attribute("dataType").value();
        if (cls != "CellHistoryNode" && cls != "HistoryNode") {
            add(E, file, where, "\"class\" must be CellHistoryNode or HistoryNode", "history class");
            continue;
        }
        if (cls == "HistoryNode") {
            if (type != "group_start" && type != "group_end") add(E, file, where, "unknown marker \"" + type + "\"", "history marker");
            // Group markers are judged by their type alone; the cell attributes are not asked of
            // them.
            continue;
        }
        long long cell, from, to;
        if (!intAttribute(node, "cellIndex", cell) || !intAttribute(node, "fromValue", from) ||
            !intAttribute(node, "toValue", to)) {
            add(E, file, where, "\"cellIndex\", \"fromValue\" and \"toValue\" must be whole numbers", "history attrs");
            continue;
        }
        // Form is checked up to here in any case; what follows needs the definition's dots.
        if (!definitionRead_) continue;
        if (type == "hline") {
            // For a line, cellIndex and fromValue are its two ends and toValue its state. Unlike
            // in a save, either direction is accepted, so 4-5 and 5-4 both pass.
            const bool neighbours = isDot(cell) && isDot(from) && (from == cell + 1 || from == cell - 1) &&
                                    pathOfId_[static_cast<std::size_t>(cell)] == pathOfId_[static_cast<std::size_t>(from)];
            if (!neighbours) {
                add(E, file, where, "line " + std::to_string(cell) + "-" + std::to_string(from) +
                                        " does not join neighbours of one path of the definition", "history line");
            }
            if (to != 0 && to != 1) add(E, file, where, "\"toValue\" of a line must be 0 or 1", "history line");
        } else if (type == "activedot") {
            // 0 passes as no dot, since ids start at 1.
            if ((from != 0 && !isDot(from)) || (to != 0 && !isDot(to))) {
                add(E, file, where, "active dot not in the definition", "history active dot");
            }
        } else {
            add(Severity::Warning, file, where, "entry \"" + type + "\" is not one of this game's", "history type");
        }
    }
    long long position = 0;
    // "position" is optional: missing or malformed, it gives no finding. It may equal the count,
    // which is the place after the last entry; markers and refused entries are counted too.
    if (intAttribute(root, "position", position) && (position < 0 || position > count)) {
        add(Severity::Warning, file, "history", "\"position\" " + std::to_string(position) +
                                                    " lies outside the entries; the game puts it after the last");
    }
}
