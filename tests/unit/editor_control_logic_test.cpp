/*
 * Unit tests for the pure logic behind three editor controls: picking a segment under the pointer,
 * a reset button that needs two presses, and the resize grip. ResetArming and GripGesture are
 * driven only through their press, drag and release calls, with explicit timestamps, so timing
 * windows can be checked without a clock. DragGrip presses the grip at its centre, moves the
 * pointer by window pixels converted to logical units, and turns the resulting zoom into a window
 * size with WindowSizeAtZoom.
 */
#include <gtest/gtest.h>

#include "editor/logic/canvas.h"
#include "editor/logic/grip_gesture.h"
#include "editor/logic/reset_arming.h"
#include "editor/logic/segments.h"

using namespace DISTRHO;

namespace {

TEST(SegmentedChoice, IndexUnderThePointer)
{
    const Rect rect{212, 277, 180, 26};
    struct Case {
        float x;
        int index;
    };
    // The 180-wide rect holds 3 segments of 60: x = 272 is 60 past the left edge 212, so index 1.
    // Points beyond either edge (400, 150, 211) clamp to the last or first segment.
    const Case cases[] = {{212, 0}, {271.9f, 0}, {272, 1}, {331.9f, 1}, {332, 2}, {391.9f, 2},
                          {400, 2}, {150, 0},    {211, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SegmentIndex(rect, 3, c.x), c.index) << c.x;
}

TEST(ResetButton, SecondPressWithinThreeSecondsConfirms)
{
    ResetArming within;
    EXPECT_FALSE(within.Press(1000.0));
    EXPECT_TRUE(within.Armed(1002.9));
    // 2.9 s after the first press is inside the window, so this press confirms and disarms.
    EXPECT_TRUE(within.Press(1002.9));
    EXPECT_FALSE(within.Armed(1002.9));

    ResetArming late;
    EXPECT_FALSE(late.Press(1000.0));
    // 3.1 s after the first press the arming has lapsed, so the next press only arms again.
    EXPECT_FALSE(late.Armed(1003.1));
    EXPECT_FALSE(late.Press(1003.1));  // arms again
    EXPECT_TRUE(late.Armed(1003.2));
    // 1005.0 is 1.8 s after the re-arming press at 1003.1, so it confirms.
    EXPECT_TRUE(late.Press(1005.0));
}

// Drags the grip from its centre by (dx, dy) window pixels and answers the
// window size that follows.
PixelSize DragGrip(float dxPixels, float dyPixels, double windowScale = 1, double zoom = 1)
{
    const double scale = windowScale * zoom;
    GripGesture grip;
    // A first press never resets; it starts a drag from the grip centre.
    EXPECT_FALSE(grip.Press(829, 457, scale, windowScale, 100.0));
    EXPECT_TRUE(grip.dragging);
    // Window pixels divided by the combined scale give the logical pointer position that DragZoom
    // expects.
    const double z = grip.DragZoom(static_cast<float>(829 + dxPixels / scale),
                                   static_cast<float>(457 + dyPixels / scale), scale, windowScale, false);
    return WindowSizeAtZoom(false, windowScale, z);
}

TEST(ResizeGrip, DragZoomsByTheLargerRelativeMove)
{
    struct Case {
        const char* name;
        float dx;
        float dy;
        double windowScale;
        double zoom;
        unsigned width;
        unsigned height;
    };
    // The base window is 840x468. 84 px right is a tenth of 840, so zoom 1.1 gives 924x515, with
    // 514.8 rounded. 46.8 px down is a tenth of 468 and gives the same size. With scale 2 and zoom
    // 1.5, 168 px is 56 logical units, a fifteenth of 840, so zoom 1.6 and 840*3.2 = 2688.
    const Case cases[] = {
        {"84 px right", 84, 0, 1, 1, 924, 515},
        {"84 right and 10 down", 84, 10, 1, 1, 924, 515},
        {"down wins when larger", 10, 46.8f, 1, 1, 924, 515},
        {"far up and left stops at 0.75", -2000, -2000, 1, 1, 630, 351},
        {"left alone does not shrink: the still axis wins", -2000, 0, 1, 1, 840, 468},
        {"far out stops at 2", 5000, 5000, 1, 1, 1680, 936},
        {"scale factor 2 at zoom 1.5", 168, 0, 2, 1.5, 2688, 1498},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelSize size = DragGrip(c.dx, c.dy, c.windowScale, c.zoom);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(ResizeGrip, DoublePressResetsAndAThirdPressDragsAgain)
{
    GripGesture grip;
    // The press at scale 1.2 records a start zoom of 1.2; the second press 0.3 s later resets
    // instead of dragging.
    EXPECT_FALSE(grip.Press(829, 457, 1.2, 1, 50.0));
    grip.Release();
    EXPECT_FALSE(grip.dragging);
    EXPECT_TRUE(grip.Press(829, 457, 1.2, 1, 50.3));
    EXPECT_FALSE(grip.dragging);
    // A third press 0.1 s after the reset begins a drag again rather than counting as another
    // double press.
    EXPECT_FALSE(grip.Press(829, 457, 1, 1, 50.4));
    EXPECT_TRUE(grip.dragging);
    grip.Release();
    // This press comes 0.36 s after the last one, so it is not taken as a double press, and at
    // scale 1 the drag starts from zoom 1.
    EXPECT_FALSE(grip.Press(829, 457, 1, 1, 50.76));  // 0.36 s later: a new drag
    EXPECT_DOUBLE_EQ(grip.startZoom, 1);
}

TEST(ResizeGrip, CompactViewUsesItsOwnCanvas)
{
    GripGesture grip;
    // Passing true to DragZoom measures the move against the compact canvas, not the full window.
    grip.Press(319, 85, 1, 1, 10.0);
    // 33 px right on a 330 px canvas is a tenth.
    EXPECT_NEAR(grip.DragZoom(352, 85, 1, 1, true), 1.1, 1e-9);
}

}  // namespace
