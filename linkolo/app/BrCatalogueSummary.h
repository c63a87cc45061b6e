#pragma once
// What a host's catalogue shows of one puzzle without opening its board: whether it is
// solved, how many of its lines are drawn, the play time, and the drawn lines themselves
// with their colours, so that the host can draw a thumbnail of the picture as it stands
// with its own 2-D library.
//
// Reads "caf.xml" and "save.xml" of a puzzle's data directory with the game's own format
// readers and never writes anything. Missing or damaged files give a summary whose status
// says so, and a damaged one a warning in the log; nothing throws.

#include <cstdint>
#include <string>
#include <vector>

class BrCatalogueSummary {
public:
    enum Status : std::int32_t {
        kNotStarted = 0,          // definition read, no save
        kInProgress = 1,          // definition and save read (solved or not)
        kSaveDamaged = 2,         // the save cannot be read: shown as not started
        kSaveOfAnotherPuzzle = 3, // the save's serial is another definition's: the game drops it
        kDefinitionMissing = 4,   // no readable "caf.xml": nothing else is known
        kDefinitionDamaged = 5,   // "caf.xml" is not a sound definition: nothing else is known
    };

    // Places in `toArray()`, then kSegmentInts per drawn line from kHeaderInts on.
    enum ArrayField : int {
        kFieldStatus = 0,
        kFieldSolved = 1,       // 1 or 0
        kFieldLinesDrawn = 2,
        kFieldLinesTotal = 3,
        kFieldPlayTime = 4,     // seconds
        kFieldWidth = 5,        // the board's size in board units
        kFieldHeight = 6,
        kFieldSegmentCount = 7,
        kHeaderInts = 8,
    };
    // x1, y1, x2, y2 in board units (origin bottom left, y up, as the board draws them) and
    // the line's colour as 0xRRGGBB.
    static constexpr int kSegmentInts = 5;

    // Files larger than this are taken as damaged rather than read.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    // The summary of the puzzle whose files lie in `directory` (with or without a trailing '/').
    static BrCatalogueSummary read(const std::string& directory);

    Status getStatus() const { return status_; }
    bool getIsSolved() const { return solved_; }
    int getLinesDrawn() const { return linesDrawn_; }
    int getLinesTotal() const { return linesTotal_; }
    int getPlayTime() const { return playTime_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // kSegmentInts values per drawn line, in the order the save lists them.
    const std::vector<std::int32_t>& getSegments() const { return segments_; }

    // Header fields then the segments, as one array for the host.
    std::vector<std::int32_t> toArray() const;

private:
    Status status_ = kDefinitionMissing;
    bool solved_ = false;
    int linesDrawn_ = 0;
    int linesTotal_ = 0;
    int playTime_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> segments_;
};
