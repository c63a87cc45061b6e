// One move through the whole stack at 3,000 dots: a tap in the reference host
// (a real JVM, its renderer thread), the engine's touch dispatch, the board's
// gesture and join, the model and its notifications, one frame drawn on the
// EGL pbuffer and read back, and the joined line found on the read-back
// frame. The goal is one frame at 60 Hz (16.7 ms). The board is fitted to a
// 1280 x 800 window; a frame and its read-back alone are measured beside it.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/DefinitionBuilder.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kRows = 40;  // one path per column of 40 dots, 75 columns
constexpr int kDots = 3000;
constexpr int kBoardWidth = 2400;
constexpr int kBoardHeight = 1600;

std::pair<long long, long long> dotAt(int id) {
    return {40 + ((id - 1) / kRows) * 31, 40 + ((id - 1) % kRows) * 38};
}

JavaVM* vm = nullptr;
JNIEnv* env = nullptr;

// The host's renderer and activity, through the JVM.
struct Host {
    jclass renderer = nullptr;
    jclass activity = nullptr;
    jobject instance = nullptr;
    jmethodID touchBegan = nullptr, touchEnded = nullptr, frames = nullptr, readFrame = nullptr,
              readFrameRect = nullptr;

    bool ok(const char* what) {
        if (!env->ExceptionCheck()) return true;
        env->ExceptionDescribe();
        env->ExceptionClear();
        std::fprintf(stderr, "Java exception from %s\n", what);
        return false;
    }
    bool start(const std::string& root) {
        jclass library = env->FindClass("com/brellinpuzzles/generic/NativeLibrary");
        if (!ok("FindClass") || !library) return false;
        jstring path = env->NewStringUTF(LINKOLO_LIBRARY);
        env->CallStaticVoidMethod(library, env->GetStaticMethodID(library, "load", "(Ljava/lang/String;)V"), path);
        if (!ok("load")) return false;
        renderer = env->FindClass("com/brellinpuzzles/generic/GenPuzzleRenderer");
        activity = env->FindClass("com/brellinpuzzles/generic/GenPuzzleActivity");
        if (!ok("FindClass") || !renderer || !activity) return false;
        instance = env->CallStaticObjectMethod(
            renderer, env->GetStaticMethodID(renderer, "get", "()Lcom/brellinpuzzles/generic/GenPuzzleRenderer;"));
        if (!ok("get")) return false;
        touchBegan = env->GetMethodID(renderer, "touchBegan", "(IFF)V");
        touchEnded = env->GetMethodID(renderer, "touchEnded", "(IFF)V");
        frames = env->GetMethodID(renderer, "frames", "(I)V");
        readFrame = env->GetMethodID(renderer, "readFrame", "()[I");
        readFrameRect = env->GetMethodID(renderer, "readFrameRect", "(IIII)[I");
        jstring writable = env->NewStringUTF((root + "/data/").c_str());
        jstring assets = env->NewStringUTF(LINKOLO_HOST_ASSETS);
        jstring volumes = env->NewStringUTF((root + "/volumes").c_str());
        jstring volume = env->NewStringUTF("big");
        env->CallBooleanMethod(instance, env->GetMethodID(renderer, "setWritableDirectory", "(Ljava/lang/String;)Z"),
                               writable);
        if (!ok("setWritableDirectory")) return false;
        env->CallBooleanMethod(instance, env->GetMethodID(renderer, "setAssetsDirectory", "(Ljava/lang/String;)Z"),
                               assets);
        if (!ok("setAssetsDirectory")) return false;
        env->CallStaticIntMethod(
            activity, env->GetStaticMethodID(activity, "installCatalog", "(Ljava/lang/String;Ljava/lang/String;)I"),
            volumes, writable);
        if (!ok("installCatalog")) return false;
        const jboolean opened = env->CallStaticBooleanMethod(
            activity, env->GetStaticMethodID(activity, "openPuzzle", "(Ljava/lang/String;I)Z"), volume, 0);
        if (!ok("openPuzzle") || !opened) return false;
        const jboolean surface =
            env->CallBooleanMethod(instance, env->GetMethodID(renderer, "surfaceCreated", "(II)Z"), kWidth, kHeight);
        if (!ok("surfaceCreated") || !surface) return false;
        env->CallVoidMethod(instance, frames, 3);
        return ok("frames");
    }
    // A tap: the finger down and up at one point.
    void tap(std::pair<float, float> at) {
        env->CallVoidMethod(instance, touchBegan, 1, static_cast<double>(at.first), static_cast<double>(at.second));
        ok("touchBegan");
        env->CallVoidMethod(instance, touchEnded, 1, static_cast<double>(at.first), static_cast<double>(at.second));
        ok("touchEnded");
    }
    // One frame drawn, not read back.
    bool drawOnly() {
        env->CallVoidMethod(instance, frames, 1);
        return ok("frames");
    }
    // One frame drawn and read back, 0xAARRGGBB, top row first.
    bool frame(std::vector<std::uint32_t>& pixels) {
        env->CallVoidMethod(instance, frames, 1);
        if (!ok("frames")) return false;
        auto array = static_cast<jintArray>(env->CallObjectMethod(instance, readFrame));
        if (!ok("readFrame") || !array) return false;
        const jsize count = env->GetArrayLength(array);
        pixels.resize(static_cast<size_t>(count));
        env->GetIntArrayRegion(array, 0, count, reinterpret_cast<jint*>(pixels.data()));
        env->DeleteLocalRef(array);
        return count == kWidth * kHeight;
    }
    // One frame drawn and a rectangle of it read back (view pixels), top row first.
    bool frameRect(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels) {
        env->CallVoidMethod(instance, frames, 1);
        if (!ok("frames")) return false;
        auto array = static_cast<jintArray>(env->CallObjectMethod(instance, readFrameRect, x, y, width, height));
        if (!ok("readFrameRect") || !array) return false;
        const jsize count = env->GetArrayLength(array);
        pixels.resize(static_cast<size_t>(count));
        env->GetIntArrayRegion(array, 0, count, reinterpret_cast<jint*>(pixels.data()));
        env->DeleteLocalRef(array);
        return count == width * height;
    }
};

