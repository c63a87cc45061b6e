#pragma once
// What the player's tests share: running the reference host's programs in a
// child process, reading the PNG frames they write, finding the board and its
// dots on a frame, and the small puzzle they play.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace player {

// A PNG read back: 0xRRGGBB pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The picture in a PNG file; empty when it cannot be read.
Picture readPng(const std::string& path);

// What a child process printed (stdout and stderr together) and its exit status.
struct Run {
    int status = -1;
    std::string output;
};
// Runs a shell command line.
Run runCommand(const std::string& commandLine);

// The java command line that starts a class of the reference host with the
// built core, the host's jar and assets: "java OPTIONS -cp JAR CLASS LIBRARY".
std::string hostJava(const std::string& options, const std::string& mainClass);

// Where the board's white rectangle shows on a frame.
struct BoardOnScreen {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool found() const { return right > left && bottom > top; }
    // Frame pixels of a definition point (y down).
    std::pair<int, int> at(double x, double y, int width, int height) const {
        return {static_cast<int>(left + x * (right - left + 1) / width),
                static_cast<int>(top + y * (bottom - top + 1) / height)};
    }
};
BoardOnScreen findBoard(const Picture& picture);

// Whether a pixel within `radius` of (x, y) shows a path's dark navy ink.
bool inkNear(const Picture& picture, int x, int y, int radius = 3);

// The pixels within `tolerance` of rgb in each channel.
size_t countNear(const Picture& picture, std::uint32_t rgb, int tolerance = 2);

// The ladder: a board of 300 x 240 units with two upright paths, 1-2-3-4 at
// x = 60 and 5-6-7-8 at x = 200, rows at y = 30, 90, 150, 210 (y down).
constexpr int kLadderWidth = 300;
constexpr int kLadderHeight = 240;
std::pair<int, int> ladderDot(int id);
// Writes the ladder twice (serials SN-P01 and SN-P02, so that the first has a
// next puzzle) into the volume folder `volume` ("VOLUME/01-ladder/caf.xml", "02-ladder").
void writeLadderVolume(const std::string& volume);

// The screen's background in light mode and the congratulations overlay's live button.
constexpr std::uint32_t kLightBackground = 0xE3E8EE;
constexpr std::uint32_t kNextButton = 0x2E3238;

}  // namespace player
