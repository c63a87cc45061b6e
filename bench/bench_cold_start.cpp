// Cold start to the first frame through the real host: a fresh JVM loads the
// core, the host installs its catalogue (the shipped samples), makes the EGL
// pbuffer, opens the sample of about 3,000 dots and shows one frame. Set against the floor: a fresh JVM
// that loads a trivial native library, makes the same EGL surface and shows
// one cleared frame. Each iteration runs both programs as new processes; the
// time of each is from its start to its report of the first frame, which it
// writes once that frame was drawn and read back. The ratio is host / floor.
//
// Both start as ./run starts them: the host with its class-data-sharing
// archive when the build made one (class_archive 1), the floor with the JDK's
// default archive. The host's first frame is read back in full, as the
// floor's is, so both end with every pixel drawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Wall times of one run of a program, in seconds: to its report of the first
// frame (its first line of output, "frame ...", written once the frame was
// drawn and read back) and to its end.
struct Run {
    double toFrame = -1;
    double toExit = -1;
    bool ok() const { return toFrame >= 0 && toExit >= 0; }
};

// Runs a program to its end, its output read through a pipe (errors discarded).
Run runProgram(const std::vector<std::string>& command) {
    Run run;
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    double toFrame = -1;
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (toFrame < 0 && text.find('\n') != std::string::npos) {
            toFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    if (text.rfind("frame ", 0) != 0) return run;
    run.toExit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.toFrame = toFrame;
    return run;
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
    struct stat archiveStat {};
    const bool archived = stat(LINKOLO_HOST_CLASS_ARCHIVE, &archiveStat) == 0 && archiveStat.st_size > 0;
    std::vector<std::string> host = {LINKOLO_JAVA, "-Xshare:auto"};
    if (archived) host.push_back(std::string("-XX:SharedArchiveFile=") + LINKOLO_HOST_CLASS_ARCHIVE);
    for (const std::string& part : {std::string("-Djava.awt.headless=true"), assets, std::string("-cp"),
                                    std::string(LINKOLO_HOST_JAR), std::string("com.brellinpuzzles.generic.GenHeadless"),
                                    std::string(LINKOLO_LIBRARY), std::string(LINKOLO_SOURCE_DIR) + "/samples", root,
                                    std::string(kVolume), std::to_string(kIndex), std::to_string(kWidth),
                                    std::to_string(kHeight)}) {
        host.push_back(part);
    }
    const std::vector<std::string> floor = {LINKOLO_JAVA,
                                            "-Xshare:auto",
                                            "-Djava.awt.headless=true",
                                            "-cp",
                                            LINKOLO_COLDSTART_JAR,
                                            "com.brellinpuzzles.bench.MinimalEgl",
                                            LINKOLO_MINIMAL_LIBRARY,
                                            std::to_string(kWidth),
                                            std::to_string(kHeight)};
    double hostTotal = 0, floorTotal = 0, hostExitTotal = 0, floorExitTotal = 0;
    for (auto _ : state) {
        const Run hostRun = runProgram(host);
        const Run floorRun = runProgram(floor);
        if (!hostRun.ok() || !floorRun.ok()) {
            state.SkipWithError("a cold-start program failed");
            break;
        }
        state.SetIterationTime(hostRun.toFrame);
        hostTotal += hostRun.toFrame;
        floorTotal += floorRun.toFrame;
        hostExitTotal += hostRun.toExit;
        floorExitTotal += floorRun.toExit;
    }
    if (state.iterations() > 0 && floorTotal > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["host_s"] = hostTotal / n;
        state.counters["floor_s"] = floorTotal / n;
        state.counters["ratio"] = hostTotal / floorTotal;
        // With the programs' ends (the JVM's shutdown, the libraries' teardown) counted too.
        state.counters["host_exit_s"] = hostExitTotal / n;
        state.counters["floor_exit_s"] = floorExitTotal / n;
        state.counters["class_archive"] = archived ? 1 : 0;
    }
    const std::string clean = "rm -rf '" + root + "'";
    if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", root.c_str());
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