// The part of the frame a check reads: the rectangle from one point to
// another with a margin, kept on the surface.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    static Rect around(std::pair<float, float> a, std::pair<float, float> b, int margin) {
        Rect r;
        r.x = std::max(0, static_cast<int>(std::min(a.first, b.first)) - margin);
        r.y = std::max(0, static_cast<int>(std::min(a.second, b.second)) - margin);
        r.width = std::min(kWidth, static_cast<int>(std::max(a.first, b.first)) + margin + 1) - r.x;
        r.height = std::min(kHeight, static_cast<int>(std::max(a.second, b.second)) + margin + 1) - r.y;
        return r;
    }
};

// The white board's rectangle on the frame, which stands for the definition's dimensions.
struct Board {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    std::pair<float, float> at(double x, double y) const {
        return {static_cast<float>(left + x * (right - left + 1) / kBoardWidth),
                static_cast<float>(top + y * (bottom - top + 1) / kBoardHeight)};
    }
};

Board findBoard(const std::vector<std::uint32_t>& pixels) {
    Board board;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if ((pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) continue;
            board.left = std::min(board.left, x);
            board.right = std::max(board.right, x);
            board.top = std::min(board.top, y);
            board.bottom = std::max(board.bottom, y);
        }
    }
    return board;
}

// A line within 1 pixel: at this zoom a line is about one pixel wide, its
// navy blended with the board's white into a grey, lighter where it falls
// between two pixel columns; the board around it is white.
// The pixels are a width x height picture (the whole frame or a rectangle of it).
bool inkNear(const std::vector<std::uint32_t>& pixels, float x, float y, int width = kWidth, int height = kHeight) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = static_cast<int>(x) + dx;
            const int py = static_cast<int>(y) + dy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const std::uint32_t p = pixels[static_cast<size_t>(py) * width + px];
            if (((p >> 16) & 0xFF) < 0xE8 && ((p >> 8) & 0xFF) < 0xE8 && (p & 0xFF) < 0xE8) return true;
        }
    }
    return false;
}

