// Two instances of korvane.clap in one host process, each with its editor in
// a window of its own, for the test of which instance counts time.
//
//   korvane_clap_pair_session PLUGIN.clap SECONDS DEACTIVATE_AT STATE_OUT_1 STATE_OUT_2
//
// Activates the first instance, then the second, and opens both editors: the
// first at the top left of the screen, the second 520 pixels below it. Prints
// "EDITORS" once both are shown. At DEACTIVATE_AT seconds after that it
// deactivates the first instance and prints "DEACTIVATED <unix seconds>". It
// runs the plug-ins' timers for SECONDS or until SIGTERM, then closes the
// editors and writes each instance's state text to its STATE_OUT.

#include "clap_test_host.h"
#include "host_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace korvane::testhost;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// One instance with its editor embedded in a host window at (x, y).
class EditorInstance {
public:
    EditorInstance(const ClapModule& module, Display* display) : instance(module, "audio.quenlit.korvane-free"), display(display) {}

    bool Start() { return instance.Plugin() != nullptr && instance.Init() && instance.Activate(); }

    bool OpenEditor(int x, int y)
    {
        gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        if (gui == nullptr || !gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false))
            return false;
        uint32_t width = 0;
        uint32_t height = 0;
        gui->get_size(instance.Plugin(), &width, &height);
        parent.emplace(display, x, y, width, height);
        const bool shown = instance.ShowEditor(gui, parent->Id());
        XSync(display, False);
        return shown;
    }

    void RunTimers()
    {
        const auto* timerSupport = instance.Extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        if (timerSupport == nullptr)
            return;
        const auto timers = instance.Host().Timers();
        for (const auto& timer : timers)
            timerSupport->on_timer(instance.Plugin(), timer.first);
    }

    void Deactivate() { instance.Deactivate(); }

    // Closes the editor and writes the state text; false when it was not saved.
    bool CloseAndSave(const char* path)
    {
        if (gui != nullptr) {
            gui->hide(instance.Plugin());
            gui->destroy(instance.Plugin());
        }
        std::string data;
        const auto values = instance.SaveState(data) ? ParseFrameworkState(data) : decltype(ParseFrameworkState(data)){};
        const auto found = values.find("korvane");
        std::ofstream file(path, std::ios::binary);
        const bool saved = found != values.end() && static_cast<bool>(file << found->second);
        instance.Destroy();
        parent.reset();
        return saved;
    }

private:
    // Gone after the instance, whose editor lives in it.
    std::optional<HostWindow> parent;
    PluginInstance instance;
    Display* display;
    const clap_plugin_gui_t* gui = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PLUGIN.clap SECONDS DEACTIVATE_AT STATE_OUT_1 STATE_OUT_2\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, RequestStop);
    const double seconds = std::atof(argv[2]);
    const double deactivateAt = std::atof(argv[3]);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    ClapModule module(argv[1]);
    auto first = std::make_unique<EditorInstance>(module, display);
    auto second = std::make_unique<EditorInstance>(module, display);
    // The order of activation decides which instance counts.
    if (!first->Start() || !second->Start()) {
        std::fprintf(stderr, "the plug-ins did not start\n");
        return 1;
    }
    if (!first->OpenEditor(0, 0) || !second->OpenEditor(0, 520)) {
        std::fprintf(stderr, "the editors did not open\n");
        return 1;
    }
    std::printf("EDITORS\n");
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool deactivated = false;
    while (!stopRequested && elapsed() < seconds) {
        if (!deactivated && elapsed() >= deactivateAt) {
            first->Deactivate();
            deactivated = true;
            const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::printf("DEACTIVATED %.3f\n", now);
            std::fflush(stdout);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        first->RunTimers();
        second->RunTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }

    int status = 0;
    if (!first->CloseAndSave(argv[4]) || !second->CloseAndSave(argv[5])) {
        std::fprintf(stderr, "a state was not saved\n");
        status = 1;
    }
    first.reset();
    second.reset();
    XCloseDisplay(display);
    return status;
}
