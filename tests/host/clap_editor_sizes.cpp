// The CLAP editor's window sizes at one desktop scale factor, measured on the
// real X window that the editor makes inside a host window:
//
//   korvane_clap_editor_sizes PLUGIN.clap SCALE
//
// SCALE is 1, 1.5, 2 or 2.5 (sizes_program.h). Checks a
// new editor; five rounds of open, close, save, restore with a stored zoom;
// the compact view and back; and the host resizing the window, with the zoom
// that the resize stores coming back at the next opening. Prints one line per
// failed check and ends with status 1 when there was any.

#include "clap_test_host.h"
#include "first_child_window.h"
#include "host_window.h"
#include "send_button.h"
#include "sizes_program.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace korvane::testhost;

struct Size {
    unsigned width;
    unsigned height;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
};

// Worked out by hand from the editor's size rules: each side is the canvas
// side times the scale factor times the zoom, rounded half away from zero;
// switching views keeps the zoom that the window's width shows.
struct Expected {
    double scale;
    Size natural;        // a new editor
    Size zoomOneAndHalf;  // stored zoom 1.5
    Size zoomOnePointOne;  // stored zoom 1.1
    Size compact;          // the compact view, entered at zoom 1.1
    Size back;             // the full view again, from the compact width
    Size hostResized;      // the host makes the window 1.2 times as wide
};

const Expected kExpected[] = {
    {1, {840, 468}, {1260, 702}, {924, 515}, {363, 106}, {924, 515}, {1008, 562}},
    {1.5, {1260, 702}, {1890, 1053}, {1386, 772}, {545, 158}, {1387, 773}, {1512, 842}},
    {2, {1680, 936}, {2520, 1404}, {1848, 1030}, {726, 211}, {1848, 1030}, {2016, 1123}},
    {2.5, {2100, 1170}, {3150, 1755}, {2310, 1287}, {908, 264}, {2311, 1288}, {2520, 1404}},
};

