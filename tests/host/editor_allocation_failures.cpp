// Fails each allocation of the editor's in turn, while the CLAP editor is
// built and shown, while its idle pass draws and while its threads work,
// and while the VST3 editor view is made and attached, on a real X server:
//
//   korvane_editor_allocation_failures PLUGIN.clap PLUGIN.so
//
// Every editor call answers failure or does its work, and none lets an
// exception into the host, which would end this program; a failed editor is
// destroyed, and one that opened keeps working. While the editor is built a
// failure passes (the plug-in's reserve carries it through the framework's
// constructors that must not throw); in the idle pass it lasts. Prints one
// line per failed check and ends with status 1 when there was any.

#include "clap_test_host.h"
#include "failing_allocations.h"
#include "host_window.h"
#include "vst3_view_host.h"
#include "vst3_test_host.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace korvane::testhost;

int failures = 0;

void Fail(const std::string& what)
{
    std::printf("FAIL %s\n", what.c_str());
    std::fflush(stdout);
    ++failures;
}

// One instance whose editor opens inside a host window.
class Host {
public:
    Host(Display* display, const ClapModule& module)
        : display(display), instance(module, "audio.quenlit.korvane-free"), parent(display)
    {
        if (instance.Plugin() != nullptr && instance.Init()) {
            gui = instance.Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
            timers = instance.Extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        }
    }
    ~Host()
    {
        if (created)
            gui->destroy(instance.Plugin());
        instance.Destroy();
    }

    bool Ready() const { return gui != nullptr && timers != nullptr; }

    bool Open()
    {
        created = gui->create(instance.Plugin(), CLAP_WINDOW_API_X11, false);
        return created && instance.ShowEditor(gui, parent.Id());
    }

    // The host's timers as its run loop would call them: the editor's idle
    // pass, which handles its window's events and draws.
    void Idle(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            XSync(display, False);
            for (const auto& [id, period] : instance.Host().Timers())
                timers->on_timer(instance.Plugin(), id);
        }
    }

    // The host resizes the window, which the next idle pass draws anew.
    void Resize(uint32_t width, uint32_t height)
    {
        gui->adjust_size(instance.Plugin(), &width, &height);
        gui->set_size(instance.Plugin(), width, height);
    }

    // The window shows a frame and the timer runs: the editor still works.
    bool Works()
    {
        uint32_t width = 0;
        uint32_t height = 0;
        return gui->get_size(instance.Plugin(), &width, &height) && width > 0 && height > 0 &&
               !instance.Host().Timers().empty();
    }

private:
    Display* display;
    PluginInstance instance;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timers = nullptr;
    HostWindow parent;
    bool created = false;
};

// Fails allocation `nth` of the editor's, `count` times, while `step` runs;
// answers whether it failed, so a sweep knows when every one was tried.
template <typename Step>
bool WithFailure(const void* inModule, std::size_t nth, std::size_t count, Step step)
{
    const FailingAllocation failing(inModule, nth, count);
    step();
    return failing.Failed();
}

void BuildingTheEditor(Display* display, const ClapModule& module)
{
    std::size_t nth = 1;
    int opened = 0;
    for (bool failed = true; failed; ++nth) {
        Host host(display, module);
        if (!host.Ready())
            return Fail("the plug-in did not start");
        bool open = false;
        failed = WithFailure(module.Factory(), nth, 1, [&] { open = host.Open(); });
        if (open) {
            ++opened;
            host.Idle(3);
            if (!host.Works())
                Fail("the editor opened despite failed allocation " + std::to_string(nth) + " but does not work");
        }
    }
    if (opened == 0)
        Fail("the editor never opened");
    std::printf("building the editor: %zu allocations failed in turn\n", nth - 2);
}

void DrawingAndIdle(Display* display, const ClapModule& module)
{
    Host host(display, module);
    if (!host.Ready() || !host.Open())
        return Fail("the editor did not open");
    std::size_t nth = 1;
    for (bool failed = true; failed && nth < 2000; ++nth) {
        failed = WithFailure(module.Factory(), nth, 2, [&] {
            host.Resize(nth % 2 ? 1000 : 900, 600);
            host.Idle(2);
        });
    }
    host.Idle(3);
    if (!host.Works())
        Fail("the editor stopped working after failed allocations in its idle pass");
    std::printf("idle and drawing: %zu allocations failed in turn\n", nth - 2);
}

// The threads of an open editor's instance: the pointer watch, which
// connects and looks up the dialogs' parent from the first idle pass on,
// and the look for the host window. Their allocations fail in turn (the
// host's thread fails none); no failure may reach the host, which would end
// this program, and the editor works on.
void TheEditorsThreads(Display* display, const ClapModule& module)
{
    std::size_t nth = 1;
    for (bool failed = true; failed && nth < 2000; ++nth) {
        Host host(display, module);
        if (!host.Ready() || !host.Open())
            return Fail("the editor did not open");
        const FailingAllocation failing(module.Factory(), nth, 2, FailingCalls::OperatorNew, FailingAllocation::OtherThreads);
        // Far beyond what the watch and the first look for the host window
        // take; the sweep ends with the first `nth` they do not reach (the
        // next look comes 2 s later).
        for (int round = 0; round < 100 && !failing.Failed(); ++round) {
            host.Idle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        failed = failing.Failed();
        host.Idle(3);
        if (!host.Works())
            Fail("the editor stopped working after failed allocation " + std::to_string(nth) + " of its threads");
    }
    std::printf("the editor's threads: %zu allocations failed in turn\n", nth - 2);
}

void AttachingTheVst3Editor(Display* display, const Vst3Module& module)
{
    const void* inModule = reinterpret_cast<const void*>(v3_cpp_obj(module.Factory())->get_class_info);
    std::size_t nth = 1;
    int attached = 0;
    for (bool failed = true; failed; ++nth) {
        HostApplication host;
        Component component(module);
        if (component.Get() == nullptr || component.Initialize(host) != V3_OK)
            return Fail("the component did not start");
        v3_edit_controller** controller = component.Controller();
        const HostWindow parent(display);
        Frame frame;
        v3_plugin_view** view = nullptr;
        bool open = false;
        failed = WithFailure(inModule, nth, 1, [&] {
            view = controller != nullptr ? v3_cpp_obj(controller)->create_view(controller, "editor") : nullptr;
            open = view != nullptr && v3_cpp_obj(view)->set_frame(view, frame.Get()) == V3_OK &&
                   v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(parent.Id()), V3_VIEW_PLATFORM_TYPE_X11) ==
                       V3_OK;
        });
        if (open) {
            ++attached;
            v3_cpp_obj(view)->removed(view);
        }
        if (view != nullptr)
            v3_cpp_obj_unref(view);
        component.Terminate();
    }
    if (attached == 0)
        Fail("the VST3 editor never attached");
    std::printf("attaching the VST3 editor: %zu allocations failed in turn\n", nth - 2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN.clap PLUGIN.so\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    {
        const ClapModule module(argv[1]);
        if (module.Factory() == nullptr) {
            Fail("the module did not load");
        } else {
            BuildingTheEditor(display, module);
            DrawingAndIdle(display, module);
            TheEditorsThreads(display, module);
        }
    }
    {
        const Vst3Module module(argv[2]);
        if (module.Factory() == nullptr)
            Fail("the VST3 module did not load");
        else
            AttachingTheVst3Editor(display, module);
    }
    XCloseDisplay(display);
    std::printf("%d failed checks\n", failures);
    return failures == 0 ? 0 : 1;
}
