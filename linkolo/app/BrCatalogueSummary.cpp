/*
 * Works out a puzzle's progress from caf.xml and save.xml in its directory, without setting up a
 * board. BrCatalogueSummary::read runs a SummaryReader in a fixed order: readDefinition collects
 * the dots, solution paths and serial, then readSave checks the save against them and turns its
 * chains of dot ids into coloured segments. A status of kNotStarted from the definition means the
 * save may be read next. Results of a failed step are cleared, and toArray flattens the summary
 * into one list of ints.
 */
#include "linkolo/app/BrCatalogueSummary.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/format/BrGenFormatColor.h"
#include "generic/format/BrGenFormatDimensions.h"
#include "generic/format/BrGenFormatPalette.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/format/BrLnkFormatPath.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/format/BrLnkFormatSavePath.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"

namespace {

// Missing is an ordinary state, a puzzle not installed or not begun; damaged means a file is there
// but cannot be used. Any failure of stat counts as missing.
enum class Read { kOk, kMissing, kDamaged };

// The whole file, refusing anything that is not a regular file of sensible size.
Read readSmallFile(const std::string& path, std::string& text) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Read::kMissing;
    // The type is tested before fopen, which could block on a named pipe, and the size before the
    // resize, so an oversized file costs no memory.
    if (!S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > BrCatalogueSummary::kMaxFileBytes) {
        return Read::kDamaged;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Read::kDamaged;
    text.resize(static_cast<std::size_t>(st.st_size));
    const std::size_t got = text.empty() ? 0 : std::fread(&text[0], 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return Read::kDamaged;
    // The file may have shrunk since stat, so the text is cut to the bytes that arrived.
    text.resize(got);
    return Read::kOk;
}

// What a segment needs from its dots. boardY is the height minus the dot's own y: with height 10,
// a y of 3 becomes 7.
struct DotInfo {
    int x;
    int boardY;
    std::uint32_t rgb;
    int path;
};

// A line by its two dot ids, low first, as one key.
std::uint64_t lineKey(int a, int b) {
    // Sorting makes 3 to 7 and 7 to 3 one key, 7 * 2^32 + 3. The cast through uint32_t keeps a
    // negative low id from filling the upper half with ones.
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) | static_cast<std::uint32_t>(lo);
}

// Reads a puzzle's definition, then its save against it.
class SummaryReader {
public:
    explicit SummaryReader(const std::string& directory) : base_(directory) {
        // File names are appended directly to base_, so it must end in a slash. An empty directory
        // stays empty and gives paths relative to the working directory.
        if (!base_.empty() && base_.back() != '/') base_ += '/';
    }

    BrCatalogueSummary::Status readDefinition(int& width, int& height, int& linesTotal) {
        std::string text;
        const Read read = readSmallFile(base_ + "caf.xml", text);
        if (read == Read::kMissing) return BrCatalogueSummary::kDefinitionMissing;
        if (read == Read::kDamaged) return BrCatalogueSummary::kDefinitionDamaged;
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size()) || !doc.document_element()) {
            return BrCatalogueSummary::kDefinitionDamaged;
        }
        engine::String* error = nullptr;
        if (!puzzle_.fromXML(doc.document_element(), &error)) return BrCatalogueSummary::kDefinitionDamaged;
        serial_ = doc.document_element().child("header").child("serialNumber").text().get();

