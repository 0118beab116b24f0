// The VST3 editor's answers to a host's size checks at one desktop scale
// factor, with the editor in a real X window inside a host window:
//
//   korvane_vst3_editor_sizes PLUGIN.so SCALE
//
// SCALE is 1, 1.5, 2 or 2.5 (sizes_program.h). Prints one
// line per failed check and ends with status 1 when there was any.

#include "host_window.h"
#include "sizes_program.h"
#include "vst3_test_host.h"
#include "vst3_view_host.h"

#include "travesty/view.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace korvane::testhost;

struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

struct Case {
    const char* name;
    Rect asked;
    Rect expected;
};

// Worked out by hand from the editor's size rules: the minimum is 0.75 of
// the natural size (the canvas 840 x 468 times the scale factor), each side
// rounded half away from zero; a fitted side is the other side times the
// canvas ratio, rounded the same way.
struct Expected {
    double scale;
    Case cases[6];
};

const Expected kExpected[] = {
    {1,
     {{"natural size", {0, 0, 840, 468}, {0, 0, 840, 468}},
      {"1.2 times as wide, too tall", {0, 0, 1008, 602}, {0, 0, 1008, 562}},
      {"zoom 1.5 high, too wide", {0, 0, 1360, 702}, {0, 0, 1260, 702}},
      {"a pixel narrower than natural", {0, 0, 839, 468}, {0, 0, 839, 467}},
      {"below the minimum", {0, 0, 400, 200}, {0, 0, 630, 351}},
      {"placed away from the origin", {100, 50, 940, 518}, {100, 50, 940, 518}}}},
    {1.5,
     {{"natural size", {0, 0, 1260, 702}, {0, 0, 1260, 702}},
      {"1.2 times as wide, too tall", {0, 0, 1512, 882}, {0, 0, 1512, 842}},
      {"zoom 1.5 high, too wide", {0, 0, 1990, 1053}, {0, 0, 1890, 1053}},
      {"a pixel narrower than natural", {0, 0, 1259, 702}, {0, 0, 1259, 701}},
      {"below the minimum", {0, 0, 400, 200}, {0, 0, 945, 527}},
      {"placed away from the origin", {100, 50, 1360, 752}, {100, 50, 1360, 752}}}},
    {2,
     {{"natural size", {0, 0, 1680, 936}, {0, 0, 1680, 936}},
      {"1.2 times as wide, too tall", {0, 0, 2016, 1163}, {0, 0, 2016, 1123}},
      {"zoom 1.5 high, too wide", {0, 0, 2620, 1404}, {0, 0, 2520, 1404}},
      {"a pixel narrower than natural", {0, 0, 1679, 936}, {0, 0, 1679, 935}},
      {"below the minimum", {0, 0, 400, 200}, {0, 0, 1260, 702}},
      {"placed away from the origin", {100, 50, 1780, 986}, {100, 50, 1780, 986}}}},
    {2.5,
     {{"natural size", {0, 0, 2100, 1170}, {0, 0, 2100, 1170}},
      {"1.2 times as wide, too tall", {0, 0, 2520, 1444}, {0, 0, 2520, 1404}},
      {"zoom 1.5 high, too wide", {0, 0, 3250, 1755}, {0, 0, 3150, 1755}},
      {"a pixel narrower than natural", {0, 0, 2099, 1170}, {0, 0, 2099, 1169}},
      {"below the minimum", {0, 0, 400, 200}, {0, 0, 1575, 878}},
      {"placed away from the origin", {100, 50, 2200, 1220}, {100, 50, 2200, 1220}}}},
};

constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();

// Requests of a host that computes its rectangles wrongly. Each answer is a
// window of the editor's that a 32-bit rectangle can hold, or a refusal that
// leaves the rectangle alone when none fits behind its corner.
struct HostileCase {
    const char* name;
    Rect asked;
    bool fits;
};

