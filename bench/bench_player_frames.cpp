// The desktop player's frames on this machine's software GL, through the
// real host in an embedded JVM: a 3,000-dot board in a 1280 x 800 window,
// each frame drawn and read back from the EGL surface as the window shows it.
// Panning and pinching keep two fingers down and move them a step per frame;
// click to line is a click on the next dot until its line shows on the
// read-back frame. items_per_second is frames per second.
#include <benchmark/benchmark.h>
#include <jni.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/DefinitionBuilder.h"

namespace {

constexpr int kDots = 3000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kBoardWidth = 2400;
constexpr int kBoardHeight = 1600;

std::pair<long long, long long> dotAt(int id) {
    return {40 + (id % 75) * 31, 40 + (id / 75) * 38};
}

JNIEnv* env = nullptr;
jclass bench = nullptr;

bool fail(const char* what) {
    if (env && env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    std::fprintf(stderr, "bench_player_frames: %s\n", what);
    return false;
}

jmethodID method(const char* name, const char* signature) {
    return env->GetStaticMethodID(bench, name, signature);
}

// One JVM, one core and one open puzzle for the whole program.
bool setUpOnce() {
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    if (state != 0) return state == 1;
    state = -1;
    char pattern[] = "/tmp/linkolo-player-bench-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) return fail("no temporary directory");
    const std::string dir = std::string(root) + "/volumes/big/01/";
    const std::string mkdir = "mkdir -p '" + dir + "' '" + root + "/data'";
    if (std::system(mkdir.c_str()) != 0) return fail("cannot make the volume");
    std::ofstream(dir + "caf.xml") << support::DefinitionBuilder()
                                          .serial("SN-FRAMES")
                                          .size(kBoardWidth, kBoardHeight)
                                          .placement(dotAt)
                                          .consecutivePaths(kDots, 60)
                                          .cafXml();

    std::string classPath = std::string("-Djava.class.path=") + LINKOLO_HOST_JAR + ":" + LINKOLO_PLAYER_BENCH_JAR;
    std::string assets = std::string("-Dlinkolo.assets=") + LINKOLO_HOST_ASSETS;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(assets.c_str()), nullptr},
        {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    JavaVM* vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return fail("cannot start the JVM");
    jclass local = env->FindClass("com/brellinpuzzles/desktop/PlayerBench");
    if (!local) return fail("no PlayerBench class");
    bench = static_cast<jclass>(env->NewGlobalRef(local));
    jmethodID setUp =
        method("setUp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIDD)Z");
    const jboolean ok = env->CallStaticBooleanMethod(
        bench, setUp, env->NewStringUTF(LINKOLO_LIBRARY), env->NewStringUTF((std::string(root) + "/volumes").c_str()),
        env->NewStringUTF((std::string(root) + "/data").c_str()), env->NewStringUTF("big"), kWidth, kHeight,
        static_cast<double>(kBoardWidth), static_cast<double>(kBoardHeight));
    if (env->ExceptionCheck() || !ok) return fail("the board did not show");
    state = 1;
    return true;
}

void call(const char* name) {
    env->CallStaticVoidMethod(bench, method(name, "()V"));
}

// The share of frames that showed a change: near 1, or the steps moved nothing.
void reportMoved(benchmark::State& state) {
    const jint changed = env->CallStaticIntMethod(bench, method("takeChangedFrames", "()I"));
    if (state.iterations() > 1) state.counters["moved"] = double(changed) / double(state.iterations() - 1);
}

// Registered first: it reads dot places off the board at the fitting zoom.
void BM_PlayerClickToLine(benchmark::State& state) {
    if (!setUpOnce()) {
        state.SkipWithError("no player");
        return;
    }
    jmethodID click = method("clickToLine", "(DDDD)I");
    const auto from = dotAt(1);
    const auto to = dotAt(2);
    long frames = 0;
    for (auto _ : state) {
        const jint took = env->CallStaticIntMethod(bench, click, double(from.first), double(from.second),
                                                   double(to.first), double(to.second));
        if (took < 0 || env->ExceptionCheck()) {
            state.SkipWithError("the line did not show");
            break;
        }
        frames += took;
        state.PauseTiming();
        call("undo");
        state.ResumeTiming();
    }
    if (state.iterations() > 0) state.counters["frames_to_line"] = double(frames) / state.iterations();
}
BENCHMARK(BM_PlayerClickToLine)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

// Frames of a gesture whose fingers stay down: GESTUREBegin, a GESTUREFrame
// per iteration (a step, the frame and its read-back), GESTUREEnd.
void gestureFrames(benchmark::State& state, const std::string& gesture) {
    if (!setUpOnce()) {
        state.SkipWithError("no player");
        return;
    }
    env->CallStaticIntMethod(bench, method("takeChangedFrames", "()I"));
    call((gesture + "Begin").c_str());
    jmethodID frame = method((gesture + "Frame").c_str(), "()I");
    for (auto _ : state) benchmark::DoNotOptimize(env->CallStaticIntMethod(bench, frame));
    call((gesture + "End").c_str());
    state.SetItemsProcessed(state.iterations());
    reportMoved(state);
}

// Zoomed in first, so that the board has room to move.
void BM_PlayerPanFrame(benchmark::State& state) {
    if (setUpOnce()) env->CallStaticVoidMethod(bench, method("zoomIn", "(D)V"), 3.0);
    gestureFrames(state, "pan");
}
BENCHMARK(BM_PlayerPanFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_PlayerPinchFrame(benchmark::State& state) {
    gestureFrames(state, "pinch");
}
BENCHMARK(BM_PlayerPinchFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
