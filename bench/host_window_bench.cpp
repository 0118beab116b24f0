// Wall and CPU time of one look for the host window on a desktop-like X
// server (DISPLAY): 150 top-level windows, each with a client window of
// another process below it and a child of that client, and one client that
// belongs to this process. Also counts the times per probe that the probing
// thread blocked, one for each wait on the server.

#include "xclient/probe_connection.h"
#include "xclient/window_search.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTopLevelWindows = 150;
// Index of the single top-level window whose client carries this process's pid and kOwnTitle,
// placed among the others rather than first or last.
constexpr int kOwnTopLevel = 97;
constexpr char kOwnTitle[] = "Bench Song - Host";

// Returns 0 when the server sends no reply; xcb allocates the reply with malloc, so it is released
// with free.
xcb_atom_t Intern(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// The windows live as long as the connection that made them.
class Desktop {
public:
    Desktop() : connection(xcb_connect(nullptr, nullptr)) {}
    ~Desktop() { xcb_disconnect(connection); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // xcb_connect returns a connection object even when it fails, so this error flag is how
    // failure shows.
    bool Open() const { return !xcb_connection_has_error(connection); }

    void Build()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        pidAtom = Intern(connection, "_NET_WM_PID");
        nameAtom = Intern(connection, "_NET_WM_NAME");
        utf8Atom = Intern(connection, "UTF8_STRING");
        // Each of the 150 frames gets a client carrying _NET_WM_PID and a UTF-8 _NET_WM_NAME, plus
        // a 200 x 100 child of that client. The own client gets getpid(); the others get 40000 +
        // i, for example 40005 for i = 5.
        for (int i = 0; i < kTopLevelWindows; ++i) {
            const xcb_window_t frame = Create(root, 800, 600);
            const bool own = i == kOwnTopLevel;
            const xcb_window_t client = Create(frame, 780, 560);
            const std::string title = own ? kOwnTitle : "Other program " + std::to_string(i);
            Describe(client, own ? static_cast<std::uint32_t>(getpid()) : 40000u + i, title);
            Create(client, 200, 100);
        }
        // xcb buffers requests, and this round trip's reply comes only after the server has
        // handled every request before it. So all windows and properties exist before the first
        // probe.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

private:
    xcb_window_t Create(xcb_window_t parent, std::uint16_t width, std::uint16_t height)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, parent, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, id);
        return id;
    }

    void Describe(xcb_window_t window, std::uint32_t pid, const std::string& title)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, nameAtom, utf8Atom, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    }

    xcb_connection_t* connection;
    xcb_atom_t pidAtom = 0;
    xcb_atom_t nameAtom = 0;
    xcb_atom_t utf8Atom = 0;
};

// ru_nvcsw counts this thread's voluntary context switches, which happen each time it blocks, for
// example while waiting for a server reply.
long VoluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

void BM_FindHostWindowTitle(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        state.SkipWithError("DISPLAY is not set");
        return;
    }
    Desktop desktop;
    if (!desktop.Open()) {
        state.SkipWithError("no X server answers");
        return;
    }
    desktop.Build();
    korvane::ProbeConnection probe;
    // Counting starts after Build, so the setup round trip is not charged to the probes.
    const long switchesBefore = VoluntarySwitches();
    for (auto _ : state) {
        const std::string title = korvane::FindHostWindowTitle(probe);
        // Stops with an error rather than reporting the time of a probe that found the wrong
        // window.
        if (title != kOwnTitle) {
            state.SkipWithError("the probe missed this process's window");
            return;
        }
    }
    // kAvgIterations divides the total by the iteration count, which gives waits per probe.
    state.counters["waits_per_probe"] = benchmark::Counter(
        static_cast<double>(VoluntarySwitches() - switchesBefore), benchmark::Counter::kAvgIterations);
}

}  // namespace

// MinTime(2.0) keeps the run going for at least two seconds, so the per-probe average covers many
// probes.
BENCHMARK(BM_FindHostWindowTitle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
