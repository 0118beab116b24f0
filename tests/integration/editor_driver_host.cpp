// Shows the editor of korvane.clap in a window of its own, as a host embeds it,
// for tests that drive it with the pointer and the keyboard.
//
//   korvane_editor_driver_host PLUGIN.clap STATE_IN STATE_OUT SECONDS
//
// Restores the state text in STATE_IN first (an empty name or a missing file
// restores nothing), prints "WINDOW <id>" once the editor shows, runs the
// plug-in's timers for SECONDS or until SIGTERM, then writes the state text
// the plug-in saves to STATE_OUT and closes everything.

#include "clap_test_host.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

bool ReadText(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace korvane::testhost;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PLUGIN.clap STATE_IN STATE_OUT SECONDS\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, RequestStop);
    const double seconds = std::atof(argv[4]);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    ClapModule module(argv[1]);
    PluginInstance instance(module, "audio.quenlit.korvane-free");
    if (instance.Plugin() == nullptr || !instance.Init() || !instance.Activate()) {
        std::fprintf(stderr, "the plug-in did not start\n");
        return 1;
    }
    std::string stateText;
    if (argv[2][0] != '\0' && ReadText(argv[2], stateText) &&
        !instance.LoadState(MakeFrameworkState("korvane", stateText))) {
        std::fprintf(stderr, "the plug-in refused the state\n");
        return 1;
    }

    const auto* gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (gui == nullptr || !gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false)) {
        std::fprintf(stderr, "no embeddable X11 editor\n");
        return 1;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    gui->get_size(instance.Plugin(), &width, &height);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
                                              BlackPixel(display, DefaultScreen(display)));
    XStoreName(display, parent, "Korvane editor driver");
    XMapWindow(display, parent);
    XSync(display, False);

    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    if (!gui->set_parent(instance.Plugin(), &window) || !gui->show(instance.Plugin())) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    std::printf("WINDOW 0x%lx %ux%u\n", static_cast<unsigned long>(parent), width, height);
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const auto* timerSupport = instance.Extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    while (!stopRequested && std::chrono::steady_clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (timerSupport != nullptr) {
            const auto timers = instance.Host().Timers();
            for (const auto& timer : timers)
                timerSupport->on_timer(instance.Plugin(), timer.first);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }

    gui->hide(instance.Plugin());
    gui->destroy(instance.Plugin());
    std::string saved;
    if (instance.SaveState(saved)) {
        const auto values = ParseFrameworkState(saved);
        const auto found = values.find("korvane");
        std::ofstream(argv[3], std::ios::binary) << (found == values.end() ? std::string() : found->second);
    }
    instance.Destroy();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    return 0;
}
