// Opens the editor of korvane.clap the way a host embeds it, for the
// editor's screenshot and click tests under an X server.
//
//   korvane_clap_editor_session [--closed] [--companion STATE [--companion-when FILE]] [--framed] PLUGIN.clap SECONDS [STATE_IN|-] [STATE_OUT|-] [REPAINT_FROM|-1] [PLAYING]
//
// Loads the state text in STATE_IN (the value of the plug-in's one state)
// before the editor opens, prints "EDITOR <window id>" once the editor window
// is shown, runs the plug-in's timers for SECONDS or until SIGTERM, then
// closes the editor and writes the state text to STATE_OUT. With
// REPAINT_FROM, prints "REPAINTS <count> <seconds>": the frames the editor
// drew into its window from that second on, as X damage reports them. With
// PLAYING, a list of seconds such as "4-6,70-72", the host processes silent
// audio blocks all along and reports its transport as playing within those
// spans. With --companion, a second instance of the same loaded module
// restores STATE first and runs without an editor for the whole session, as
// another song open in the same host; with --companion-when it restores STATE
// only once FILE exists, as a song whose project is opened while the editor
// shows. With --closed, the editor closes right
// after "EDITOR" and the session runs on without it: what the host and the
// plug-in cost with no editor open. With --framed, the host's window sits in
// a frame and carries WM_STATE, as a reparenting window manager leaves it.

#include "clap_test_host.h"
#include "first_child_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

struct Span {
    double from;
    double to;
};

// "4-6,70-72": the spans in seconds, or false for a malformed list.
bool ReadSpans(const char* text, std::vector<Span>& spans)
{
    const char* at = text;
    while (*at != '\0') {
        char* end = nullptr;
        const double from = std::strtod(at, &end);
        if (end == at || *end != '-')
            return false;
        at = end + 1;
        const double to = std::strtod(at, &end);
        if (end == at || (*end != ',' && *end != '\0'))
            return false;
        spans.push_back({from, to});
        at = *end == ',' ? end + 1 : end;
    }
    return !spans.empty();
}

