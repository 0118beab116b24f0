// CPU use of an open editor left alone: the CLAP deliverable in the editor
// session host for ten seconds, on the X server that DISPLAY names. The
// figure is the host process's user and system time (editor, its idle
// repaints, the worker thread and the GL driver's software rendering) per
// second of wall time, against the same process with the editor closed.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

struct Usage {
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

bool RunSession(const char* seconds, Usage& usage)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(KORVANE_SESSION_HOST, KORVANE_SESSION_HOST, KORVANE_CLAP_FILE, seconds, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage resources{};
    if (child < 0 || wait4(child, &status, 0, &resources) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    usage.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    usage.cpuSeconds = static_cast<double>(resources.ru_utime.tv_sec + resources.ru_stime.tv_sec) +
                       static_cast<double>(resources.ru_utime.tv_usec + resources.ru_stime.tv_usec) / 1e6;
    return true;
}

void BM_IdleEditorCpu(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    for (auto _ : state) {
        // The same session twice: 2 s and 12 s; the difference is ten
        // seconds of an open, idle editor without the start-up.
        Usage shortRun;
        Usage longRun;
        if (!RunSession("2", shortRun) || !RunSession("12", longRun)) {
            state.SkipWithError("the editor session failed");
            return;
        }
        const double cpu = longRun.cpuSeconds - shortRun.cpuSeconds;
        const double wall = longRun.wallSeconds - shortRun.wallSeconds;
        state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
    }
}
BENCHMARK(BM_IdleEditorCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
