// CPU use of an open editor left alone: the CLAP deliverable in the editor
// session host on the X server that DISPLAY names, with the timer stopped and
// running (started with a click through xdotool). The figure is the host process's user and system time (editor, its
// idle checks and repaints, the worker thread and the GL driver's software
// rendering) over ten seconds of wall time, from two seconds after the editor
// opened, so the start-up does not count.
//
// Aims: under 2 % of a core with the timer running, under 0.5 % stopped. The
// session host's own loop (a sleep, an X event poll and the plug-in's timer
// every 16 ms) and the worker's ticks and window probes count too, and on a
// busy virtual machine they alone can take a few per cent. The same session
// with the editor closed right after it opened is measured beside them: what
// the host and the plug-in cost without an editor, which the editor's share
// of the figures above comes on top of.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double kSettleSeconds = 2;
constexpr double kMeasuredSeconds = 10;

// User plus system time of a process and all its threads, in seconds.
bool ProcessCpuSeconds(pid_t pid, double& seconds)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    // The command name may hold spaces; the fields after it are plain.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    if (!(fields >> utime >> stime))
        return false;
    seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

// Runs a program and waits for it; true when it exits with 0.
bool Run(const char* const* argv)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class EditorState { Stopped, Running, Closed };

// The editor session host with its standard output on a pipe; the window id
// comes from its "EDITOR <id> ..." line.
pid_t StartSession(const std::string& seconds, bool closed, std::string& window)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (closed)
            execl(KORVANE_SESSION_HOST, KORVANE_SESSION_HOST, "--closed", KORVANE_CLAP_FILE, seconds.c_str(),
                  static_cast<char*>(nullptr));
        else
            execl(KORVANE_SESSION_HOST, KORVANE_SESSION_HOST, KORVANE_CLAP_FILE, seconds.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (child > 0 && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    // The host writes nothing more; a closed pipe must not stop it.
    close(out[0]);
    std::istringstream words(line);
    std::string tag;
    words >> tag >> window;
    if (tag != "EDITOR")
        window.clear();
    return child;
}

void IdleEditorCpu(benchmark::State& state, EditorState editor)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    const std::string seconds = std::to_string(static_cast<int>(kSettleSeconds + kMeasuredSeconds + 30));

    for (auto _ : state) {
        std::string window;
        const pid_t child = StartSession(seconds, editor == EditorState::Closed, window);
        if (child < 0) {
            state.SkipWithError("no editor session");
            break;
        }
        bool ready = !window.empty();
        if (ready && editor == EditorState::Running) {
            // START TIMER, then the pointer off every control, so no hover
            // shows.
            const char* const click[] = {"xdotool", "mousemove", "--window", window.c_str(), "309", "334",
                                         "click", "1", "mousemove", "--window", window.c_str(), "420", "12",
                                         nullptr};
            ready = Run(click);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        double cpuBefore = 0;
        double cpuAfter = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool before = ProcessCpuSeconds(child, cpuBefore);
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
        const bool after = ProcessCpuSeconds(child, cpuAfter);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(child, SIGTERM);
        int status = 0;
        const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ready || !before || !after || !ended) {
            state.SkipWithError("the editor session failed");
            break;
        }
        state.counters["cpu_percent_of_one_core"] = 100 * (cpuAfter - cpuBefore) / wall;
    }
}

void BM_IdleEditorCpuStopped(benchmark::State& state)
{
    IdleEditorCpu(state, EditorState::Stopped);
}
BENCHMARK(BM_IdleEditorCpuStopped)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleEditorCpuRunning(benchmark::State& state)
{
    IdleEditorCpu(state, EditorState::Running);
}
BENCHMARK(BM_IdleEditorCpuRunning)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SessionCpuEditorClosed(benchmark::State& state)
{
    IdleEditorCpu(state, EditorState::Closed);
}
BENCHMARK(BM_SessionCpuEditorClosed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
