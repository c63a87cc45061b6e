/*
 * Supplies the player tests with a child process runner, a PNG reader, pixel searches and a small
 * puzzle on disk. A test writes the ladder volume, runs a Java program on it, reads back the
 * frames and uses the board's box to turn puzzle points into frame pixels. Failures come back as
 * an empty picture or a status of -1, so callers check those before going on.
 */
#include "tests/player/PlayerRun.h"

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "support/DefinitionBuilder.h"
#include "tests/support/TestSupport.h"

namespace player {

Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture out;
    // Size and pixels are filled in only after both read steps succeed, so a failed read returns a
    // wholly empty picture.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    // The buffer size depends on image.format, which therefore has to be set first.
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        // Bytes 2E, 32, 38 become 0x2E3238, the layout of the colour constants in the header.
        out.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    }
    return out;
}

Run runCommand(const std::string& commandLine) {
    Run run;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A child that did not exit normally gives -1, which no real exit code can equal.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The library path comes last so that callers can append the program's own arguments. Single
// quotes keep paths with spaces in one piece.
std::string hostJava(const std::string& options, const std::string& mainClass) {
    return std::string("'") + LINKOLO_JAVA + "' " + options + " -Dlinkolo.assets='" + LINKOLO_HOST_ASSETS + "' -cp '" +
           LINKOLO_HOST_JAR + "' " + mainClass + " '" + LINKOLO_LIBRARY + "'";
}

namespace {
bool nearRgb(std::uint32_t pixel, std::uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}
}  // namespace

BoardOnScreen findBoard(const Picture& picture) {
    // Starts as an inside-out box that the first white pixel collapses to a point. With no white
    // at all, right stays -1 and found() is false.
    BoardOnScreen board{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!nearRgb(picture.at(x, y), 0xFFFFFF, 1)) continue;
            board.left = std::min(board.left, x);
            board.right = std::max(board.right, x);
            board.top = std::min(board.top, y);
            board.bottom = std::max(board.bottom, y);
        }
    }
    return board;
}

bool inkNear(const Picture& picture, int x, int y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            // Picture::at does no range check, so points off the frame are skipped here.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            const std::uint32_t p = picture.at(px, py);
            // All three channels must be dark: 0x2E3238 passes as ink, while the light background
            // 0xE3E8EE does not.
            if (((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x90) return true;
        }
    }
    return false;
}

size_t countNear(const Picture& picture, std::uint32_t rgb, int tolerance) {
    return static_cast<size_t>(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                             [&](std::uint32_t p) { return nearRgb(p, rgb, tolerance); }));
}

std::pair<int, int> ladderDot(int id) {
    // Id 6 gives row (6 - 1) % 4 = 1, hence the point (200, 90).
    const int row = (id - 1) % 4;
    return {id <= 4 ? 60 : 200, 30 + 60 * row};
}

void writeLadderVolume(const std::string& volume) {
    for (int i = 1; i <= 2; ++i) {
        const std::string xml = support::DefinitionBuilder()
                                    .serial("SN-P0" + std::to_string(i))
                                    .size(kLadderWidth, kLadderHeight)
                                    .placement([](int id) {
                                        auto [x, y] = ladderDot(id);
                                        return std::pair<long long, long long>{x, y};
                                    })
                                    .path({1, 2, 3, 4})
                                    .path({5, 6, 7, 8})
                                    .cafXml();
        const std::string dir = volume + "/0" + std::to_string(i) + "-ladder";
        testing_support::makeDirs(dir);
        testing_support::writeFile(dir + "/caf.xml", xml);
    }
}

}  // namespace player