        auto* data = static_cast<BrLnkFormatData*>(puzzle_.getData());
        width = data->getDimensions()->getWidth();
        height = data->getDimensions()->getHeight();
        if (width <= 0 || height <= 0) return BrCatalogueSummary::kDefinitionDamaged;
        engine::Array* colors = data->getPalette()->getColors();
        engine::Array* paths = data->getPaths();
        linesTotal = 0;
        for (std::size_t p = 0; paths && p < paths->count(); ++p) {
            auto* path = paths->objectAtIndexAs<BrLnkFormatPath>(p);
            if (!path || !path->getDots()) continue;
            const std::size_t n = path->getDots()->count();
            // Five dots in a row make four lines. The test also keeps an empty path from wrapping
            // n - 1, since n is unsigned.
            if (n >= 2) linesTotal += static_cast<int>(n - 1);
            for (std::size_t i = 0; i < n; ++i) {
                auto* dot = path->getDots()->objectAtIndexAs<BrLnkFormatDot>(i);
                if (!dot) continue;
                // The board looks a dot's colour up by its id as a place in the palette.
                const int colorId = dot->getColorId();
                auto* color = colorId >= 0 && colors ? colors->objectAtIndexAs<BrGenFormatColor>(colorId) : nullptr;
                // A dot id met again replaces the earlier entry, so its last occurrence decides
                // place and colour. Without a colour the dot gets 0, black.
                dots_[dot->getDotId()] = {dot->getX(), height - dot->getY(), color ? color->getRgb() : 0u,
                                          static_cast<int>(p)};
            }
            if (n >= 2) solution_.push_back(path);
        }
        return BrCatalogueSummary::kNotStarted;
    }

    // Fills the progress; the status of the save.
    BrCatalogueSummary::Status readSave(bool& solved, int& playTime, int& linesDrawn,
                                        std::vector<std::int32_t>& segments) {
        std::string text;
        const Read read = readSmallFile(base_ + "save.xml", text);
        if (read == Read::kMissing) return BrCatalogueSummary::kNotStarted;
        if (read == Read::kDamaged) return BrCatalogueSummary::kSaveDamaged;
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size()) || !doc.document_element()) {
            return BrCatalogueSummary::kSaveDamaged;
        }
        const pugi::xml_node root = doc.document_element();
        // Compared before the save is decoded, so a save of another puzzle is reported as that
        // even if its body would not read. For a missing node or attribute pugixml returns an
        // empty text, not null, so strcmp gets a valid pointer.
        if (std::strcmp(root.child("header").child("code").attribute("serial").value(), serial_.c_str()) != 0) {
            return BrCatalogueSummary::kSaveOfAnotherPuzzle;
        }
        BrLnkFormatSave save;
        engine::String* error = nullptr;
        const bool complete = save.fromXML(root, &error);
        // A cleared board is saved without a solution: its record reads, its lines do not.
        const bool cleared = !complete && root.child("header").child("code") && root.child("data").child("empty");
        if (!complete && !cleared) return BrCatalogueSummary::kSaveDamaged;
        // Taken for a cleared board too, which keeps its time although it has no lines. A negative
        // total becomes 0.
        playTime = save.getTotal() > 0 ? save.getTotal() : 0;

        std::unordered_set<std::uint64_t> drawn;
        // Adds a line once, as five ints: the dot with the higher id, the dot with the lower id,
        // then the lower dot's colour without its top byte. Dots 7 and 3 give the ends 7, 3 and
        // the colour of 3, in whichever order they are passed.
        auto addLine = [&](int a, int b) {
            auto da = dots_.find(a);
            auto db = dots_.find(b);
            if (da == dots_.end() || db == dots_.end()) return;  // the board skips unknown dots too
            if (!drawn.insert(lineKey(a, b)).second) return;
            const bool aHigh = a > b;
            const DotInfo& high = aHigh ? da->second : db->second;
            const DotInfo& low = aHigh ? db->second : da->second;
            segments.insert(segments.end(), {high.x, high.boardY, low.x, low.boardY,
                                             static_cast<std::int32_t>(low.rgb & 0xFFFFFFu)});
        };
        // A solved save is drawn from the definition's solution, so its own chains are not
        // consulted.
        if (save.getSolved()) {
            for (BrLnkFormatPath* path : solution_) {
                engine::Array* dots = path->getDots();
                for (std::size_t i = 0; i + 1 < dots->count(); ++i) {
                    auto* a = dots->objectAtIndexAs<BrLnkFormatDot>(i + 1);
                    auto* b = dots->objectAtIndexAs<BrLnkFormatDot>(i);
                    if (a && b) addLine(a->getDotId(), b->getDotId());
                }
            }
        } else if (complete && save.getSolution() && save.getSolution()->getPaths()) {
            engine::Array* chains = save.getSolution()->getPaths();
            for (std::size_t c = 0; c < chains->count(); ++c) {
                auto* chain = chains->objectAtIndexAs<BrLnkFormatSavePath>(c);
                if (!chain || !chain->getDots()) continue;
                engine::Array* ids = chain->getDots();
                for (std::size_t i = 0; i + 1 < ids->count(); ++i) {
                    auto* a = ids->objectAtIndexAs<engine::Integer>(i + 1);
                    auto* b = ids->objectAtIndexAs<engine::Integer>(i);
                    if (a && b) addLine(a->getValue(), b->getValue());
                }
            }
        }
        linesDrawn = static_cast<int>(drawn.size());
        // Solved as the board decides it: as many lines as the solution has.
        solved = save.getSolved() || (linesDrawn > 0 && linesDrawn == solutionLines());
        return BrCatalogueSummary::kInProgress;
    }

