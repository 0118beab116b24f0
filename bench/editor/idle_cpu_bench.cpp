// CPU use of an open editor left alone: the CLAP deliverable in the editor
// session host on the X server that DISPLAY names, with the timer stopped and
// running (started with a click through xdotool). The figure is the host
// process's CPU time, all its threads summed (editor, its idle checks and
// repaints, the worker thread and the GL driver's software rendering), over
// ten seconds of wall time, from two seconds after the editor opened, so the
// start-up does not count.
//
// Aims: under 2 % of a core with the timer running, under 0.5 % stopped. The
// session host's own loop (an X event poll and the plug-in's timer every
// 16 ms, as a host's user interface loop runs) and the worker's ticks and
// window probes count in the session figure too. So each row also measures
// the same session with the editor closed right after it opened, and reports
// the editor's share: the difference between the two. BM_TimerWakeFloor shows
// what 60 wake-ups a second cost on this machine with nothing done in them,
// the floor under any host loop that serves a 16 ms timer.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double kSettleSeconds = 2;
constexpr double kMeasuredSeconds = 10;

// CPU time of a process, all its threads summed, in seconds. The scheduler's
// own count in nanoseconds: the clock ticks of /proc/PID/stat resolve only
// 0.1 % of a core over ten seconds, too coarse for a 0.5 % aim.
std::optional<double> ProcessCpuSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return std::nullopt;
    double nanoseconds = 0;
    while (const dirent* task = readdir(folder)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
        double onCpu = 0;
        // A thread that ended meanwhile has no file left; its time is lost,
        // and the session's threads live as long as it does.
        if (schedstat >> onCpu)
            nanoseconds += onCpu;
    }
    closedir(folder);
    return nanoseconds / 1e9;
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

// One session's CPU use in per cent of one core, or nothing when it failed.
std::optional<double> SessionCpuPercent(EditorState editor)
{
    const std::string seconds = std::to_string(static_cast<int>(kSettleSeconds + kMeasuredSeconds + 30));
    std::string window;
    const pid_t child = StartSession(seconds, editor == EditorState::Closed, window);
    if (child < 0)
        return std::nullopt;
    bool ready = !window.empty();
    if (ready && editor == EditorState::Running) {
        // START TIMER, then the pointer off every control, so no hover shows.
        const char* const click[] = {"xdotool", "mousemove", "--window", window.c_str(), "309", "334",
                                     "click", "1", "mousemove", "--window", window.c_str(), "420", "12",
                                     nullptr};
        ready = Run(click);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<double> before = ProcessCpuSeconds(child);
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
    const std::optional<double> after = ProcessCpuSeconds(child);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGTERM);
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ready || !before || !after || !ended)
        return std::nullopt;
    return 100 * (*after - *before) / wall;
}

void IdleEditorCpu(benchmark::State& state, EditorState editor)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> closed = SessionCpuPercent(EditorState::Closed);
        const std::optional<double> open = SessionCpuPercent(editor);
        if (!closed || !open) {
            state.SkipWithError("the editor session failed");
            break;
        }
        state.counters["cpu_percent_of_one_core"] = *open;
        state.counters["editor_closed_percent"] = *closed;
        state.counters["editor_share_percent"] = *open - *closed;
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

// A thread that wakes every 16 ms and does nothing else.
void BM_TimerWakeFloor(benchmark::State& state)
{
    for (auto _ : state) {
        timespec cpuBefore{};
        timespec cpuAfter{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(kMeasuredSeconds);
        while (std::chrono::steady_clock::now() < end)
            poll(nullptr, 0, 16);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = static_cast<double>(cpuAfter.tv_sec - cpuBefore.tv_sec) +
                           static_cast<double>(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
        state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
    }
}
BENCHMARK(BM_TimerWakeFloor)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