std::string Text(Size size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The value of the "zoom" line of a state text, or "" without one.
std::string ZoomLine(const std::string& state)
{
    const auto at = state.find("\nzoom=");
    if (at == std::string::npos)
        return {};
    const auto from = at + 6;
    return state.substr(from, state.find('\n', from) - from);
}

// One plug-in instance whose editor opens and closes inside a host window.
class Host {
public:
    Host(Display* display, const ClapModule& module)
        : display(display), instance(module, "audio.quenlit.korvane-free"), parent(display)
    {
        if (instance.Plugin() == nullptr || !instance.Init() || !instance.Activate())
            throw std::runtime_error("the plug-in did not start");
        gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        timers = instance.Extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        if (gui == nullptr || timers == nullptr)
            throw std::runtime_error("no editor or no timer support");
    }

    ~Host()
    {
        if (open)
            Close();
        instance.Destroy();
    }

    bool Open()
    {
        if (!gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false) || !instance.ShowEditor(gui, parent.Id()))
            return false;
        open = true;
        XSync(display, False);
        return true;
    }

    void Close()
    {
        gui->hide(instance.Plugin());
        gui->destroy(instance.Plugin());
        open = false;
    }

    std::string SaveState()
    {
        std::string data;
        if (!instance.SaveState(data))
            return {};
        return ParseFrameworkState(data)["korvane"];
    }

    bool RestoreState(const std::string& text) { return instance.LoadState(MakeFrameworkState("korvane", text)); }

    // Runs the host's timers (the editor's idle calls) for `seconds`.
    void Run(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& timer : instance.Host().Timers())
                timers->on_timer(instance.Plugin(), timer.first);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // The size of the editor's X window once it has settled on `expected`
    // and kept it for a while; the size it had last when it never does.
    Size Settle(Size expected)
    {
        Size size{};
        for (int round = 0; round < 100; ++round) {
            Run(0.05);
            size = WindowSize();
            if (size == expected) {
                Run(0.5);
                return WindowSize();
            }
        }
        return size;
    }

    // A press and release of button 1 at window pixels (x, y).
    void Click(int x, int y)
    {
        const Window editor = FirstChildWindow(display, parent.Id());
        for (const int type : {ButtonPress, ButtonRelease}) {
            SendButton1(display, editor, type, x, y);
            Run(0.1);
        }
    }

    const clap_plugin_t* Plugin() const { return instance.Plugin(); }
    const clap_plugin_gui_t* Gui() const { return gui; }

private:
    Size WindowSize()
    {
        const Window editor = FirstChildWindow(display, parent.Id());
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (editor == 0 || XGetGeometry(display, editor, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return {};
        return {width, height};
    }

    Display* display;
    PluginInstance instance;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timers = nullptr;
    HostWindow parent;
    bool open = false;
};

void ExpectSize(Host& host, const std::string& what, Size expected)
{
    const Size size = host.Settle(expected);
    if (!(size == expected))
        Fail(what + ": window " + Text(size) + ", expected " + Text(expected));
}

void ExpectStoredZoom(const std::string& what, const std::string& state, const std::string& expected)
{
    const std::string zoom = ZoomLine(state);
    if (zoom != expected)
        Fail(what + ": stored zoom \"" + zoom + "\", expected \"" + expected + "\"");
}

void NewEditor(Display* display, const ClapModule& module, const Expected& expected)
{
    Host host(display, module);
    if (!host.Open())
        return Fail("new editor: did not open");
    ExpectSize(host, "new editor", expected.natural);
    host.Close();
    ExpectStoredZoom("new editor", host.SaveState(), "1");
}

// However often the project is opened, the stored zoom and the window stay.
void StoredZoomRounds(Display* display, const ClapModule& module, const Expected& expected)
{
    Host host(display, module);
    std::string state = "KORVANE-STATE=1\nzoom=1.5\n";
    for (int round = 1; round <= 5; ++round) {
        const std::string what = "stored zoom 1.5, opening " + std::to_string(round);
        if (!host.RestoreState(state) || !host.Open())
            return Fail(what + ": did not open");
        ExpectSize(host, what, expected.zoomOneAndHalf);
        host.Close();
        state = host.SaveState();
        ExpectStoredZoom(what, state, "1.5");
    }
}

void CompactAndBack(Display* display, const ClapModule& module, const Expected& expected)
{
    Host host(display, module);
    if (!host.RestoreState("KORVANE-STATE=1\nzoom=1.1\n") || !host.Open())
        return Fail("compact view: did not open");
    ExpectSize(host, "zoom 1.1", expected.zoomOnePointOne);
    // The shrink button at (764, 41, 29, 29) of the full canvas and the
    // expand button at (294, 14, 22, 22) of the compact one, hit in their
    // middles.
    const double full = expected.zoomOnePointOne.width / 840.0;
    host.Click(static_cast<int>(778 * full), static_cast<int>(55 * full));
    ExpectSize(host, "compact view at zoom 1.1", expected.compact);
    const double compact = expected.compact.width / 330.0;
    host.Click(static_cast<int>(305 * compact), static_cast<int>(25 * compact));
    ExpectSize(host, "full view again", expected.back);
}

// The host drags its window to 1.2 times the natural width and a height that
// misses the canvas ratio; the editor's answer keeps the ratio, and the zoom
// stored with it opens the same window again.
void HostResize(Display* display, const ClapModule& module, const Expected& expected)
{
    Host host(display, module);
    if (!host.Open())
        return Fail("host resize: did not open");
    ExpectSize(host, "host resize, before", expected.natural);

    clap_gui_resize_hints_t hints{};
    if (!host.Gui()->get_resize_hints(host.Plugin(), &hints) || !hints.preserve_aspect_ratio ||
        static_cast<unsigned long>(hints.aspect_ratio_width) * 468 !=
            static_cast<unsigned long>(hints.aspect_ratio_height) * 840)
        Fail("host resize: hints give the aspect ratio " + std::to_string(hints.aspect_ratio_width) + ":" +
             std::to_string(hints.aspect_ratio_height) + ", not that of the 840 x 468 canvas");

    uint32_t width = expected.hostResized.width;
    uint32_t height = expected.hostResized.height + 40;
    if (!host.Gui()->adjust_size(host.Plugin(), &width, &height) || !(Size{width, height} == expected.hostResized))
        Fail("host resize: adjusted to " + Text({width, height}) + ", expected " + Text(expected.hostResized));
    if (!host.Gui()->set_size(host.Plugin(), width, height))
        Fail("host resize: set_size refused");
    ExpectSize(host, "host resize", expected.hostResized);
    host.Close();
    const std::string state = host.SaveState();
    ExpectStoredZoom("host resize", state, "1.2");

    if (!host.RestoreState(state) || !host.Open())
        return Fail("host resize: did not open again");
    ExpectSize(host, "host resize, opened again", expected.hostResized);
}

// Sizes of a host that computes them wrongly: every answer is still a
// window of the editor's.
void HostileSizes(Display* display, const ClapModule& module)
{
    constexpr uint32_t kMost = std::numeric_limits<uint32_t>::max();
    const struct {
        const char* name;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"the largest sides", kMost, kMost},
        {"the largest width, no height", kMost, 0},
        {"no width, the largest height", 0, kMost},
        {"no sides", 0, 0},
        {"the largest width, an ordinary height", kMost, 900},
    };
    Host host(display, module);
    if (!host.Open())
        return Fail("hostile sizes: did not open");
    uint32_t minimumWidth = 1;
    uint32_t minimumHeight = 1;
    host.Gui()->adjust_size(host.Plugin(), &minimumWidth, &minimumHeight);
    for (const auto& c : cases) {
        uint32_t width = c.width;
        uint32_t height = c.height;
        if (!host.Gui()->adjust_size(host.Plugin(), &width, &height))
            Fail(std::string(c.name) + ": adjust_size refused");
        else
            CheckFittedSides(c.name, {c.width, c.height}, {width, height}, {minimumWidth, minimumHeight});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return RunSizeChecks(argc, argv, kExpected, [](Display* display, const char* plugin, const Expected& expected) {
        ClapModule module(plugin);
        NewEditor(display, module, expected);
        StoredZoomRounds(display, module, expected);
        CompactAndBack(display, module, expected);
        HostResize(display, module, expected);
        HostileSizes(display, module);
    });
}
