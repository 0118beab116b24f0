/*
 * Checks the editor's layout rules: ComputeLayout turns the view, overlay, tab, language-list,
 * About and budget inputs into hidden, disabled and grip flags, and the canvas helpers turn scale
 * factors, zooms and window widths into pixel sizes. Every expected size follows from the two
 * canvas sizes the grip test pins, 840 x 468 for the full view and 330 x 96 for the compact one,
 * with halves rounded away from zero. Each test builds its own inputs, so nothing is shared
 * between them.
 */
#include <gtest/gtest.h>

#include "editor/logic/canvas.h"
#include "editor/logic/layout.h"

using namespace DISTRHO;

namespace {

// One table row. The inputs are given positionally, and the case names read them as compact view,
// overlay open, tab, language list open and About open.
struct LayoutCase {
    const char* name;
    LayoutInput in;
    // main, fullView, compactOn, compactOff, overlay, settings, about
    bool hidden[7];
};

TEST(EditorLayout, HiddenFlagsFollowViewOverlayTabAndLists)
{
    // Reading the table: the settings group shows only for an open overlay on tab 0 with the list
    // closed. A compact view hides the overlay even when its flag is still set. The About page
    // shows over either full-view state and leaves every other flag as it was.
    const LayoutCase cases[] = {
        {"main view", {false, false, 0, false, false}, {false, false, false, true, true, true, true}},
        {"overlay on SETTINGS", {false, true, 0, false, false}, {true, false, false, true, false, false, true}},
        {"overlay on WORK LOG", {false, true, 1, false, false}, {true, false, false, true, false, true, true}},
        {"overlay on ALBUM", {false, true, 3, false, false}, {true, false, false, true, false, true, true}},
        {"language list open", {false, true, 0, true, false}, {true, false, false, true, false, true, true}},
        {"compact view", {true, false, 0, false, false}, {true, true, true, false, true, true, true}},
        {"compact with stale overlay flag", {true, true, 0, false, false}, {true, true, true, false, true, true, true}},
        {"About page over main view", {false, false, 0, false, true}, {false, false, false, true, true, true, false}},
        {"About page over overlay", {false, true, 2, false, true}, {true, false, false, true, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutFlags f = ComputeLayout(c.in);
        // No case in this table pairs the compact view with About, so none of them asks to leave
        // the compact view.
        EXPECT_FALSE(f.leaveCompactView);
        EXPECT_EQ(f.mainGroupHidden, c.hidden[0]);
        EXPECT_EQ(f.fullViewGroupHidden, c.hidden[1]);
        EXPECT_EQ(f.compactOnHidden, c.hidden[2]);
        EXPECT_EQ(f.compactOffHidden, c.hidden[3]);
        EXPECT_EQ(f.overlayHidden, c.hidden[4]);
        EXPECT_EQ(f.settingsGroupHidden, c.hidden[5]);
        EXPECT_EQ(f.aboutHidden, c.hidden[6]);
    }
}

TEST(EditorLayout, AboutPageInCompactViewLeavesIt)
{
    LayoutInput in;
    in.compactView = true;
    in.aboutOpen = true;
    // With the About page opened in the compact view, the flags ask the editor to leave that view.
    EXPECT_TRUE(ComputeLayout(in).leaveCompactView);
}

TEST(EditorLayout, BudgetControlsFollowUnitAndCountdown)
{
    struct Case {
        bool overlayOpen;
        bool budgetUnitOn;
        bool countdownOn;
        bool hoursHidden;
        bool moneyHidden;
        bool disabled;
    };
    // In these four rows, hours show unless the overlay is closed or the unit is on, and money
    // shows only with an open overlay and the unit on. The controls are disabled unless the
    // countdown runs.
    const Case cases[] = {
        {true, false, false, false, true, true},
        {true, true, false, true, false, true},
        {true, false, true, false, true, false},
        {false, false, true, true, true, false},
    };
    for (const auto& c : cases) {
        LayoutInput in;
        in.overlayOpen = c.overlayOpen;
        in.budgetUnitOn = c.budgetUnitOn;
        in.countdownOn = c.countdownOn;
        const LayoutFlags f = ComputeLayout(in);
        EXPECT_EQ(f.budgetHoursHidden, c.hoursHidden);
        EXPECT_EQ(f.budgetMoneyHidden, c.moneyHidden);
        EXPECT_EQ(f.budgetControlsDisabled, c.disabled);
    }
}

TEST(EditorLayout, GripSitsInTheCanvasCorner)
{
    LayoutInput in;
    const Rect full = ComputeLayout(in).gripRect;
    // The full-view grip's far corner lands on the canvas size itself.
    EXPECT_FLOAT_EQ(full.x + full.w, 840);
    EXPECT_FLOAT_EQ(full.y + full.h, 468);
    in.compactView = true;
    const Rect compact = ComputeLayout(in).gripRect;
    // The compact grip is the 22 x 22 square ending at the 330 x 96 corner.
    EXPECT_FLOAT_EQ(compact.x, 308);
    EXPECT_FLOAT_EQ(compact.y, 74);
    EXPECT_FLOAT_EQ(compact.x + compact.w, 330);
    EXPECT_FLOAT_EQ(compact.y + compact.h, 96);
}

TEST(EditorCanvas, WindowSizesRoundHalvesAwayFromZero)
{
    // Minimums are three quarters of the canvas times the scale factor: 840 x 0.75 x 1.5 = 945,
    // and 468 x 0.75 x 1.5 = 526.5, which rounds to 527.
    const PixelSize minimum = MinimumWindowSize(false, 1.5);
    EXPECT_EQ(minimum.width, 945u);
    EXPECT_EQ(minimum.height, 527u);
    // The size is the canvas times both factors: 840 x 1.5 x 1 = 1260 and 468 x 1.5 = 702.
    const PixelSize natural = WindowSizeAtZoom(false, 1.5, 1);
    EXPECT_EQ(natural.width, 1260u);
    EXPECT_EQ(natural.height, 702u);
    const PixelSize atOne = MinimumWindowSize(false, 1);
    EXPECT_EQ(atOne.width, 630u);
    EXPECT_EQ(atOne.height, 351u);
    const PixelSize compactMinimum = MinimumWindowSize(true, 1);
    EXPECT_EQ(compactMinimum.width, 248u);  // 247.5
    EXPECT_EQ(compactMinimum.height, 72u);
}

TEST(EditorCanvas, StoredZoomOnlyWithinRangeAndNotNearOne)
{
    struct Case {
        double zoom;
        bool applied;
    };
    // Zooms from 0.75 to 2 inclusive are taken. Values this close to 1 (0.995, 1.005) are refused,
    // while 1.011 is taken.
    const Case cases[] = {{0, false},     {0.74, false}, {0.75, true}, {1.005, false}, {0.995, false},
                          {1.011, true},  {1.5, true},   {2, true},    {2.5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsStoredZoomApplicable(c.zoom), c.applied) << c.zoom;
    // A stored zoom of 1.5 at scale factor 1 gives the same 1260 x 702 as scale factor 1.5 at zoom
    // 1.
    const PixelSize restored = WindowSizeAtZoom(false, 1, 1.5);
    EXPECT_EQ(restored.width, 1260u);
    EXPECT_EQ(restored.height, 702u);
}

TEST(EditorCanvas, ScaleIsHeldAtOneTenth)
{
    // Scale is the window width over the canvas width, so 1680 / 840 = 2 and 330 / 330 = 1. It is
    // floored at 0.1, since 10 / 840 would be about 0.012 and a zero width would give 0.
    EXPECT_DOUBLE_EQ(CanvasScale(1680, false), 2);
    EXPECT_DOUBLE_EQ(CanvasScale(330, true), 1);
    EXPECT_DOUBLE_EQ(CanvasScale(10, false), 0.1);
    EXPECT_DOUBLE_EQ(CanvasScale(0, true), 0.1);
}

TEST(EditorCanvas, ViewSwitchKeepsTheZoom)
{
    // Full view at zoom 1.25 with scale factor 2: 2100 px wide.
    const PixelSize compact = WindowSizeAfterViewSwitch(2100, false, true);
    // 2100 / 840 = 2.5, so the compact size is 330 x 2.5 by 96 x 2.5. Going back, 825 / 330 = 2.5
    // restores 2100 x 1170.
    EXPECT_EQ(compact.width, 825u);
    EXPECT_EQ(compact.height, 240u);
    const PixelSize back = WindowSizeAfterViewSwitch(compact.width, true, false);
    EXPECT_EQ(back.width, 2100u);
    EXPECT_EQ(back.height, 1170u);
}

TEST(EditorCanvas, ViewSwitchRoundsExactHalvesUp)
{
    // Zoom 1.1 at scale factors 1.5 and 2.5: the compact width is 544.5 and
    // 907.5 exactly, the way back from them 1387.27 and 2311.27.
    struct Case {
        double width;
        bool fromCompact;
        PixelSize expected;
    };
    // Worked: 1386 / 840 = 1.65, so 330 x 1.65 = 544.5 rounds to 545 and 96 x 1.65 = 158.4 to 158.
    // On the way back, 545 / 330 x 468 = 772.9 rounds to 773.
    const Case cases[] = {{1386, false, {545, 158}},
                          {2310, false, {908, 264}},
                          {545, true, {1387, 773}},
                          {908, true, {2311, 1288}}};
    for (const auto& c : cases) {
        const PixelSize size = WindowSizeAfterViewSwitch(c.width, c.fromCompact, !c.fromCompact);
        EXPECT_EQ(size.width, c.expected.width) << c.width;
        EXPECT_EQ(size.height, c.expected.height) << c.width;
    }
}

TEST(EditorCanvas, HostSizesAreFittedToTheCanvasRatio)
{
    // Minimums: full view 945 x 527 at scale factor 1.5 and 630 x 351 at 1;
    // compact view 248 x 72 at 1. Each fitted side is the other times the
    // canvas ratio (840:468 or 330:96), rounded half away from zero.
    struct Case {
        const char* name;
        PixelSize requested;
        PixelSize minimum;
        PixelSize expected;
    };
    // A request too wide keeps its height and cuts the width to height x 840 / 468, so 1053 gives
    // 1890. One too tall keeps its width and cuts the height, so 1512 x 468 / 840 = 842.4 gives
    // 842. In compact view, 106 x 330 / 96 = 364.4 gives 364. If either requested side is below
    // its minimum, the whole minimum is returned.
    const Case cases[] = {
        {"natural size at 1.5 stays", {1260, 702}, {945, 527}, {1260, 702}},
        {"a pixel narrower at 1.5", {1259, 702}, {945, 527}, {1259, 701}},
        {"too tall at 1.5", {1512, 900}, {945, 527}, {1512, 842}},
        {"too wide at 1.5", {2000, 1053}, {945, 527}, {1890, 1053}},
        {"exact half rounds up", {1015, 700}, {630, 351}, {1015, 566}},
        {"too tall at 1", {1008, 600}, {630, 351}, {1008, 562}},
        {"below the minimum", {500, 300}, {945, 527}, {945, 527}},
        {"one side below the minimum", {2000, 300}, {630, 351}, {630, 351}},
        {"nothing asked", {0, 0}, {630, 351}, {630, 351}},
        {"compact too tall", {363, 200}, {248, 72}, {363, 106}},
        {"compact too wide", {1000, 106}, {248, 72}, {364, 106}},
    };
    for (const auto& c : cases) {
        const PixelSize fitted = FitToCanvasRatio(c.requested, c.minimum);
        EXPECT_EQ(fitted.width, c.expected.width) << c.name;
        EXPECT_EQ(fitted.height, c.expected.height) << c.name;
    }
}

}  // namespace
