// Cold start to the first frame through the real host: a fresh JVM loads the
// core, the host installs its catalogue (the shipped samples), makes the EGL
// pbuffer, opens the sample of about 3,000 dots and shows one frame. Set against the floor: a fresh JVM
// that loads a trivial native library, makes the same EGL surface and shows
// one cleared frame. Each iteration runs both programs as new processes and
// reports their times and the ratio (host / floor).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The sample of about 3,000 dots: things06 (2,949 dots), the sixth of its volume.
const char* const kVolume = "things";
constexpr int kIndex = 5;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Runs a program to its end with its output discarded; its wall time in seconds, or -1.
double runSeconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh writable directory for the player's files; empty on failure.
std::string makeWritable() {
    char pattern[] = "/tmp/linkolo-coldstart-XXXXXX";
    const char* root = mkdtemp(pattern);
    return root ? std::string(root) : std::string();
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const std::string root = makeWritable();
    if (root.empty()) {
        state.SkipWithError("cannot make a writable directory");
        return;
    }
    const std::string assets = std::string("-Dlinkolo.assets=") + LINKOLO_HOST_ASSETS;
    const std::vector<std::string> host = {LINKOLO_JAVA,
                                           "-Xshare:auto",
                                           "-Djava.awt.headless=true",
                                           assets,
                                           "-cp",
                                           LINKOLO_HOST_JAR,
                                           "com.brellinpuzzles.generic.GenHeadless",
                                           LINKOLO_LIBRARY,
                                           std::string(LINKOLO_SOURCE_DIR) + "/samples",
                                           root,
                                           kVolume,
                                           std::to_string(kIndex),
                                           std::to_string(kWidth),
                                           std::to_string(kHeight)};
    const std::vector<std::string> floor = {LINKOLO_JAVA,
                                            "-Xshare:auto",
                                            "-Djava.awt.headless=true",
                                            "-cp",
                                            LINKOLO_COLDSTART_JAR,
                                            "com.brellinpuzzles.bench.MinimalEgl",
                                            LINKOLO_MINIMAL_LIBRARY,
                                            std::to_string(kWidth),
                                            std::to_string(kHeight)};
    double hostTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        const double hostSeconds = runSeconds(host);
        const double floorSeconds = runSeconds(floor);
        if (hostSeconds < 0 || floorSeconds < 0) {
            state.SkipWithError("a cold-start program failed");
            break;
        }
        state.SetIterationTime(hostSeconds);
        hostTotal += hostSeconds;
        floorTotal += floorSeconds;
    }
    if (state.iterations() > 0 && floorTotal > 0) {
        state.counters["host_s"] = hostTotal / state.iterations();
        state.counters["floor_s"] = floorTotal / state.iterations();
        state.counters["ratio"] = hostTotal / floorTotal;
    }
    const std::string clean = "rm -rf '" + root + "'";
    if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", root.c_str());
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