std::string makeVolume() {
    char pattern[] = "/tmp/linkolo-move-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) return std::string();
    const std::string dir = std::string(root) + "/volumes/big/01/";
    const std::string mkdir = "mkdir -p '" + dir + "' '" + root + "/data'";
    if (std::system(mkdir.c_str()) != 0) return std::string();
    std::ofstream(dir + "caf.xml") << support::DefinitionBuilder()
                                          .serial("SN-MOVE")
                                          .size(kBoardWidth, kBoardHeight)
                                          .placement(dotAt)
                                          .consecutivePaths(kDots, kRows)
                                          .cafXml();
    return root;
}

Host host;
bool started = false;
std::string root;

// Taps down one column of the board, each joining the tapped dot to the
// active one above it, and finds each new line on the frame read back: the
// whole frame, or (wholeFrame false) only the rectangle that holds the line,
// as a host that knows where the dots are on the screen reads it.
void tapJoins(benchmark::State& state, bool wholeFrame) {
    if (!started) {
        state.SkipWithError("the host did not start");
        return;
    }
    std::vector<std::uint32_t> pixels;
    if (!host.frame(pixels)) {
        state.SkipWithError("no frame");
        return;
    }
    const Board board = findBoard(pixels);
    if (board.right <= board.left) {
        state.SkipWithError("no board on the frame");
        return;
    }
    // Each run takes its own column; dot 1 of the first is active on a fresh
    // puzzle, and a tap on the dot below the active one joins them.
    static int column = 0;
    if (column > 0) {
        const int first = column * kRows + 1;
        host.tap(board.at(dotAt(first).first, dotAt(first).second));
    }
    int next = column * kRows + 2;
    ++column;
    for (auto _ : state) {
        const auto from = board.at(dotAt(next - 1).first, dotAt(next - 1).second);
        const auto to = board.at(dotAt(next).first, dotAt(next).second);
        const auto mid = board.at(dotAt(next).first, (dotAt(next - 1).second + dotAt(next).second) / 2.0);
        host.tap(to);
        bool shown = false;
        if (wholeFrame) {
            shown = host.frame(pixels) && inkNear(pixels, mid.first, mid.second);
        } else {
            const Rect line = Rect::around(from, to, 2);
            shown = host.frameRect(line.x, line.y, line.width, line.height, pixels) &&
                    inkNear(pixels, mid.first - line.x, mid.second - line.y, line.width, line.height);
        }
        if (!shown) {
            const std::string error = "the line to dot " + std::to_string(next) + " is not on the frame";
            state.SkipWithError(error.c_str());
            break;
        }
        ++next;
    }
}

// The move as a host checking its pixels does it: the line's rectangle read back.
void BM_TapJoinToReadBackLine(benchmark::State& state) {
    tapJoins(state, false);
}
// A column holds 39 joins.
BENCHMARK(BM_TapJoinToReadBackLine)->Iterations(39)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the whole frame read back and searched.
void BM_TapJoinToReadBackFrame(benchmark::State& state) {
    tapJoins(state, true);
}
BENCHMARK(BM_TapJoinToReadBackFrame)->Iterations(39)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame drawn without reading it back: what the read-back adds is the difference.
void BM_FrameAlone(benchmark::State& state) {
    if (!started) {
        state.SkipWithError("the host did not start");
        return;
    }
    for (auto _ : state) {
        if (!host.drawOnly()) {
            state.SkipWithError("no frame");
            break;
        }
    }
}
BENCHMARK(BM_FrameAlone)->Iterations(39)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame and read-back without a move: what the move adds is the difference.
void BM_FrameAndReadBackAlone(benchmark::State& state) {
    if (!started) {
        state.SkipWithError("the host did not start");
        return;
    }
    std::vector<std::uint32_t> pixels;
    for (auto _ : state) {
        if (!host.frame(pixels)) {
            state.SkipWithError("no frame");
            break;
        }
    }
}
BENCHMARK(BM_FrameAndReadBackAlone)->Iterations(39)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    root = makeVolume();
    std::string classPath = std::string("-Djava.class.path=") + LINKOLO_HOST_JAR;
    std::string assets = std::string("-Dlinkolo.assets=") + LINKOLO_HOST_ASSETS;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>(assets.c_str()), nullptr},
                              {const_cast<char*>("-Djava.awt.headless=true"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    if (!root.empty() && JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) == JNI_OK) {
        started = host.start(root);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!root.empty()) {
        const std::string clean = "rm -rf '" + root + "'";
        if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", root.c_str());
    }
    return 0;
}