bool ReadText(const char* path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return static_cast<bool>(file) || file.eof();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace korvane::testhost;
    const char* program = argv[0];
    bool closeEditor = false;
    if (argc > 1 && std::string(argv[1]) == "--closed") {
        closeEditor = true;
        --argc;
        ++argv;
    }
    std::string companionState;
    if (argc > 2 && std::string(argv[1]) == "--companion") {
        companionState = argv[2];
        argc -= 2;
        argv += 2;
    }
    std::string companionWhen;
    if (argc > 2 && !companionState.empty() && std::string(argv[1]) == "--companion-when") {
        companionWhen = argv[2];
        argc -= 2;
        argv += 2;
    }
    bool framed = false;
    if (argc > 1 && std::string(argv[1]) == "--framed") {
        framed = true;
        --argc;
        ++argv;
    }
    std::vector<Span> playing;
    if (argc < 3 || argc > 7 || (argc == 7 && !ReadSpans(argv[6], playing))) {
        std::fprintf(stderr,
                     "usage: %s [--closed] [--companion STATE [--companion-when FILE]] [--framed] PLUGIN.clap SECONDS "
                     "[STATE_IN|-] [STATE_OUT|-] [REPAINT_FROM|-1] [PLAYING]\n",
                     program);
        return 2;
    }
    std::signal(SIGTERM, RequestStop);
    const double seconds = std::atof(argv[2]);
    const std::string stateIn = argc > 3 ? argv[3] : "-";
    const std::string stateOut = argc > 4 ? argv[4] : "-";
    const double repaintFrom = argc > 5 ? std::atof(argv[5]) : -1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    ClapModule module(argv[1]);
    std::unique_ptr<PluginInstance> companion;
    const auto restoreCompanion = [&companion, &companionState] {
        std::string text;
        if (!ReadText(companionState.c_str(), text) || !companion->LoadState(MakeFrameworkState("korvane", text))) {
            std::fprintf(stderr, "the companion instance did not restore its state\n");
            return false;
        }
        return true;
    };
    if (!companionState.empty()) {
        companion = std::make_unique<PluginInstance>(module, "audio.quenlit.korvane-free");
        if (companion->Plugin() == nullptr || !companion->Init() || !companion->Activate() ||
            (companionWhen.empty() && !restoreCompanion())) {
            std::fprintf(stderr, "the companion instance did not start\n");
            return 1;
        }
    }
    PluginInstance instance(module, "audio.quenlit.korvane-free");
    if (instance.Plugin() == nullptr || !instance.Init() || !instance.Activate()) {
        std::fprintf(stderr, "the plug-in did not start\n");
        return 1;
    }
    if (stateIn != "-") {
        std::string text;
        if (!ReadText(stateIn.c_str(), text) || !instance.LoadState(MakeFrameworkState("korvane", text))) {
            std::fprintf(stderr, "the state did not load\n");
            return 1;
        }
    }

    const auto* gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (gui == nullptr || !gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false)) {
        std::fprintf(stderr, "no embeddable X11 editor\n");
        return 1;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    gui->get_size(instance.Plugin(), &width, &height);
    // Room for the editor at any zoom; the editor sizes its own window.
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1680, 936, 0, 0,
                                              BlackPixel(display, DefaultScreen(display)));
    XStoreName(display, parent, "Korvane editor session");
    if (framed) {
        const Window frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1680, 936, 0, 0,
                                                 BlackPixel(display, DefaultScreen(display)));
        XReparentWindow(display, parent, frame, 0, 0);
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long normalState[2] = {1, 0};
        XChangeProperty(display, parent, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(normalState), 2);
        XMapWindow(display, frame);
    }
    XMapWindow(display, parent);
    XSync(display, False);

    if (!instance.ShowEditor(gui, parent)) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    XSync(display, False);
    const Window editor = FirstChildWindow(display, parent);
    std::printf("EDITOR 0x%lx %ux%u\n", static_cast<unsigned long>(editor), width, height);
    std::fflush(stdout);
    if (closeEditor) {
        gui->hide(instance.Plugin());
        gui->destroy(instance.Plugin());
    }

    int damageEvent = 0;
    int damageError = 0;
    Damage damage = 0;
    if (repaintFrom >= 0 && !closeEditor && editor != 0 &&
        XDamageQueryExtension(display, &damageEvent, &damageError))
        damage = XDamageCreate(display, editor, XDamageReportNonEmpty);

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const auto* timerSupport = instance.Extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    long repaints = 0;
    StereoBlock block(512, false);
    // Like a real host's event loop: sleep on the X connection until it has
    // something to read or the next 16 ms timer round is due, rather than
    // polling the connection on every round.
    constexpr auto kTimerPeriod = std::chrono::milliseconds(16);
    auto nextRound = std::chrono::steady_clock::now();
    bool readable = true;
    std::vector<clap_id> timerIds;
    while (!stopRequested && elapsed() < seconds) {
        if (!companionWhen.empty() && access(companionWhen.c_str(), F_OK) == 0) {
            companionWhen.clear();
            if (!restoreCompanion())
                return 1;
        }
        if (readable || XEventsQueued(display, QueuedAlready) > 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (damage != 0 && event.type == damageEvent + XDamageNotify) {
                    // Each report covers the damage since the last subtract:
                    // one drawn frame.
                    XDamageSubtract(display, damage, None, None);
                    if (elapsed() >= repaintFrom)
                        ++repaints;
                }
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextRound) {
            // A late round does not bring the missed ones after it.
            nextRound += kTimerPeriod;
            if (nextRound < now)
                nextRound = now + kTimerPeriod;
            if (!playing.empty()) {
                const double at = elapsed();
                bool rolling = false;
                for (const Span& span : playing)
                    rolling = rolling || (span.from <= at && at < span.to);
                instance.Process(block, rolling);
            }
            if (timerSupport != nullptr) {
                // The ids first: a timer callback may register or drop timers.
                timerIds.clear();
                for (const auto& timer : instance.Host().Timers())
                    timerIds.push_back(timer.first);
                for (const clap_id id : timerIds)
                    timerSupport->on_timer(instance.Plugin(), id);
            }
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextRound - std::chrono::steady_clock::now());
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        readable = poll(&connection, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0))) > 0;
    }
    // The damage object goes with the connection.
    if (damage != 0)
        std::printf("REPAINTS %ld %.3f\n", repaints, elapsed() - repaintFrom);

    if (!closeEditor) {
        gui->hide(instance.Plugin());
        gui->destroy(instance.Plugin());
    }
    int status = 0;
    if (stateOut != "-") {
        std::string data;
        const auto values = instance.SaveState(data) ? ParseFrameworkState(data) : decltype(ParseFrameworkState(data)){};
        const auto found = values.find("korvane");
        std::ofstream file(stateOut, std::ios::binary);
        if (found == values.end() || !(file << found->second)) {
            std::fprintf(stderr, "the state was not saved\n");
            status = 1;
        }
    }
    instance.Destroy();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    return status;
}
