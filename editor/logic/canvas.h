#pragma once

namespace DISTRHO {

// The two design canvases; one factor scales either to the window.
constexpr double kFullCanvasWidth = 840;
constexpr double kFullCanvasHeight = 468;
constexpr double kCompactCanvasWidth = 330;
constexpr double kCompactCanvasHeight = 96;

// The window can be made no smaller than this share of its natural size.
constexpr double kMinimumSizeFactor = 0.75;

struct PixelSize {
    unsigned width = 0;
    unsigned height = 0;
};

inline double CanvasWidth(bool compactView)
{
    return compactView ? kCompactCanvasWidth : kFullCanvasWidth;
}

inline double CanvasHeight(bool compactView)
{
    return compactView ? kCompactCanvasHeight : kFullCanvasHeight;
}

// Window pixels per design unit; held at 0.1 so that a degenerate window
// still draws and maps the pointer.
double CanvasScale(double windowWidth, bool compactView);

// Window size for a zoom (1 = natural size) at the window's scale factor,
// each side rounded half away from zero.
PixelSize WindowSizeAtZoom(bool compactView, double windowScale, double zoom);

// The smallest window the user may drag to in a view.
PixelSize MinimumWindowSize(bool compactView, double windowScale);

// The window size after switching between the views, keeping the zoom that
// the current window width shows.
PixelSize WindowSizeAfterViewSwitch(double windowWidth, bool fromCompactView, bool toCompactView);

// Whether `minimum`, a view's smallest window at some scale factor, is the
// compact view's: the two canvases' ratios (1.79 and 3.44) lie far apart, so
// rounding never blurs them.
bool IsCompactMinimum(PixelSize minimum);

// The window a host gets for the size it asks for, in the view whose smallest
// window is `minimum`: the side that overshoots the canvas ratio is fitted to
// the other, rounded as the size rules round, and below the minimum the
// window is the minimum.
PixelSize FitToCanvasRatio(PixelSize requested, PixelSize minimum);

// A zoom stored with the project is applied only when it lies within the
// grip's range and differs noticeably from the natural size.
bool IsStoredZoomApplicable(double zoom);

}  // namespace DISTRHO