private:
    int solutionLines() const {
        int n = 0;
        for (BrLnkFormatPath* path : solution_) n += static_cast<int>(path->getDots()->count()) - 1;
        return n;
    }

    std::string base_;
    // Holds the paths that solution_ points into.
    BrLnkFormatPuzzle puzzle_;
    std::string serial_;
    std::unordered_map<int, DotInfo> dots_;
    std::vector<BrLnkFormatPath*> solution_;
};

}  // namespace

BrCatalogueSummary BrCatalogueSummary::read(const std::string& directory) {
    // The readers defer some releases; with nothing else pending they are drained here, so a
    // catalogue that asks before any frame runs does not pile them up.
    engine::AutoreleasePool& pool = engine::AutoreleasePool::getInstance();
    // Objects already waiting may still be in use by other code, so the pool is drained only if it
    // was empty on entry.
    const bool poolWasEmpty = pool.getPendingCount() == 0;
    BrCatalogueSummary summary;
    {
        // The inner block ends the reader, and the puzzle it holds, before the drain.
        SummaryReader reader(directory);
        summary.status_ = reader.readDefinition(summary.width_, summary.height_, summary.linesTotal_);
        if (summary.status_ == kNotStarted) {
            summary.status_ =
                reader.readSave(summary.solved_, summary.playTime_, summary.linesDrawn_, summary.segments_);
            if (summary.status_ != kInProgress) {
                // Size and line total are kept, because the definition was readable and the puzzle
                // can still be shown as not started.
                summary.solved_ = false;
                summary.playTime_ = 0;
                summary.linesDrawn_ = 0;
                summary.segments_.clear();
            }
        } else {
            // A definition with width 5 and height 0 fails after both were stored, so the size is
            // cleared here.
            summary.width_ = summary.height_ = summary.linesTotal_ = 0;
        }
    }
    if (poolWasEmpty) pool.drain();
    // Files that exist but cannot be used are worth a line; a puzzle not installed yet is not.
    const char* problem = summary.status_ == kSaveDamaged           ? "save.xml cannot be read; shown as not started"
                          : summary.status_ == kSaveOfAnotherPuzzle ? "save.xml belongs to another puzzle; shown as not started"
                          : summary.status_ == kDefinitionDamaged   ? "caf.xml cannot be read"
                                                                    : nullptr;
    if (problem) {
        engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(), "Catalogue summary: %s: %s",
                         directory.c_str(), problem);
    }
    return summary;
}

std::vector<std::int32_t> BrCatalogueSummary::toArray() const {
    std::vector<std::int32_t> out;
    out.reserve(kHeaderInts + segments_.size());
    out.push_back(status_);
    out.push_back(solved_ ? 1 : 0);
    out.push_back(linesDrawn_);
    out.push_back(linesTotal_);
    out.push_back(playTime_);
    out.push_back(width_);
    out.push_back(height_);
    // Tells the receiver how many segments follow. kSegmentInts has to agree with the five ints
    // addLine appends for each line.
    out.push_back(static_cast<std::int32_t>(segments_.size() / kSegmentInts));
    out.insert(out.end(), segments_.begin(), segments_.end());
    return out;
}
