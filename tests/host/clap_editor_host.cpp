// Opens the editor of korvane.clap inside a window of its own, the way a
// host embeds it, and keeps it alive for a screenshot.
//
//   korvane_clap_editor_host PLUGIN.clap SECONDS
//
// Prints "WINDOW <id>" once the editor is shown, runs the plug-in's timers
// for SECONDS (or until SIGTERM), then closes everything and exits 0.

#include "clap_test_host.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
    using namespace korvane::testhost;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN.clap SECONDS\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, RequestStop);
    const double seconds = std::atof(argv[2]);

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
    const auto* gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (gui == nullptr || !gui->is_api_supported(instance.Plugin(), CLAP_WINDOW_API_X11, false) ||
        !gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false)) {
        std::fprintf(stderr, "no embeddable X11 editor\n");
        return 1;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    gui->get_size(instance.Plugin(), &width, &height);

    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, parent, "Korvane CLAP editor host");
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
            // A timer may register or drop timers; walk a copy.
            const auto timers = instance.Host().Timers();
            for (const auto& timer : timers)
                timerSupport->on_timer(instance.Plugin(), timer.first);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }

    gui->hide(instance.Plugin());
    gui->destroy(instance.Plugin());
    instance.Destroy();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    return 0;
}