const HostileCase kHostile[] = {
    {"the whole coordinate range", {kLow, kLow, kHigh, kHigh}, true},
    {"wider than the coordinates reach", {-100, 0, kHigh, kHigh}, true},
    {"from the lowest coordinate to 0", {kLow, kLow, 0, 0}, true},
    {"ending at the highest coordinate", {kHigh - 3000, kHigh - 3000, kHigh, kHigh}, true},
    {"turned inside out", {100, 100, -100, -100}, true},
    {"turned inside out at the highest coordinate", {kHigh, kHigh, kLow, kLow}, false},
    {"a small one just below the highest coordinate", {kHigh - 10, 0, kHigh, 10}, false},
};

std::string Text(const Rect& rect)
{
    return "{" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom) + "}";
}

void CheckHostileSizes(v3_plugin_view** view)
{
    v3_view_rect smallest{0, 0, 1, 1};
    v3_cpp_obj(view)->check_size_constraint(view, &smallest);
    const AskedSides minimum{smallest.right, smallest.bottom};
    for (const HostileCase& c : kHostile) {
        v3_view_rect rect{c.asked.left, c.asked.top, c.asked.right, c.asked.bottom};
        const v3_result result = v3_cpp_obj(view)->check_size_constraint(view, &rect);
        const Rect answer{rect.left, rect.top, rect.right, rect.bottom};
        const std::string what = std::string(c.name) + ": " + Text(c.asked) + " answered " + Text(answer);
        if (!c.fits) {
            if (result == V3_TRUE || !(answer == c.asked))
                Fail(what + " with " + std::to_string(result) + ", not refused");
            continue;
        }
        if (result != V3_TRUE || answer.left != c.asked.left || answer.top != c.asked.top)
            Fail(what + " with " + std::to_string(result));
        else
            CheckFittedSides(c.name,
                             {std::int64_t{c.asked.right} - c.asked.left, std::int64_t{c.asked.bottom} - c.asked.top},
                             {std::int64_t{answer.right} - answer.left, std::int64_t{answer.bottom} - answer.top},
                             minimum);
    }
}

// An initialized component whose editor view is attached to a host window.
void CheckSizes(Display* display, const Vst3Module& module, const Expected& expected)
{
    HostApplication host;
    Component component(module);
    if (component.Get() == nullptr || component.Initialize(host) != V3_OK)
        return Fail("the component did not start");
    v3_edit_controller** controller = component.Controller();
    v3_plugin_view** view = controller != nullptr ? v3_cpp_obj(controller)->create_view(controller, "editor") : nullptr;
    if (view == nullptr)
        return Fail("no editor view");
    const HostWindow parent(display);
    Frame frame;
    if (v3_cpp_obj(view)->set_frame(view, frame.Get()) != V3_OK ||
        v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(parent.Id()), V3_VIEW_PLATFORM_TYPE_X11) != V3_OK) {
        Fail("the view did not attach");
    } else {
        for (const Case& c : expected.cases) {
            v3_view_rect rect{c.asked.left, c.asked.top, c.asked.right, c.asked.bottom};
            const v3_result result = v3_cpp_obj(view)->check_size_constraint(view, &rect);
            const Rect answer{rect.left, rect.top, rect.right, rect.bottom};
            if (result != V3_TRUE || !(answer == c.expected))
                Fail(std::string(c.name) + ": " + Text(c.asked) + " answered " + Text(answer) + ", expected " +
                     Text(c.expected));
        }
        CheckHostileSizes(view);
        v3_cpp_obj(view)->removed(view);
    }
    v3_cpp_obj_unref(view);
    component.Terminate();
}

}  // namespace

int main(int argc, char** argv)
{
    return RunSizeChecks(argc, argv, kExpected, [](Display* display, const char* plugin, const Expected& expected) {
        const Vst3Module module(plugin);
        if (module.Factory() == nullptr)
            return Fail("the module did not load");
        CheckSizes(display, module, expected);
    });
}
