// Keys that a VST3 host forwards to the editor through the view's
// onKeyDown, as many hosts do instead of letting the editor's window take
// them: they must edit the project name as typing into the window does. Runs
// on an X server (DISPLAY) with the built korvane.vst3 in a host window.

// Before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include "first_child_window.h"
#include "send_button.h"
#include "vst3_test_host.h"
#include "vst3_view_host.h"

#include "travesty/bstream.h"
#include "travesty/view.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testhost {
namespace {

// The framework's headers give the stream no table with its base.
struct StreamTable : v3_funknown {
    v3_bstream stream;
};

// The state the component writes, kept whole.
struct StateStream {
    StateStream()
    {
        table.query_interface = [](void* self, const v3_tuid iid, void** object) -> v3_result {
            const bool known = v3_tuid_match(iid, v3_bstream_iid) || v3_tuid_match(iid, v3_funknown_iid);
            *object = known ? self : nullptr;
            return known ? V3_OK : V3_NO_INTERFACE;
        };
        table.ref = RunLoop::Ref;
        table.unref = RunLoop::Ref;
        table.stream.read = [](void*, void*, int32_t, int32_t* read) -> v3_result {
            if (read != nullptr)
                *read = 0;
            return V3_OK;
        };
        table.stream.write = [](void* self, void* buffer, int32_t size, int32_t* written) -> v3_result {
            static_cast<StateStream*>(self)->bytes.append(static_cast<const char*>(buffer), size);
            if (written != nullptr)
                *written = size;
            return V3_OK;
        };
        table.stream.seek = [](void*, int64_t, int32_t, int64_t*) -> v3_result { return V3_NOT_IMPLEMENTED; };
        table.stream.tell = [](void* self, int64_t* pos) -> v3_result {
            *pos = static_cast<int64_t>(static_cast<StateStream*>(self)->bytes.size());
            return V3_OK;
        };
    }
    v3_bstream** Get() { return reinterpret_cast<v3_bstream**>(this); }

    StreamTable* object = &table;  // first: the address of this is the plug-in's pointer
    StreamTable table{};
    std::string bytes;
};

// A key as the host forwards it: the character (0 for none), the VST3
// virtual key code (0 for none) and VST3's modifier bits.
struct Key {
    int16_t character;
    int16_t code;
    int16_t modifiers = 0;
};

constexpr int16_t kShift = 1 << 0;
constexpr int16_t kControl = 1 << 3;

constexpr Key kEnter{0, 4};
constexpr Key kBackspace{0, 1};
constexpr Key kEscape{0, 6};
constexpr Key kRight{0, 13};

std::vector<Key> Typed(const std::string& text)
{
    std::vector<Key> keys;
    for (const char c : text)
        keys.push_back({static_cast<int16_t>(c), 0});
    return keys;
}

class Vst3EditorKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        ASSERT_NE(module.Factory(), nullptr);
        ASSERT_NE(component.Get(), nullptr);
        ASSERT_EQ(component.Initialize(host), V3_OK);
        v3_edit_controller** controller = component.Controller();
        ASSERT_NE(controller, nullptr);
        view = v3_cpp_obj(controller)->create_view(controller, "editor");
        ASSERT_NE(view, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 840, 468, 0, 0,
                                     BlackPixel(display, DefaultScreen(display)));
        XMapWindow(display, parent);
        XSync(display, False);
        ASSERT_EQ(v3_cpp_obj(view)->set_frame(view, frame.Get()), V3_OK);
        ASSERT_EQ(v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(parent), V3_VIEW_PLATFORM_TYPE_X11), V3_OK);
        attached = true;
        Idle();
        editorWindow = FirstChildWindow(display, parent);
        ASSERT_NE(editorWindow, 0u);
    }

    void TearDown() override
    {
        if (attached)
            v3_cpp_obj(view)->removed(view);
        if (view != nullptr)
            v3_cpp_obj_unref(view);
        component.Terminate();
        if (display != nullptr) {
            if (parent != 0)
                XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    // A few turns of the editor's idle, which handles its window's events.
    void Idle()
    {
        XSync(display, False);
        for (int i = 0; i < 5; ++i) {
            frame.loop.Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A click on the project name opens its text field.
    void OpenNameField()
    {
        for (const int type : {ButtonPress, ButtonRelease}) {
            SendButton1(display, editorWindow, type, 660, 150);
            Idle();
        }
    }

    void Forward(const std::vector<Key>& keys)
    {
        for (const Key& key : keys) {
            v3_cpp_obj(view)->on_key_down(view, key.character, key.code, key.modifiers);
            v3_cpp_obj(view)->on_key_up(view, key.character, key.code, key.modifiers);
        }
        Idle();
    }

    std::string ProjectName()
    {
        StateStream stream;
        if (v3_cpp_obj(component.Get())->get_state(component.Get(), stream.Get()) != V3_OK)
            return "(no state)";
        const std::size_t start = stream.bytes.find("\nname=");
        if (start == std::string::npos)
            return "(no name in the state)";
        const std::size_t valueStart = start + 6;
        return stream.bytes.substr(valueStart, stream.bytes.find('\n', valueStart) - valueStart);
    }

    Display* display = nullptr;
    Vst3Module module{KORVANE_VST3_FILE};
    HostApplication host;
    Component component{module};
    Frame frame;
    v3_plugin_view** view = nullptr;
    bool attached = false;
    Window parent = 0;
    Window editorWindow = 0;
};

TEST_F(Vst3EditorKeys, ForwardedKeysEditTheProjectName)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        const char* projectName;
    };
    const Case cases[] = {
        {"letters replace the selected name", Typed("Mix 2"), "Mix 2"},
        {"Right ends the selection, Backspace removes the last letter", {kRight, kBackspace, {'8', 0}}, "Album Song 8"},
        {"Backspace on the selection clears it", {kBackspace, {'X', 0}}, "X"},
        {"Escape keeps the old name", {{'x', 0}, kEscape}, "Album Song 7"},
        {"letters beyond ASCII", {{static_cast<int16_t>(0xE9), 0}, {'t', 0}, {static_cast<int16_t>(0x20AC), 0}},
         "\xC3\xA9t\xE2\x82\xAC"},
        {"shifted letter beyond ASCII", {{static_cast<int16_t>(0xC9), 0, kShift}}, "\xC3\x89"},
        // Ctrl with a letter is a shortcut, never typed.
        {"letter beyond ASCII with Ctrl", {{static_cast<int16_t>(0xE9), 0, kControl}}, "Album Song 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenNameField();
        Forward(Typed("Album Song 7"));
        Forward({kEnter});
        ASSERT_EQ(ProjectName(), "Album Song 7");

        OpenNameField();
        std::vector<Key> keys = c.keys;
        if (keys.back().code != kEscape.code)
            keys.push_back(kEnter);
        Forward(keys);
        EXPECT_EQ(ProjectName(), c.projectName);
    }
}

}  // namespace
}  // namespace korvane::testhost
